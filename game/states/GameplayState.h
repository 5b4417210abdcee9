// The state that plays a level. It reads the level's own elements (skyboxes, fog and
// ambient colours, the hex grid, tiles and tile meshes, the contact iteration limit),
// builds the renderer's skyboxes from them when the level starts, draws the full scene
// every frame and clears the tiles and the grid when the level is unloaded.
//
// It owns the level's game sound manager (from Load to Unload) and the collection of the
// sound objects that manager makes, steers the main camera after the hero, and drives the
// time rewind: every step of running time
// the rewind's update, the sounds, the world and the recording of the step; every step of
// rewinding the rewind's playback and the sounds' stopped update; then, in both, the
// player's rewind controls. It plays the level's music ("BGM" elements of the level file)
// and its music layers when it initialises and keeps the listener on the active camera.
// From Load to Unload it holds the pause loop ("BGMPauseLoop.xml"), heard only while
// rewound time stands still (rewinding at an applied speed of 0).
#pragma once

#include "core/NOXMath.h"
#include "game/states/GameplayCamera.h"
#include "objects/GameObjectCollection.h"
#include "states/GameState.h"

#include "platform/Audio.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <string>
#include <vector>

class GameSoundManager;
class LevelEditor;
class TimeRewindManager;
// One "Skybox" element of a level.
struct SkyboxDescription
{
    SkyboxDescription();
    // The initial orientation from the initial axis and angle (the axis as written, not
    // normalised).
    void UpdateInitialOrientation();

    std::string mMesh;
    std::string mMaterial;
    glm::vec3 mScale;
    float mMultiplier;
    glm::vec3 mInitialAxis;
    // Degrees.
    float mInitialAngle;
    glm::quat mInitialOrientation;
    glm::vec3 mRotationAxis;
    float mRotationSpeed;
    nox::Color mColor;
    int mBlendMode;
};

class GameplayState : public nox::GameState
{
public:
    // Plays `levelName` with the run's rewind manager.
    explicit GameplayState(const std::string& levelName);
    // Plays `levelName` with the given rewind manager (tests, benchmarks).
    GameplayState(const std::string& levelName, TimeRewindManager& rewind);
    ~GameplayState() override;

    // Plays the pause loop paused, creates the game sound manager and readies the rewind,
    // then loads the level.
    void Load() override;
    // Builds the renderer's skyboxes from the level's descriptions, then readies the
    // rewind; the level's objects, its UI objects into the UI group, then its music.
    void Init() override;
    // One step of running or rewound time (see above); the listener follows the camera.
    // After a step forward, Esc or F10 pushes the in-game menu ("MenuInGameMain.xml")
    // while UI input is on.
    void Update() override;
    // Forgets every game sound and sound object and the rewind's history, and turns UI
    // input back on (a fading menu button or the level's end switched it off).
    void UnInit() override;
    // Pauses the pause loop first, then clears the music layers, deletes the game sound
    // manager, releases the rewind's level and clears the skyboxes, the tiles and the
    // hex grid.
    void Unload() override;
    void DrawScene() override;
    // Through the level editor when there is one (editor-enabled build), else the scene.
    void Draw() override;
    // "BGM": a music track (sound descriptor name) the level plays, in file order;
    // "TimeRewind" goes to the rewind manager, "AudioLayering" (a music layer) to the
    // audio-layering manager; the rest are the scene's elements.
    void ParseLevelElement(const std::string& name, const std::string& text,
                           const tinyxml2::XMLElement* element) override;
    // Writes the level's music tracks ("BGM", in file order) and music layers
    // ("AudioLayering") back, replacing those the root held; a level that forbids
    // rewinding keeps its "TimeRewind" element.
    void SaveLevelElements(tinyxml2::XMLDocument& document, tinyxml2::XMLElement& root) override;
    // Rewinding is no longer allowed and the sounds run at normal speed.
    void OnLevelComplete(const std::string& targetLevel) override;

    // The skyboxes, fog, ambient colour, grid, tiles and contact limit of the level.
    void ParseSceneElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement* element);
    // Reads the children of a "Skybox" element into the last description.
    void ParseSkyboxElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement* element);

    TimeRewindManager& GetRewindManager() const { return *mRewind; }
    // Null outside Load..Unload.
    GameSoundManager* GetGameSoundManager() const { return mGameSoundManager; }

    struct BGMEntry
    {
        std::string mName;
        plat::ChannelHandle mChannel;
    };

    // Every object owning a SoundRewindComponent, as it is made in this state.
    nox::GameObjectCollection mSoundObjects;
    // Made at Load and handed to the rewind, which sets its speed; deleted at Unload.
    GameSoundManager* mGameSoundManager;
    std::vector<BGMEntry> mBGMs;

    std::vector<SkyboxDescription> mSkyboxDescriptions;
    // Draw the renderer's statistics after the user interface (editor-enabled build).
    bool mShowStats;
    // Made after the level has loaded and deleted at Unload (editor-enabled build, when
    // the program installed an editor); null otherwise.
    LevelEditor* mLevelEditor;
    // Follows the hero and turns with the mouse.
    GameplayCamera mCamera;
    // The pause loop's channel (sound manager), 0 when it could not be played.
    plat::ChannelHandle mPauseLoopChannel;

private:
    // Plays every music layer's track from its initial volume, all unpaused together.
    void StartMusicLayers();
    void SetPauseLoopPaused(bool paused);
    void UpdateListener();
    void PushMenuOnBack();

    TimeRewindManager* mRewind;
    glm::vec3 mListenerPosition;
    bool mListenerPlaced;
};
