/*
 * Takes a level through loading, starting, stopping and unloading. Load makes what lasts across
 * restarts, Init spawns and starts what belongs to one run, UnInit resets that run, and Unload
 * releases what Load made. The game sound manager is owned here but also known to the rewind, so
 * it is attached after it is made and detached before it is deleted. Renderer values are saved on
 * the way in and put back on the way out: fog distances in UnInit, fog colour and ambient light in
 * Unload. Engine managers may be absent, in which case the steps that need them are skipped.
 */
#include "game/states/GameplayState.h"

#include "audio/AudioLayering.h"
#include "audio/AudioLayeringManager.h"
#include "audio/SoundManager.h"
#include "core/FrameRateController.h"
#include "core/Input.h"
#include "core/Logger.h"
#include "core/System.h"
#include "game/EditorMode.h"
#include "game/GameEnums.h"
#include "game/LevelEditorHooks.h"
#include "game/audio/GameSoundManager.h"
#include "game/gameplay/FlockingComponent.h"
#include "game/postpro/GamePostPro.h"
#include "game/rewind/TimeRewindManager.h"
#include "graphics/Camera.h"
#include "graphics/CameraManager.h"
#include "graphics/GraphicsComponent.h"
#include "graphics/GraphicsManager.h"
#include "grid/GridManager.h"
#include "nox/Config.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "physics/PhysicsManager.h"
#include "ui/UIManager.h"
#include "world/TileManager.h"

#include "platform/Random.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace
{
// Heard while rewound time stands still.
const char* const kPauseLoop = "BGMPauseLoop.xml";
constexpr float kTwoPi = 6.2831855f;

// Gives 0 to 1 as long as plat::Rand stays within 0 to 32767. ChooseExitSpin depends on that
// range: a larger value would put a negative number under its square root.
float Fraction()
{
    return static_cast<float>(plat::Rand()) / 32767.0f;
}

// Falls back to a sixtieth of a second in a world without a frame rate controller.
float StepSeconds()
{
    const nox::FrameRateController* frc = nox::System::Instance()->mFrameRateController;
    return frc ? frc->mStep : 1.0f / 60.0f;
}

// Without an object manager this gives an empty handle, so callers need just the one IsValid test
// for both cases.
nox::GameObjectHandle FindNamed(const char* name)
{
    nox::GameObjectManager* objects = nox::System::Instance()->mObjectManager;
    return objects ? objects->FindObjectByName(name) : nox::GameObjectHandle();
}

void SetUIInput(bool enabled)
{
    if (nox::UIManager* ui = nox::System::Instance()->mUIManager)
        ui->mInputEnabled = enabled;
}
} // namespace

GameplayState::GameplayState(const std::string& levelName) : GameplayState(levelName, TimeRewindManager::Global())
{
}

// The rewind manager is borrowed: its address is kept and the state does not delete it, so it must
// outlive the state. The pointers start null because Load and the destructor delete whatever they
// hold.
GameplayState::GameplayState(const std::string& levelName, TimeRewindManager& rewind)
    : nox::GameState(levelName, kGameplay), mGameSoundManager(nullptr), mPostPro(nullptr), mAmbienceChannel(0),
      mSavedFogNear(0.0f), mSavedFogFar(0.0f), mSavedFogColor(), mSavedGlobalAmbient(), mShowStats(false),
      mDeathTimer(0.0f), mClockAngle(0.0f), mClockAlphaTimer(0.0f), mClockTintTimer(0.0f), mClockPulseTime(0.0f),
      mIdleTimer(0.0f), mSoundObjects(0, GAME_CT_SOUNDREWIND), mExitSpin(1.0f, 0.0f, 0.0f, 0.0f), mBarTopTimer(0.0f),
      mBarBottomTimer(0.0f), mBarTopRest(0.0f, 484.0f, 6.0f), mBarBottomRest(0.0f, -484.0f, 6.0f),
      mBarSlide(0.0f, -110.0f, 0.0f), mBarSlideTime(0.5f), mCameraOffset(0.0f, 32.0f, 0.0f), mMaxCameraDistance(50.0f),
      mCameraDistance(50.0f), mLastMouse(0.0f), mMouseKnown(false), mPauseLoopChannel(0),
#if NOX_EDITOR
      mLevelEditor(nullptr),
#endif
      mRewind(&rewind), mMenuRequested(false)
{
}

GameplayState::~GameplayState()
{
    // A state deleted without its Unload (a failed start) still gives its managers back.
    if (mGameSoundManager)
        mRewind->SetSoundControl(nullptr);
    // After a normal Unload both pointers are null and these deletes do nothing.
    delete mGameSoundManager;
    delete mPostPro;
#if NOX_EDITOR
    DeleteLevelEditor(mLevelEditor);
#endif
}

void GameplayState::Load()
{
    nox::System* system = nox::System::Instance();
    if (system->mSoundManager)
        mPauseLoopChannel = system->mSoundManager->Play(kPauseLoop, 1.0f, true, 0);
    // Before the level is read, so that its objects join the rewind's collections.
    mRewind->Load();
    // If Load runs again while a sound manager is still there, the rewind must let go of it before
    // the delete, or it would keep a pointer to freed memory until the new one is set.
    if (mGameSoundManager)
        mRewind->SetSoundControl(nullptr);
    delete mGameSoundManager;
    mGameSoundManager = new GameSoundManager(&mSoundObjects, StepSeconds());
    mRewind->SetSoundControl(mGameSoundManager);
    if (nox::GraphicsManager* graphics = system->mGraphicsManager)
    {
        // Taken before the base class reads the level, since the level's own elements may replace
        // both colours.
        mSavedFogColor = graphics->mFogColor;
        mSavedGlobalAmbient = graphics->mGlobalAmbient;
        // Init saves the level's own distances; a level that fails to load is uninitialised
        // without an Init and puts back these.
        mSavedFogNear = graphics->mFogNear;
        mSavedFogFar = graphics->mFogFar;
    }
    nox::GameState::Load();
    // A level that could not be read and is never started makes no editor and no
    // post-processing, and leaves the cursor as the state before left it.
    if (LoadFailed() && !StartsEmptyWhenLoadFails())
        return;
    CreateEditor();
    // The fog closes in over the last third of what the camera sees.
    const nox::CameraManager* cameras = system->mCameraManager;
    if (system->mGraphicsManager && cameras && cameras->GetMainCamera())
    {
        system->mGraphicsManager->mFogFar = cameras->GetMainCamera()->mFar;
        // A far plane of 1000 gives fog that starts at 660 and is complete at 1000.
        system->mGraphicsManager->mFogNear = system->mGraphicsManager->mFogFar * 0.66f;
    }
    delete mPostPro;
    mPostPro = new GamePostPro();
    if (nox::Input* input = system->mInput)
    {
        input->mCursorShown = false;
        input->LockCursor(false);
    }
}

// Load asks this too: when it is false, a failed load returns before the editor, the fog and the
// post-processing are set up.
bool GameplayState::StartsEmptyWhenLoadFails() const
{
    return HasLevelEditor();
}

// Runs again on a restart without a Load before it, so whatever UnInit clears has to be set up
// here. The objects must be started before the steps that look up the hero, the goal and the orb
// by name.
void GameplayState::Init()
{
    nox::System* system = nox::System::Instance();
    if (system->mAudioLayeringManager)
        system->mAudioLayeringManager->mMasterFactor = 1.0f;
    ShowSkyboxes(mSkyboxDescriptions);
    mRewind->Init();
    nox::GameState::Init();
    if (mGameSoundManager)
        mGameSoundManager->Init();
    SpawnHeadsUp();
    SortUIObjects();
    if (nox::GraphicsManager* graphics = system->mGraphicsManager)
    {
        // Replaces the values saved in Load with the distances now in use. UnInit puts these back,
        // so a restart begins with the same fog even if play has changed it.
        mSavedFogNear = graphics->mFogNear;
        mSavedFogFar = graphics->mFogFar;
    }
    SetUIInput(true);
    PlaceCameraBehindHero();
    mMouseKnown = false;
    ChooseExitSpin();
    StartSounds();
    if (system->mTileManager)
        system->mTileManager->Init();
    // Must come after StartSounds, so that the sounds just started are paused as well when the
    // editor is in Stop mode.
    if (mGameSoundManager && GetEditorMode() == EDITOR_MODE_STOP)
        mGameSoundManager->PauseAll();
    NOX_LOG(1) << "GamePlayState::Init | Done Initing" << std::endl;
}

nox::GameObjectHandle GameplayState::SpawnUIObject(const char* archetype, const glm::vec3& position)
{
    // Heads-up objects, hints and fades belong to the user interface: a world without one
    // (the tests' and benchmarks' worlds) plays without them.
    nox::System* system = nox::System::Instance();
    nox::GameObjectManager* objects = system->mObjectManager;
    if (!objects || !system->mUIManager)
        return nox::GameObjectHandle();
    const nox::GameObjectHandle handle =
        objects->MakeInstanceAt(archetype, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    AddUIObject(handle);
    return handle;
}

// Spawns the crosshair, the clock parts, the cinematic bars and the fade-in, and puts the clock's
// timers at their starting values. The table holds the addresses of the handle members, so one
// loop both spawns the parts and stores their handles.
void GameplayState::SpawnHeadsUp()
{
    // The crosshair shows in opaque white; the clock keeps its colours but starts clear.
    struct Part
    {
        nox::GameObjectHandle* handle;
        const char* archetype;
        glm::vec3 position;
        bool clock;
        const char* name;
    };
    const Part parts[] = {
        {&mCrosshair, "UICrosshair.xml", glm::vec3(0.0f, 0.0f, 5.0f), false, "crosshair1"},
        {&mClockFace, "UIClockFace.xml", glm::vec3(0.0f, 0.0f, 6.0f), true, "clockface"},
        {&mClockLongHand, "UIClockLongHand.xml", glm::vec3(0.0f, 0.0f, 5.0f), true, "clockhandlong"},
        {&mClockShortHand, "UIClockShortHand.xml", glm::vec3(0.0f, 0.0f, 5.0f), true, "clockhandshort"},
    };
    for (const Part& part : parts)
    {
        *part.handle = SpawnUIObject(part.archetype, part.position);
        // A part that could not be made is left with an invalid handle, and the loop goes on with
        // the others.
        if (!part.handle->IsValid())
            continue;
        nox::GameObject& object = *part.handle->mObject;
        if (nox::GraphicsComponent* graphics = object.mGraphicsComponent)
        {
            // The archetype's colour is read first because the clock parts change just its alpha,
            // while the crosshair overwrites the four channels.
            nox::Color color = graphics->GetColor();
            if (part.clock)
                color.a = 0;
            else
                color.r = color.g = color.b = color.a = 255;
            graphics->SetColor(color);
        }
        object.SetName(part.name);
    }
    mClockAngle = 0.0f;
    mClockAlphaTimer = 0.0f;
    // 0.25 is the white end of the tint timer, so the clock begins untinted.
    mClockTintTimer = 0.25f;
    mClockPulseTime = 0.0f;
    mIdleTimer = 0.0f;

    for (glm::vec3* rest : {&mBarTopRest, &mBarBottomRest})
    {
        nox::GameObjectHandle& bar = rest == &mBarTopRest ? mBarTop : mBarBottom;
        // The sign of the rest height picks the archetype: 484 gives the top bar, -484 the bottom
        // one. The rest position is overwritten below and becomes the spawn position at the next
        // Init, so it has to keep its sign.
        bar = SpawnUIObject(rest->y > 0.0f ? "CinematicBarTop.xml" : "CinematicBarBot.xml", *rest);
        // The bar's own layout may have moved it (flushed to its edge): that is its rest.
        if (bar.IsValid())
            *rest = bar->mPosition;
    }
    if (IsEditorGameMode())
        mFadeIn = SpawnUIObject("FadeIn.xml", glm::vec3(0.0f, 0.0f, 2.0f));
}

// Looks along the hero's own forward axis from behind. For an unturned hero at the origin, the
// starting offset and distance give the target (0, 32, 0) and the position (0, 32, -50). Without a
// camera or a hero the camera stays where it is.
void GameplayState::PlaceCameraBehindHero()
{
    nox::CameraManager* cameras = nox::System::Instance()->mCameraManager;
    nox::Camera* camera = cameras ? cameras->GetMainCamera() : nullptr;
    const nox::GameObjectHandle hero = FindNamed("Hero");
    if (!camera || !hero.IsValid())
        return;
    camera->mTarget = hero->mPosition + mCameraOffset;
    camera->UpdateOrbit();
    camera->mPosition = camera->mTarget - (hero->mOrientation * glm::vec3(0.0f, 0.0f, 1.0f)) * mMaxCameraDistance;
    camera->UpdateOrbit();
    // The current distance starts at the maximum, matching the position just set.
    mCameraDistance = mMaxCameraDistance;
}

// Builds the turn as a unit quaternion from an axis and half the angle. Drawing the height u
// evenly from -1 to 1, rather than an angle from the pole, is what keeps the axes from crowding at
// the poles. With each draw at 0.5, u is 0, r is 1 and a is pi, so the axis is (-1, 0, 0) and the
// angle 2.5 degrees.
void GameplayState::ChooseExitSpin()
{
    // An axis uniform on the sphere, an angle between 2 and 3 degrees.
    const float u = Fraction() * 2.0f - 1.0f;
    const float a = Fraction() * kTwoPi;
    const float r = std::sqrt(1.0f - u * u);
    const glm::vec3 axis(std::cos(a) * r, std::sin(a) * r, u);
    const float angle = glm::radians(Fraction() + 2.0f);
    const glm::vec3 v = axis * std::sin(angle * 0.5f);
    mExitSpin = glm::quat(std::cos(angle * 0.5f), v.x, v.y, v.z);
}

// Looks up the goal and the orb by name, so the level's objects must exist by now; a level without
// one of them goes without its sounds. The wind and the music are given an empty handle, as they
// belong to no object.
void GameplayState::StartSounds()
{
    if (!mGameSoundManager)
        return;
    const nox::GameObjectHandle none;
    const nox::GameObjectHandle goal = FindNamed("LevelGoal");
    if (goal.IsValid())
        mGameSoundManager->Play("LevelGoalSFX.xml", goal, 1.0f, false, false, 0);
    const nox::GameObjectHandle orb = FindNamed("TimeOrb");
    if (orb.IsValid())
    {
        mGameSoundManager->Play("TimeOrbSFX.xml", orb, 1.0f, false, false, 0);
        mGameSoundManager->Play("TimeOrbSFX2.xml", orb, 1.0f, false, false, 0);
    }
    mAmbienceChannel = mGameSoundManager->Play("AmbienceWind.xml", none, 1.0f, false, false, 0);
    for (BGMEntry& track : mBGMs)
        track.mChannel = mGameSoundManager->Play(track.mName, none, 1.0f, false, false, 0);
    StartMusicLayers();
}

// Uses mGameSoundManager without testing it, so it must be called with one in place; StartSounds
// returns earlier when there is none.
void GameplayState::StartMusicLayers()
{
    nox::AudioLayeringManager* layering = nox::System::Instance()->mAudioLayeringManager;
    nox::SoundManager* sounds = nox::System::Instance()->mSoundManager;
    if (!layering || !sounds)
        return;
    // Every layer starts paused at its initial volume, then all of them at once, so that
    // the tracks stay in step.
    plat::AudioSystem& audio = sounds->GetSystem();
    for (auto& entry : layering->mLayers)
    {
        nox::AudioLayering* layer = entry.second;
        layer->mChannel = mGameSoundManager->Play(layer->mBGM, nox::GameObjectHandle(), 1.0f, true, false, 0);
        // Set while the track is still paused, so it is not heard at another volume first.
        audio.SetVolume(layer->mChannel, layer->mInitialVolume);
        NOX_LOG(0) << "GameplayState::Init | Music layer " << layer->mName << " plays " << layer->mBGM << std::endl;
    }
    // A second pass, because unpausing inside the first loop would let early layers run ahead
    // while later ones are still being opened. Layers without a channel are passed over.
    for (auto& entry : layering->mLayers)
        if (entry.second->mChannel)
            audio.SetPaused(entry.second->mChannel, false);
}

// Does nothing when the loop has no channel, so callers need not test for it.
void GameplayState::SetPauseLoopPaused(bool paused)
{
    nox::SoundManager* sounds = nox::System::Instance()->mSoundManager;
    if (mPauseLoopChannel && sounds)
        sounds->GetSystem().SetPaused(mPauseLoopChannel, paused);
}

// Ends one run but keeps the sound manager, the post-processing, the editor and the skybox
// descriptions, because a restart calls Init next without a Load. Handles, timers and requests go
// back to their starting values so that nothing of this run reaches the next.
void GameplayState::UnInit()
{
    nox::System* system = nox::System::Instance();
    if (nox::AudioLayeringManager* layering = system->mAudioLayeringManager)
    {
        layering->mMasterFactor = 1.0f;
        layering->ResetVolumes();
    }
    FlockingComponent::ClearFlocks();
    if (system->mTileManager)
        system->mTileManager->UnInit();
    if (nox::GraphicsManager* graphics = system->mGraphicsManager)
    {
        graphics->mFogNear = mSavedFogNear;
        graphics->mFogFar = mSavedFogFar;
    }
    mSoundObjects.Clear();
    // The music list stays: a restart plays it again, and the editor writes it back with
    // the level (an emptied list would drop the level's music from the file).
    for (BGMEntry& track : mBGMs)
        track.mChannel = 0;
    mAmbienceChannel = 0;
    nox::GameState::UnInit();
    NOX_LOG(1) << "GameState::UnInit | UnIniting Physics" << std::endl;
    if (system->mPhysicsManager)
        system->mPhysicsManager->ClearContacts();
    NOX_LOG(1) << "GameState::UnInit | UnIniting TimeRewindManager" << std::endl;
    mRewind->UnInit();
    NOX_LOG(1) << "GameState::UnInit | UnIniting GameSoundManager" << std::endl;
    if (mGameSoundManager)
        mGameSoundManager->Clear();
    SetUIInput(true);
    nox::CameraManager* cameras = system->mCameraManager;
    // The middle test matters: without it, a missing active camera and a missing cinematic camera
    // would compare equal as null pointers.
    if (cameras && cameras->GetActiveCamera() && cameras->GetActiveCamera() == cameras->GetCinematicCamera())
        cameras->SetCinematicCamera(false);
    // What the step left of the level: the objects are gone with the state's collections.
    mDeathTimer = 0.0f;
    mIdleTimer = 0.0f;
    // The exit fade's handle marks a level that is being left, so it must be emptied here or a
    // restarted level would still count as leaving.
    mDeathText = mFadeIn = mExitFade = mResumeText = mCrosshair = nox::GameObjectHandle();
    mClockFace = mClockLongHand = mClockShortHand = mBarTop = mBarBottom = nox::GameObjectHandle();
    mBarTopTimer = mBarBottomTimer = 0.0f;
    mObstructingObjs.Clear();
    mObstructingObjsAlphas.clear();
    mObstructingObjsOriginalAlphas.clear();
    mNextLevel.clear();
    // A menu request still pending is dropped, so that it does not open the menu in the next run.
    mMenuRequested = false;
}

// Releases what Load made, with the base class unloading while the sound manager and the rewind
// are still there. The pointers deleted here are set to null because the destructor deletes them
// again.
void GameplayState::Unload()
{
    nox::System* system = nox::System::Instance();
    if (nox::GraphicsManager* graphics = system->mGraphicsManager)
    {
        graphics->mSkyboxes.clear();
        // Put back here and not in UnInit: the level's colours are set while it is being read, and
        // a restart does not read it again.
        graphics->mFogColor = mSavedFogColor;
        graphics->mGlobalAmbient = mSavedGlobalAmbient;
    }
    mSkyboxDescriptions.clear();
    // The level's own music falls silent before the music layers, the game sounds and the
    // rewind that drives them go.
    SetPauseLoopPaused(true);
    if (nox::AudioLayeringManager* layering = system->mAudioLayeringManager)
        layering->Clear();
    if (system->mPhysicsManager)
        NOX_LOG(0) << "Contact List size:" << system->mPhysicsManager->GetContactRegistry().GetCount() << std::endl;
    nox::GameState::Unload();
    DeleteEditor();
    NOX_LOG(1) << "GameState::Unload | Deleting GameSoundManager" << std::endl;
    // The rewind lets go first, so it does not hold a pointer to the deleted manager when its own
    // Unload runs below.
    mRewind->SetSoundControl(nullptr);
    delete mGameSoundManager;
    mGameSoundManager = nullptr;
    NOX_LOG(1) << "GameState::Unload | Deleting GamePostPro" << std::endl;
    delete mPostPro;
    mPostPro = nullptr;
    NOX_LOG(1) << "GameState::Unload | Unloading TimeRewindManager" << std::endl;
    mRewind->Unload();
    NOX_LOG(1) << "GameState::Unload | Handling Cursor" << std::endl;
    if (nox::Input* input = system->mInput)
    {
        input->mCursorLocked = false;
        input->mCursorShown = true;
    }
    NOX_LOG(1) << "GameState::Unload | Done Handling Cursor" << std::endl;
    NOX_LOG(1) << "GameState::Unload | Unloading Tile Manager" << std::endl;
    if (system->mTileManager)
        system->mTileManager->Clear();
    NOX_LOG(1) << "GameState::Unload | Unloading Grid Manager" << std::endl;
    if (system->mGridManager)
        system->mGridManager->Clear();
    // A paused loop is never taken back by the sound system: every level played would
    // keep one channel.
    if (mPauseLoopChannel && system->mSoundManager)
        system->mSoundManager->GetSystem().Stop(mPauseLoopChannel);
    // With the channel at 0, later calls to SetPauseLoopPaused leave the sound system alone.
    mPauseLoopChannel = 0;
}

// This function and the two after it have an empty body when NOX_EDITOR is off, so their callers
// need no conditional code of their own.
void GameplayState::CreateEditor()
{
#if NOX_EDITOR
    // An editor left from an earlier Load goes before the new one takes its place in the pointer.
    DeleteLevelEditor(mLevelEditor);
    mLevelEditor = CreateLevelEditor(*this, mLevelName);
#endif
}

void GameplayState::UpdateEditor()
{
#if NOX_EDITOR
    UpdateLevelEditor(mLevelEditor);
#endif
}

void GameplayState::DeleteEditor()
{
#if NOX_EDITOR
    NOX_LOG(1) << "GameState::Unload | Deleting editor" << std::endl;
    DeleteLevelEditor(mLevelEditor);
#endif
}
