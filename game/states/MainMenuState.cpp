/*
 * Runs the title menu: a live scene with the user interface over it, music, and a timer that leads
 * back to the splash screen. Load reads the level, during which ParseLevelElement collects the
 * skyboxes that Init then shows. Update steps the scene itself instead of calling the base state's
 * Update, and adds up the idle time; Draw sets that time back to zero while another state is on
 * top. UnInit stops the music and Unload frees what Load made.
 */
#include "game/states/MainMenuState.h"

#include "audio/SoundManager.h"
#include "core/EngineEnums.h"
#include "core/FrameRateController.h"
#include "core/HashString.h"
#include "core/Input.h"
#include "core/Logger.h"
#include "core/SaveManager.h"
#include "core/System.h"
#include "game/GameOptions.h"
#include "game/postpro/GamePostPro.h"
#include "game/rewind/TimeRewindManager.h"
#include "game/states/SplashScreenState.h"
#include "game/ui/FadeOutButtons.h"
#include "game/ui/GameButtonTypes.h"
#include "graphics/Camera.h"
#include "graphics/CameraManager.h"
#include "graphics/GraphicsManager.h"
#include "nox/Config.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "physics/PhysicsManager.h"
#include "states/GameStateManager.h"
#include "ui/UIComponent.h"
#include "ui/UIManager.h"
#include "world/LevelLoader.h"

#include <glm/ext/quaternion_float.hpp>

namespace
{
const char* const kMenuMusic = "BGM_MainMenu.xml";

// False when there is no state manager; the menu then neither picks under the mouse nor draws its
// user interface.
bool IsTopState(const nox::GameState* state)
{
    const nox::GameStateManager* states = nox::System::Instance()->mStateManager;
    return states && states->GetCurrentState() == state;
}
} // namespace

// The post-processing is owned and stays null until Load. The rewind manager is the global one,
// only pointed to, and is not deleted here.
MainMenuState::MainMenuState(const std::string& levelName)
    : nox::GameState(levelName, kMainMenu), mMusicChannel(0), mShowStats(false), mPostPro(nullptr), mIdleTimer(0.0f),
      mPreviousMousePosition(0.0f), mMousePosition(0.0f), mRewind(&TimeRewindManager::Global())
{
}

MainMenuState::~MainMenuState()
{
    delete mPostPro;
}

// Both the kind and the name must match to stop here: asking again for a title menu that has just
// failed would only fail again, without end.
void MainMenuState::ReplaceFailedLevel(const std::string& level, int kind)
{
    if (kind == kMainMenu && level == kTitleMenuLevel)
    {
        NOX_LOG(1) << "MainMenuState::ReplaceFailedLevel | The title menu " << level
                   << " could not be loaded; there is nothing to go back to" << std::endl;
        return;
    }
    NOX_LOG(1) << "MainMenuState::ReplaceFailedLevel | " << level << " could not be loaded; back to the title menu"
               << std::endl;
    if (nox::GameStateManager* states = nox::System::Instance()->mStateManager)
        states->ChangeState<MainMenuState>(kTitleMenuLevel);
}

void MainMenuState::Load()
{
    nox::GameState::Load();
    mRewind->Load();
    nox::CameraManager* cameras = nox::System::Instance()->mCameraManager;
    if (nox::Camera* camera = cameras ? cameras->GetActiveCamera() : nullptr)
    {
        // The camera ends up 40 units high, looking 200 units along z at a point 20 units higher,
        // which is about 5.7 degrees upward. The orbit is updated after each of the two changes.
        camera->mPosition = glm::vec3(0.0f, 40.0f, 0.0f);
        camera->UpdateOrbit();
        camera->mTarget = glm::vec3(0.0f, 60.0f, 200.0f);
        camera->UpdateOrbit();
    }
    // Frees the object of an earlier Load, so loading twice does not leak.
    delete mPostPro;
    mPostPro = new GamePostPro();
}

void MainMenuState::Init()
{
    nox::System* system = nox::System::Instance();
    nox::GameState::Init();
    mRewind->Init();
    if (nox::Input* input = system->mInput)
    {
        input->mCursorLocked = false;
        input->mCursorShown = true;
    }
    // The list may be empty, and the call still matters then: it clears the skyboxes shown before.
    ShowSkyboxes(mSkyboxDescriptions);
    // The quaternion takes w first, so this is no rotation.
    if (system->mObjectManager)
        system->mObjectManager->MakeInstanceAt("FadeIn.xml", glm::vec3(0.0f, 0.0f, 2.0f),
                                               glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    SetUpContinue();
    SortUIObjects();
    if (const nox::Input* input = system->mInput)
    {
        // Init takes the mouse position now, so the first Update compares against it and does not
        // mistake the starting position for a movement.
        mPreviousMousePosition = mMousePosition;
        mMousePosition = input->mMousePosition;
    }
    // The channel is kept for UnInit to stop; 0 means that no music was started.
    if (system->mSoundManager)
        mMusicChannel = system->mSoundManager->Play(kMenuMusic, 1.0f, false, 0);
}

// Must run after the level's objects exist, since it finds the button by the hash of its name.
void MainMenuState::SetUpContinue()
{
    nox::GameObjectManager* objects = nox::System::Instance()->mObjectManager;
    if (!objects)
        return;
    const nox::GameObjectHandle button = objects->FindObjectByNameHash(HashString("Continue"));
    // A menu without the button has nothing to offer or take away.
    if (!button.IsValid())
        return;
    const std::string level = nox::SaveManager::Instance()->GetContinueLevel();
    if (level.empty())
    {
        // Its label is a text of its own over the panel (a text on the panel itself would
        // start at the panel's centre and share its depth): it goes with the button.
        const nox::GameObjectHandle label = objects->FindObjectByNameHash(HashString("ContinueLabel"));
        if (label.IsValid())
            objects->DiscardObject(label);
        objects->DiscardObject(button);
        return;
    }
    const auto* ui = button->FindComponent<nox::UIComponent>();
    if (!ui)
        return;
    for (nox::BaseButton* behaviour : ui->mButtons)
    {
        // The type is what makes the cast below valid, as static_cast checks nothing at run time.
        // Only the first behaviour of this type gets the level.
        if (behaviour && behaviour->mType == NOX_GAME_BUTTON_CHANGE_GAMEPLAY_STATE)
        {
            static_cast<ButtonChangeGameplayState*>(behaviour)->mLevel = level;
            return;
        }
    }
}

void MainMenuState::Update()
{
    nox::System* system = nox::System::Instance();
    if (nox::FrameRateController* frc = system->mFrameRateController)
        frc->mLevelClock += frc->mStep;
    {
        nox::ProfileScope timer("GameObjectsUpdate");
        mStateObjects.UpdateAll();
    }
    if (system->mPhysicsManager)
    {
        mPhysicsObjects.Purge();
        system->mPhysicsManager->Update(mPhysicsObjects);
    }
    mUIObjects.Purge();
    // With a page on top, the menu's own buttons do not react to the mouse.
    if (system->mUIManager && IsTopState(this))
        system->mUIManager->Update(mUIObjects);
    {
        nox::ProfileScope timer("GameObjectsPostUpdate");
        mStateObjects.PostUpdateAll();
    }
    if (system->mGraphicsManager)
        system->mGraphicsManager->UpdateSkyboxes();

    const nox::Input* input = system->mInput;
    // Without input nothing below runs: no idle time is counted and no key is read.
    if (!input)
        return;
    mPreviousMousePosition = mMousePosition;
    mMousePosition = input->mMousePosition;
    if (nox::FrameRateController* frc = system->mFrameRateController)
        mIdleTimer += frc->mStep;
    // Tested after the step was added, so a step with input ends at exactly zero.
    if (input->mInputEvent || mMousePosition != mPreviousMousePosition)
        mIdleTimer = 0.0f;
    nox::GameStateManager* states = system->mStateManager;
    // At 1/60 s a step the limit is reached after about 3600 steps without input.
    if (mIdleTimer >= kIdleLimit && states)
        states->ChangeState<SplashScreenState>("SplashScreen.xml");

    if (input->IsKeyTriggered(NOX_KEY_F))
        mShowStats = !mShowStats;
#if NOX_EDITOR
    // Only where levels are made: no stray key rewrites a level in the shipping build.
    if (input->IsKeyTriggered(NOX_KEY_0) && states && states->GetCurrentState())
    {
        nox::LevelLoader* loader = states->GetCurrentState()->GetLevelLoader();
        if (loader && loader->SaveDependencies())
            NOX_LOG(2) << "Dependencies saved" << std::endl;
    }
#endif
    if (input->IsKeyPressed(NOX_KEY_SHIFT) && input->IsKeyTriggered(NOX_KEY_O) && states)
        states->ChangeState<MainMenuState>(mLevelName);
}

void MainMenuState::Draw()
{
    mDrawables.Purge();
    mEmitters.Purge();
    nox::GraphicsManager* graphics = nox::System::Instance()->mGraphicsManager;
    if (!graphics)
        return;
    nox::GameObjectGroup noEmitters;
    // With particles switched off, both passes get an empty group. The cast gives both branches
    // the same type, so the reference binds to the group itself and not to a copy.
    nox::GameObjectGroup& emitters = GetParticlesOption() ? static_cast<nox::GameObjectGroup&>(mEmitters) : noEmitters;
    graphics->ShadowMapProcess(mDrawables, emitters, mLights);
    graphics->Process(mDrawables, emitters, mLights, true);
    if (GetPostProcessingOption() && mPostPro)
        mPostPro->Render(0.0f, false);
    if (IsTopState(this))
    {
        // Drawn after the post-processing, on top of its result.
        mUIObjects.Purge();
        mTexts.Purge();
        graphics->DrawUI(mUIObjects, mTexts);
    }
    else
    {
        // A page lies over the menu: the player is in the page, not away.
        mIdleTimer = 0.0f;
    }
    graphics->DebugDraw();
    if (mShowStats)
        graphics->DrawStats();
}

void MainMenuState::UnInit()
{
    nox::System* system = nox::System::Instance();
    nox::GameState::UnInit();
    if (system->mPhysicsManager)
        system->mPhysicsManager->ClearContacts();
    if (mMusicChannel && system->mSoundManager)
        system->mSoundManager->GetSystem().Stop(mMusicChannel);
    // Forgotten once stopped, so another UnInit cannot stop a channel that may by then carry
    // another sound.
    mMusicChannel = 0;
    // Whatever switched the input off during the menu, the next state starts with it on.
    if (system->mUIManager)
        system->mUIManager->mInputEnabled = true;
}

void MainMenuState::Unload()
{
    // The skyboxes hold pointers to meshes and materials, so they go before the base state
    // unloads.
    if (nox::GraphicsManager* graphics = nox::System::Instance()->mGraphicsManager)
        graphics->mSkyboxes.clear();
    nox::GameState::Unload();
    mRewind->Unload();
    delete mPostPro;
    mPostPro = nullptr;
}

void MainMenuState::ParseLevelElement(const std::string& name, const std::string&, const tinyxml2::XMLElement* element)
{
    // Replaces the list, so of two such elements the last one counts.
    if (name == "Skyboxes")
        mSkyboxDescriptions = ParseSkyboxes(element, SkyboxDescription::MenuStart());
}

void MainMenuState::OnLevelComplete(const std::string&)
{
}
