// The state that plays one level file (state kind 0). It owns what exists only while a
// level is played: the level's game sound manager and the collection of the sound objects
// it makes, the post-processing chain, the heads-up objects (crosshair and rewind clock),
// the two cinematic bars, the fades, the level's skybox descriptions and music list; in
// the editor-enabled build the level editor joins them.
//
// Lifecycle: Load plays the pause loop paused, loads the rewind, creates the game sound
// manager, reads the level, sets the fog to the camera's range, creates the chain and
// holds the cursor; Init builds the skyboxes, starts the rewind and the level's objects,
// spawns the heads-up objects, bars and fade-in, places the camera behind the hero and
// starts the sounds and music; UnInit and Unload undo them in reverse. A restart of the
// stack runs UnInit and Init again without a new Load.
//
// One step (Update): the editor's update and the debug keys (editor-enabled build), the
// game step (UpdateGame), then the exit and fade-in bookkeeping and the cinematic bars.
// The game step: Esc or F10 opens the in-game menu; the clock; death (no object named
// "Hero" for one second starts the rewind with the death text; there is no respawn);
// either the world's step and its recording (time runs) or the step through the history
// (time rewound, with the resume hint after five idle seconds); the rewind's keys, and
// the level's sign for a rewind not yet granted when Q is pressed before it is; then
// either the hero carried to the goal (leaving the level) or the listener and the camera.
//
// Level completion: the level goal calls OnLevelComplete, which saves the progress
// ("LastCompletedLevel", written to "Save.xml" at once), forbids the rewind and starts
// the slow exit fade; once the fade is opaque the state changes to the next level, or to
// the main menu for "MenuMain.xml".
//
// The level editor of the editor-enabled build meets the state at four seams, through
// LevelEditorHooks.h: made after the level is loaded, updated first in every step, drawing
// in the state's place and deleted at Unload. In its modes other than Game and Play no game
// logic runs.
#pragma once

#include "core/NOXMath.h"
#include "nox/Config.h"
#include "game/states/SkyboxDescription.h"
#include "objects/GameObjectCollection.h"
#include "objects/GameObjectHandle.h"
#include "states/GameState.h"

#include "platform/Audio.h"

#include <glm/ext/quaternion_float.hpp>
#include <glm/vec3.hpp>

#include <map>
#include <string>
#include <vector>

class GamePostPro;
class GameSoundManager;
class LevelEditor;
class TimeRewindManager;

class GameplayState : public nox::GameState
{
public:
    // Plays `levelName` with the run's rewind manager.
    explicit GameplayState(const std::string& levelName);
    // Plays `levelName` with the given rewind manager (tests, benchmarks).
    GameplayState(const std::string& levelName, TimeRewindManager& rewind);
    ~GameplayState() override;

    void Load() override;
    // With the level editor, a level that cannot be read opens empty under the editor, whose
    // designer goes on to another file; without it the level is never played.
    bool StartsEmptyWhenLoadFails() const override;
    void Init() override;
    void Update() override;
    void UnInit() override;
    void Unload() override;
    // Hands over to the level editor in the editor-enabled build; else DrawScene.
    void Draw() override;
    // The shadow pass, the obstructing objects faded, the main pass, the post-processing,
    // the debug drawing, the user interface and the statistics.
    void DrawScene() override;
    // "TimeRewind", "Skyboxes", "FogColor", "HexGrid", "HexMesh", "HexTile" (the
    // editor-enabled build only: the shipping build draws the tiles from their generated
    // meshes), "MaxContactIteration", "GlobalAmbient", "BGM" (a music track, in file
    // order) and "AudioLayering"; other names are ignored.
    void ParseLevelElement(const std::string& name, const std::string& text,
                           const tinyxml2::XMLElement* element) override;
    // Replaces the root's music tracks ("BGM") and "Skyboxes" by what the state holds, and
    // writes the music layers and a level's rewind switch back.
    void SaveLevelElements(tinyxml2::XMLDocument& document, tinyxml2::XMLElement& root) override;
    // The level is complete and `targetLevel` comes next; ignored while the exit fade runs.
    void OnLevelComplete(const std::string& targetLevel) override;
    // True while the exit fade runs.
    bool IsLeavingLevel() override;

    // The game logic of one step (see above).
    void UpdateGame();
    // The heads-up rewind clock, once per step of the game logic: while time is rewound it
    // fades in, hides the crosshair and turns with the rewind's speed, the face pulsing;
    // pushing against an end of the history reddens it; while time runs it fades out and
    // its hands turn a degree a step. Nothing changes while the death text shows.
    void UpdateClock();
    // The face's size swings about 64 by `amplitude`, at `rate` radians a second.
    void PulseClock(float amplitude, float rate);
    // The face's size goes back to 64 at 10 pixels a second; the pulse starts over.
    void ResetClockPulse();
    // The tint timer moves a step towards white (0.25 s) or red (0), and the clock takes
    // the colour (255, v, v), v growing with the timer.
    void TintClockToWhite();
    void TintClockToRed();
    // The main camera orbits the hero, once per step of the game logic while the hero is
    // there and the level is not being left (in the editor-enabled build only in editor
    // mode Game): it follows a point above the hero, pulls in where a floor lies between
    // them and grows back out to mMaxCameraDistance, turns with the mouse (not under the
    // cinematic camera or in a background window), and collects the objects that hide
    // the hero into mObstructingObjs for the drawing to fade.
    void UpdateCamera();
    // The debug keys of the editor-enabled build.
    void UpdateDebugKeys();
    void SetCrosshairVisible(bool visible);
    // Esc or F10 went down in this step.
    static bool IsPauseKeyTriggered();
    // A bar's slide: the timer moves by one step towards full (in) or empty (out); the
    // bar, when it exists, stands at rest + slide x timer / mBarSlideTime.
    void SlideBarIn(float& timer, const nox::GameObjectHandle& bar, const glm::vec3& rest, const glm::vec3& slide);
    void SlideBarOut(float& timer, const nox::GameObjectHandle& bar, const glm::vec3& rest, const glm::vec3& slide);

    TimeRewindManager& GetRewindManager() const { return *mRewind; }
    // Null outside Load..Unload.
    GameSoundManager* GetGameSoundManager() const { return mGameSoundManager; }
    GamePostPro* GetPostPro() const { return mPostPro; }

    struct BGMEntry
    {
        std::string mName;
        plat::ChannelHandle mChannel;
    };

    std::vector<SkyboxDescription> mSkyboxDescriptions;
    // Made at Load and handed to the rewind, which sets its speed; deleted at Unload.
    GameSoundManager* mGameSoundManager;
    GamePostPro* mPostPro;
    // "AmbienceWind.xml", played at Init.
    plat::ChannelHandle mAmbienceChannel;
    // The level's music tracks in file order; their channels are set by Init.
    std::vector<BGMEntry> mBGMs;
    float mSavedFogNear;
    float mSavedFogFar;
    // The renderer's fog colour and ambient light before the level set its own; Unload
    // gives them back, so a state entered from the level shows nothing of it.
    nox::Color mSavedFogColor;
    nox::Color mSavedGlobalAmbient;
    // Draw the renderer's statistics after the user interface (a debug key).
    bool mShowStats;
    // Seconds without a live "Hero".
    float mDeathTimer;
    nox::GameObjectHandle mDeathText;
    nox::GameObjectHandle mFadeIn;
    // The slow fade of level completion; valid while the level is being left.
    nox::GameObjectHandle mExitFade;
    std::string mNextLevel;
    nox::GameObjectHandle mClockFace;
    nox::GameObjectHandle mClockLongHand;
    nox::GameObjectHandle mClockShortHand;
    // Degrees of the long hand.
    float mClockAngle;
    float mClockAlphaTimer;
    float mClockTintTimer;
    float mClockPulseTime;
    // Seconds of rewinding with neither Q nor E held.
    float mIdleTimer;
    nox::GameObjectHandle mResumeText;
    // Every object owning a SoundRewindComponent, as it is made in this state.
    nox::GameObjectCollection mSoundObjects;
    // Objects between the camera and the hero in this step, and their alphas (by object ID)
    // saved around the main pass and faded.
    nox::GameObjectGroup mObstructingObjs;
    std::map<u32, u8> mObstructingObjsOriginalAlphas;
    std::map<u32, u8> mObstructingObjsAlphas;
    // The hero's turn per step while it is carried to the goal.
    glm::quat mExitSpin;
    nox::GameObjectHandle mBarTop;
    nox::GameObjectHandle mBarBottom;
    float mBarTopTimer;
    float mBarBottomTimer;
    glm::vec3 mBarTopRest;
    glm::vec3 mBarBottomRest;
    // How far the top bar moves in; the bottom bar moves by its negation.
    glm::vec3 mBarSlide;
    float mBarSlideTime;
    nox::GameObjectHandle mCrosshair;
    // The camera's target relative to the hero, its largest and its current orbit distance.
    glm::vec3 mCameraOffset;
    float mMaxCameraDistance;
    float mCameraDistance;
    // The cursor's position in the last step, for mouse look while the cursor is not held
    // at a lock point; mMouseKnown is false until a step has seen it.
    glm::vec3 mLastMouse;
    bool mMouseKnown;
    // "BGMPauseLoop.xml" (sound manager), heard while rewound time stands still; 0 when it
    // could not be played.
    plat::ChannelHandle mPauseLoopChannel;
#if NOX_EDITOR
    // Made after the level is loaded, deleted at Unload; null when no editor is installed.
    LevelEditor* mLevelEditor;
#endif

private:
    // A heads-up object of the UI group: the archetype at `position`, identity orientation.
    nox::GameObjectHandle SpawnUIObject(const char* archetype, const glm::vec3& position);
    void SpawnHeadsUp();
    void PlaceCameraBehindHero();
    void ChooseExitSpin();
    void StartSounds();
    // Plays every music layer's track from its initial volume, all unpaused together.
    void StartMusicLayers();
    void SetPauseLoopPaused(bool paused);
    // Tints the three clock objects (255, v, v) from the tint timer, unless the face's
    // green byte already stands at `settledGreen`.
    void TintClock(u8 settledGreen);
    // Before the main pass, the objects that hide the hero take their faded alpha (down
    // by 10 a frame to half their own, back up by 20 once they hide it no more); after
    // it, they get their own alphas back, so the simulation and the record never see
    // the faded ones.
    void FadeObstructingObjects();
    void RestoreObstructingObjects();
    // The death check: the rewind starts once the hero has been gone for a second.
    void UpdateDeath(const nox::GameObjectHandle& hero);
    void UpdateRewound();
    void UpdateRunning();
    // The hero turns towards the goal while the camera drifts to it.
    void CarryHeroToGoal(const nox::GameObjectHandle& hero);
    void UpdateListener(const nox::GameObjectHandle& hero);
    // The exit fade is opaque: the next level, or the menu; the fade-in goes once clear.
    void UpdateFades();
    void UpdateBars();
    // The in-game menu asked for in this step, once the step is done.
    void OpenInGameMenu();

    // The level editor's seams (editor-enabled build).
    void CreateEditor();
    void UpdateEditor();
    void DeleteEditor();

    TimeRewindManager* mRewind;
    bool mMenuRequested;
};
