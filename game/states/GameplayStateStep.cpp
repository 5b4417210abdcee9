// GameplayState's step: the game logic, death and the hints, the in-game menu, the bars and
// the crosshair, level completion and the listener.
#include "core/EngineEnums.h"
#include "core/FrameRateController.h"
#include "core/Input.h"
#include "core/Logger.h"
#include "core/SaveManager.h"
#include "core/System.h"
#include "game/EditorMode.h"
#include "game/GameEnums.h"
#include "game/GameOptions.h"
#include "game/audio/GameSoundManager.h"
#include "game/gameplay/HeroControlComponent.h"
#include "game/postpro/GamePostPro.h"
#include "game/rewind/TimeRewindManager.h"
#include "game/states/GameplayState.h"
#include "game/states/MainMenuState.h"
#include "game/states/SubMenuStates.h"
#include "graphics/Camera.h"
#include "graphics/CameraManager.h"
#include "graphics/GraphicsComponent.h"
#include "graphics/GraphicsManager.h"
#include "objects/AttachmentComponent.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "physics/CollisionDetComponent.h"
#include "physics/PhysicsComponent.h"
#include "physics/PhysicsManager.h"
#include "states/GameStateManager.h"
#include "ui/TextComponent.h"
#include "ui/UIManager.h"
#include "world/LevelLoader.h"

#include <algorithm>

namespace
{
// A second without the hero starts the rewind; five idle seconds of rewinding bring the
// hint to resume.
constexpr float kDeathDelay = 1.0f;
constexpr float kResumeHintDelay = 5.0f;

// Without a controller a step counts as a sixtieth of a second, so the timers and bars driven from
// here still advance.
float StepSeconds()
{
    const nox::FrameRateController* frc = nox::System::Instance()->mFrameRateController;
    return frc ? frc->mStep : 1.0f / 60.0f;
}

// Gives an empty handle when there is no object manager, so callers need only test IsValid.
nox::GameObjectHandle FindNamed(const char* name)
{
    nox::GameObjectManager* objects = nox::System::Instance()->mObjectManager;
    return objects ? objects->FindObjectByName(name) : nox::GameObjectHandle();
}

bool IsKeyHeld(int key)
{
    const nox::Input* input = nox::System::Instance()->mInput;
    return input && input->IsKeyPressed(key);
}

// May be called on every step, as UpdateDeath and UpdateRunning do: an empty handle passes through
// without effect.
void Discard(nox::GameObjectHandle& handle)
{
    if (handle.IsValid())
        if (nox::GameObjectManager* objects = nox::System::Instance()->mObjectManager)
        {
            // What hangs from it (a hint's line of text) goes with it.
            if (nox::AttachmentComponent* attachments = handle->FindComponent<nox::AttachmentComponent>())
                attachments->DiscardAttachedObjects(true);
            objects->DiscardObject(handle);
        }
    // Emptied in every case, since callers take a valid handle to mean that the hint is on screen
    // and make a new one only when it is not.
    handle = nox::GameObjectHandle();
}

// A hint the game shows is one event for whoever reads the log, with its words.
void LogHintShown(const char* method, const char* archetype, const nox::GameObjectHandle& hint)
{
    // A hint that could not be made leaves no line in the log.
    if (hint.IsValid())
        NOX_LOG(0) << "GameplayState::" << method << " | " << archetype << " shows \"" << nox::ShownWords(*hint.mObject)
                   << "\"" << std::endl;
}

// The active camera is tested for null before the comparison; otherwise two missing cameras would
// compare equal and count as a cinematic.
bool CinematicCameraActive()
{
    const nox::CameraManager* cameras = nox::System::Instance()->mCameraManager;
    return cameras && cameras->GetActiveCamera() && cameras->GetActiveCamera() == cameras->GetCinematicCamera();
}

// The alpha of a fade's graphics colour. A fade that cannot show (its archetype had no
// graphics) counts as `unseen`, so the level still starts and ends.
int FadeAlpha(const nox::GameObjectHandle& fade, int unseen)
{
    // The handle must be valid. UpdateFades passes as `unseen` the alpha at which each fade is
    // finished: 255 for the exit, 0 for the fade in.
    return fade->mGraphicsComponent ? fade->mGraphicsComponent->GetColor().a : unseen;
}
} // namespace

bool GameplayState::IsPauseKeyTriggered()
{
    const nox::Input* input = nox::System::Instance()->mInput;
    return input && (input->IsKeyTriggered(NOX_KEY_ESC) || input->IsKeyTriggered(NOX_KEY_F10));
}

// The fades and bars come after the game logic, so they see an exit fade made in this same step.
// They also run in the editor modes in which UpdateGame returns at once.
void GameplayState::Update()
{
    UpdateEditor();
#if NOX_EDITOR
    UpdateDebugKeys();
#endif
    UpdateGame();
    UpdateFades();
    UpdateBars();
}

// One step of the level: the clock, the hero's death, then either rewound or running time, and
// last the camera work and the menu. The hero is looked up by name once and the handle is handed
// on to the parts that need it.
void GameplayState::UpdateGame()
{
    const int mode = GetEditorMode();
    if (mode != EDITOR_MODE_GAME && mode != EDITOR_MODE_PLAY)
        return;
    nox::System* system = nox::System::Instance();
    const nox::UIManager* ui = system->mUIManager;
    // The key is ignored in EDITOR_MODE_PLAY and while the user interface takes no input.
    // OnLevelComplete switches that input off, so the menu cannot be asked for during the exit
    // fade.
    if (mode == EDITOR_MODE_GAME && IsPauseKeyTriggered() && ui && ui->mInputEnabled)
        mMenuRequested = true;

    UpdateClock();
    const nox::GameObjectHandle hero = FindNamed("Hero");
    // Comes before the branch below, so a rewind started here can already be followed in this step
    // by UpdateRewound.
    UpdateDeath(hero);
    if (mRewind->IsRewinding())
        UpdateRewound();
    else
        UpdateRunning();
    if (mode == EDITOR_MODE_GAME)
        mRewind->HandleInput();

    // During the exit CarryHeroToGoal steers the camera's target itself, so the usual listener and
    // camera updates are left out.
    if (mExitFade.IsValid())
        CarryHeroToGoal(hero);
    else if (hero.IsValid())
    {
        UpdateListener(hero);
        UpdateCamera();
    }
    OpenInGameMenu();
}

// Called on each step with the hero's handle, valid or not. While the hero is missing the timer
// grows, about sixty steps of 1/60 s to reach the delay; then the rewind is started and the hint
// is shown until a valid hero comes back.
void GameplayState::UpdateDeath(const nox::GameObjectHandle& hero)
{
    if (hero.IsValid())
    {
        // Reset on each step with a hero, so every death waits the full delay again.
        mDeathTimer = 0.0f;
        // The rewind brought the hero back: whoever plays on (a player, a scripted run)
        // reads it from the screen or the log.
        if (mDeathText.IsValid())
            NOX_LOG(0) << "GameplayState::UpdateDeath | Hero is back; DeathText.xml goes" << std::endl;
        Discard(mDeathText);
        return;
    }
    mDeathTimer += StepSeconds();
    if (mDeathTimer < kDeathDelay)
        return;
    // Asked for on each step past the delay, not just once; the hint below is made a single time
    // because its handle is tested first.
    mRewind->StartRewind();
    if (!mDeathText.IsValid())
    {
        mDeathText = SpawnUIObject("DeathText.xml", glm::vec3(0.0f, 0.0f, 4.0f));
        LogHintShown("UpdateDeath", "DeathText.xml", mDeathText);
    }
}

// Stands in for UpdateRunning while rewinding. The base state's Update is not called, so what must
// go on regardless (the hints, the user interface, the skyboxes and the sounds) is driven from
// here one by one.
void GameplayState::UpdateRewound()
{
    nox::System* system = nox::System::Instance();
    // The pause loop sounds while rewound time stands still.
    SetPauseLoopPaused(mRewind->GetAppliedSpeed() != 0.0f);
    if (!mDeathText.IsValid())
    {
        // Idle time does not count while the death hint is up, so the resume hint is not brought
        // up beside it.
        mIdleTimer += StepSeconds();
        if (!mResumeText.IsValid() && mIdleTimer >= kResumeHintDelay)
        {
            mResumeText = SpawnUIObject("ResumeText.xml", glm::vec3(0.0f, 128.0f, 4.0f));
            LogHintShown("UpdateRewound", "ResumeText.xml", mResumeText);
        }
        // Holding either key restarts the five seconds. This is tested after the hint is made, so
        // a key held on the very step that reaches the limit takes the hint away again at once.
        if (IsKeyHeld(NOX_KEY_Q) || IsKeyHeld(NOX_KEY_E))
        {
            mIdleTimer = 0.0f;
            Discard(mResumeText);
        }
    }
    // The user interface still runs while the world is held.
    mUIObjects.Purge();
    mUIObjects.UpdateAll();
    if (system->mUIManager)
        system->mUIManager->Update(mUIObjects);
    mUIObjects.PostUpdateAll();
    if (system->mGraphicsManager)
        system->mGraphicsManager->UpdateSkyboxes();
    mRewind->UpdateRewinding();
    if (mGameSoundManager)
        mGameSoundManager->UpdateStopped();
    if (system->mPhysicsManager && system->mPhysicsManager->mDebugDraw)
        system->mPhysicsManager->DebugDraw(mPhysicsObjects);
}

// First undoes what UpdateRewound may have left behind (the pause loop, the idle time, the resume
// hint), so the next rewind counts its five seconds from zero. The death hint is not touched here:
// UpdateDeath removes it.
void GameplayState::UpdateRunning()
{
    SetPauseLoopPaused(true);
    mIdleTimer = 0.0f;
    Discard(mResumeText);
    mRewind->Update();
    if (mGameSoundManager)
        mGameSoundManager->Update();
    nox::GameState::Update();
    // Comes after the base update, so it runs on the world as this step leaves it.
    mRewind->RewindSaving();
}

// Runs on each step of the exit fade. The shares are per step, not per second: after 60 steps the
// hero has covered about 11% of the way (1 - 0.998^60) and the camera's target about 70% (1 -
// 0.98^60). Without a "LevelGoal" neither moves.
void GameplayState::CarryHeroToGoal(const nox::GameObjectHandle& hero)
{
    const nox::GameObjectHandle goal = FindNamed("LevelGoal");
    if (!goal.IsValid())
        return;
    if (hero.IsValid())
    {
        // The hero turns about a point ten units above its origin, which creeps to the goal.
        nox::GameObject& body = *hero.mObject;
        // Taken with the orientation before the spin, while `up` below is taken after it; that
        // keeps the turning point steady and swings the origin around it. For an upright hero at
        // (0, 0, 0) and a goal at (100, 10, 0) the centre is (0, 10, 0) and moves to (0.2, 10, 0);
        // with no spin the origin lands on (0.2, 0, 0).
        const glm::vec3 centre = body.mPosition + body.mOrientation * glm::vec3(0.0f, 1.0f, 0.0f) * 10.0f;
        body.Rotate(mExitSpin);
        const glm::vec3 up = body.mOrientation * glm::vec3(0.0f, 1.0f, 0.0f);
        body.mPosition = centre * 0.998f + goal->mPosition * 0.002f - up * 10.0f;
        // The position was written directly, so the matrices worked out from the old one are
        // marked stale.
        body.mWorldMatrixValid = 0;
        body.mInvWorldMatrixValid = 0;
    }
    nox::CameraManager* cameras = nox::System::Instance()->mCameraManager;
    if (nox::Camera* camera = cameras ? cameras->GetMainCamera() : nullptr)
    {
        // Moves the target 2% of the remaining distance, so it starts fast and slows as it nears
        // the goal.
        camera->mTarget += (goal->mPosition - camera->mTarget) * 0.02f;
        camera->UpdateOrbit();
    }
}

// Needs a valid hero, which UpdateGame has tested. The listener sits at the active camera, but in
// normal play it takes its velocity from the hero.
void GameplayState::UpdateListener(const nox::GameObjectHandle& hero)
{
    const nox::CameraManager* cameras = nox::System::Instance()->mCameraManager;
    nox::Camera* camera = cameras ? cameras->GetActiveCamera() : nullptr;
    if (!mGameSoundManager || !camera)
        return;
    // These values stand for a cinematic camera or outside the editor's game mode: a listener at
    // rest, upright by the camera's own orientation.
    glm::vec3 velocity(0.0f);
    glm::vec3 up = camera->GetOrientation() * glm::vec3(0.0f, 1.0f, 0.0f);
    if (!CinematicCameraActive() && IsEditorGameMode())
    {
        // Units per second from the distance of one step: 0.1 units in 1/60 s gives 6.
        velocity = (hero->mPosition - hero->mPrevPosition) / StepSeconds();
        up = camera->GetUp();
    }
    mGameSoundManager->SetListenerAttributes(camera->mPosition, velocity, camera->GetForward(), up);
}

void GameplayState::OpenInGameMenu()
{
    // Asked for earlier in the step, carried out at its end: the menu's state takes every
    // object made from its request on, and what the level made in this step is the level's.
    if (!mMenuRequested)
        return;
    // Cleared before the manager is looked up, so a request that cannot be met is dropped and not
    // tried again on later steps.
    mMenuRequested = false;
    nox::GameStateManager* states = nox::System::Instance()->mStateManager;
    if (!states)
        return;
    // The sounds and the rewind are paused before the menu's state is pushed on top of this one.
    if (mGameSoundManager)
        mGameSoundManager->PauseAll();
    mRewind->Pause();
    states->PushState<SubMenuStates>("MenuInGameMain.xml");
}

// Carries out what waits for a fade to finish: the change of level after the exit fade and the
// removal of the fade in. The fade in is still looked at while the exit fade is on its way.
void GameplayState::UpdateFades()
{
    // Only an alpha of exactly 255 ends the level. An exit fade without graphics counts as 255 and
    // changes the level at once.
    if (mExitFade.IsValid() && FadeAlpha(mExitFade, 255) == 255)
    {
        nox::GameStateManager* states = nox::System::Instance()->mStateManager;
        if (states)
        {
            // The title menu needs its own kind of state; any other name is opened as a gameplay
            // level.
            if (mNextLevel == MainMenuState::kTitleMenuLevel)
                states->ChangeState<MainMenuState>(MainMenuState::kTitleMenuLevel);
            else
                states->ChangeState<GameplayState>(mNextLevel);
        }
    }
    else if (mFadeIn.IsValid() && FadeAlpha(mFadeIn, 0) == 0)
    {
        if (nox::GameObjectManager* objects = nox::System::Instance()->mObjectManager)
            objects->DestroyObject(mFadeIn);
        // Emptied so that this branch runs only once.
        mFadeIn = nox::GameObjectHandle();
    }
}

// The bars slide in for a cinematic camera or the exit and slide back otherwise. The bottom bar
// gets the negated slide, so the two move in opposite directions.
void GameplayState::UpdateBars()
{
    if (!CinematicCameraActive() && !mExitFade.IsValid())
    {
        SlideBarOut(mBarTopTimer, mBarTop, mBarTopRest, mBarSlide);
        SlideBarOut(mBarBottomTimer, mBarBottom, mBarBottomRest, -mBarSlide);
        // While rewinding the crosshair is left as it is, neither shown nor hidden.
        if (!mRewind->IsRewinding())
            SetCrosshairVisible(true);
    }
    else
    {
        SlideBarIn(mBarTopTimer, mBarTop, mBarTopRest, mBarSlide);
        SlideBarIn(mBarBottomTimer, mBarBottom, mBarBottomRest, -mBarSlide);
        SetCrosshairVisible(false);
    }
}

// The timer stays between 0 and mBarSlideTime, and its share of that time is the share of `slide`
// added to the rest position: halfway through, the bar stands half a slide from rest.
// mBarSlideTime is the divisor and must not be zero.
void GameplayState::SlideBarIn(float& timer, const nox::GameObjectHandle& bar, const glm::vec3& rest,
                               const glm::vec3& slide)
{
    // Advances even without a bar, so the timer keeps following the camera's changes.
    timer = std::min(timer + StepSeconds(), mBarSlideTime);
    if (!bar.IsValid())
        return;
    bar->mPosition = rest + slide * (timer / mBarSlideTime);
    bar->mWorldMatrixValid = 0;
    bar->mInvWorldMatrixValid = 0;
}

// Counts down the same timer that SlideBarIn counts up, so a slide reversed midway goes back from
// where the bar stands, without a jump. At zero the bar is at its rest position.
void GameplayState::SlideBarOut(float& timer, const nox::GameObjectHandle& bar, const glm::vec3& rest,
                                const glm::vec3& slide)
{
    timer = std::max(timer - StepSeconds(), 0.0f);
    if (!bar.IsValid())
        return;
    bar->mPosition = rest + slide * (timer / mBarSlideTime);
    bar->mWorldMatrixValid = 0;
    bar->mInvWorldMatrixValid = 0;
}

void GameplayState::SetCrosshairVisible(bool visible)
{
    if (mCrosshair.IsValid() && mCrosshair->mGraphicsComponent)
        mCrosshair->mGraphicsComponent->SetVisible(visible);
}

// The exit fade doubles as the mark that the level is over; no separate flag is kept.
bool GameplayState::IsLeavingLevel()
{
    return mExitFade.IsValid();
}

// Starts the exit but does not change the level: UpdateFades does that once the fade made here is
// opaque. The first call decides the target, since later ones return while the fade exists.
void GameplayState::OnLevelComplete(const std::string& targetLevel)
{
    if (mExitFade.IsValid())
        return;
    nox::System* system = nox::System::Instance();
    // Any other time scale in force ends here, so the exit runs at normal speed.
    if (system->mFrameRateController)
        system->mFrameRateController->mTimeScale = 1.0f;
    mExitFade = SpawnUIObject("FadeOutSlow.xml", glm::vec3(0.0f, 0.0f, 2.0f));
    if (system->mUIManager)
        system->mUIManager->mInputEnabled = false;
    // The progress is in the file before the fade ends, whatever happens next.
    nox::SaveManager* settings = nox::SaveManager::Instance();
    settings->SetValue("LastCompletedLevel", mLevelName);
    settings->Save();
    mNextLevel = targetLevel;

    const nox::GameObjectHandle hero = FindNamed("Hero");
    if (hero.IsValid())
    {
        // The hero lets go of the controls and floats, looping its exit clip ("shoot" in a
        // level holding "GobblerRewind", else "fall"). What it lacks is skipped.
        if (auto* control = hero->FindComponent<HeroControlComponent>())
        {
            const char* clip = FindNamed("GobblerRewind").IsValid() ? "shoot" : "fall";
            // Clears the one bit and keeps the others. The cast is needed because the operands of
            // & are widened to int.
            control->mStateFlags = static_cast<u8>(control->mStateFlags & ~HeroControlComponent::kControlEnabled);
            control->PlayAnimation(clip, 1.0f, true);
        }
        // With the collider ethereal and the body no longer enabled, CarryHeroToGoal can place the
        // hero by position alone on each step.
        if (nox::CollisionDetComponent* collider = hero->mCollisionDetComponent)
            collider->SetFlag(nox::NOX_COLL_ETHEREAL, true);
        if (nox::PhysicsComponent* body = hero->mPhysicsComponent)
            body->mFlags = static_cast<u8>(body->mFlags & ~nox::NOX_PHYS_ENABLED);
    }
    if (mGameSoundManager)
        mGameSoundManager->SetSpeed(1);
    // From here on the player cannot rewind out of the completed level.
    mRewind->SetRewindAllowed(false);
    SetCrosshairVisible(false);
    NOX_LOG(0) << "GameplayState::OnLevelComplete | " << mLevelName << " completed, next " << targetLevel << std::endl;
}

// The modifiers are read as held and the keys as triggered, so holding a key does not repeat its
// action on each step.
void GameplayState::UpdateDebugKeys()
{
    nox::System* system = nox::System::Instance();
    const nox::Input* input = system->mInput;
    if (!input)
        return;
    const bool shift = input->IsKeyPressed(NOX_KEY_SHIFT);
    const bool ctrl = input->IsKeyPressed(NOX_KEY_CTRL);
    // The semicolon key (";" on a US layout).
    constexpr int kKeySemicolon = 186;
    if (input->IsKeyTriggered(kKeySemicolon) && mGameSoundManager)
        mGameSoundManager->StopAllSounds();
    if (input->IsKeyTriggered(NOX_KEY_B) && system->mPhysicsManager)
        system->mPhysicsManager->mDebugDraw = !system->mPhysicsManager->mDebugDraw;
    // The level open now: the editor may have saved it under another name since it opened,
    // and its loader then reads that file.
    if (shift && input->IsKeyTriggered(NOX_KEY_O) && system->mStateManager)
    {
        const std::string open = mLevelLoader ? mLevelLoader->GetLevelFileName() : std::string();
        system->mStateManager->ChangeState<GameplayState>(open.empty() ? mLevelName : open);
    }
    if (input->IsKeyTriggered(NOX_KEY_0))
    {
        // Works on the top state, which may be a page lying over this level, and so on that
        // state's file.
        nox::GameState* top = system->mStateManager ? system->mStateManager->GetCurrentState() : nullptr;
        // A save that failed has said why; only one that was written is reported as saved.
        if (top && top->GetLevelLoader() && top->GetLevelLoader()->SaveDependencies())
            NOX_LOG(2) << "Dependencies saved" << std::endl;
    }
    nox::GraphicsManager* graphics = system->mGraphicsManager;
    if (input->IsKeyTriggered(NOX_KEY_V))
    {
        // Both modifiers are tested first; otherwise Shift+Ctrl+V would be taken for Shift+V.
        if (shift && ctrl)
        {
            if (graphics)
                graphics->mAOActive = !graphics->mAOActive;
        }
        else if (shift)
            FlipParticlesOptionUnsaved();
        else if (ctrl)
        {
            if (mPostPro)
                mPostPro->ToggleDebugView();
        }
        else
            FlipPostProcessingOptionUnsaved();
    }
    if (input->IsKeyTriggered(NOX_KEY_F))
        mShowStats = !mShowStats;
    if (input->IsKeyTriggered(NOX_KEY_N) && graphics)
    {
        // Shift is tested first here, so Shift+Ctrl+N acts as Shift+N.
        if (shift)
            graphics->mNearSphereCulling = !graphics->mNearSphereCulling;
        else if (ctrl)
            graphics->mDrawLightVolumes = !graphics->mDrawLightVolumes;
        else
            graphics->mDrawBounds = !graphics->mDrawBounds;
    }
}
