/*
 * Runs a menu page on top of another state, which stays on the stack beneath it. Load saves the
 * cursor's state and frees it, and Unload puts it back, so the two work as a pair around the
 * page's life. Update keeps a main menu at the bottom of the stack moving, handles the back keys,
 * and then runs the page's own objects, physics and UI. Draw does nothing unless this page is the
 * current state.
 */
#include "game/states/SubMenuStates.h"

#include "core/EngineEnums.h"
#include "core/FrameRateController.h"
#include "core/Input.h"
#include "core/Logger.h"
#include "core/System.h"
#include "game/audio/GameSoundManager.h"
#include "game/states/GameplayState.h"
#include "graphics/GraphicsManager.h"
#include "objects/AttachmentManager.h"
#include "objects/GameManager.h"
#include "physics/PhysicsManager.h"
#include "states/GameStateManager.h"
#include "ui/UIManager.h"
#include "world/LevelLoader.h"

SubMenuStates::SubMenuStates(const std::string& levelName)
    : nox::GameState(levelName, kSubMenu), mCursorWasHidden(false), mCursorWasLocked(false)
{
    mLevelLoader->mShowLoadingScreen = 0;
}

void SubMenuStates::Load()
{
    nox::GameState::Load();
    nox::Input* input = nox::System::Instance()->mInput;
    // Without input both flags keep the false from the constructor, so Unload has nothing to
    // restore.
    if (!input)
        return;
    // The state must be saved before the two writes below. Pages nest this way: the first page
    // over a level with a hidden, locked cursor stores true and true, and a second page over it
    // finds the cursor free and stores false and false. Closing the second leaves the cursor free,
    // and closing the first hides and locks it.
    mCursorWasHidden = !input->mCursorShown;
    mCursorWasLocked = input->mCursorLocked;
    input->mCursorLocked = false;
    input->mCursorShown = true;
}

void SubMenuStates::Init()
{
    NOX_LOG(1) << "InGameMenuState::Init | Initing Level" << std::endl;
    mLevelLoader->InitLevel();
    SortUIObjects();
}

bool SubMenuStates::IsBackPressed()
{
    const nox::Input* input = nox::System::Instance()->mInput;
    return input && (input->IsKeyTriggered(NOX_KEY_ESC) || input->IsKeyTriggered(NOX_KEY_F10));
}

void SubMenuStates::Update()
{
    nox::System* system = nox::System::Instance();
    nox::GameStateManager* states = system->mStateManager;
    if (states && !states->mStateStack.empty())
    {
        // The front of the stack is its bottom. Pages between it and this one are not updated from
        // here, and the test against this keeps a page from calling its own Update without end.
        nox::GameState* bottom = states->mStateStack.front();
        if (bottom && bottom != this && bottom->GetStateKind() == kMainMenu)
            bottom->Update();
    }
    // The remainder of this step still runs after the pop is requested, so the page and its groups
    // must stay alive until Update returns.
    if (states && IsBackPressed())
        states->PopState();
    if (auto* sounds = nox::GameManagerManager::Instance()->FindManager<GameSoundManager>())
        sounds->Update();
    {
        nox::ProfileScope timer("GameObjectsUpdate");
        mStateObjects.UpdateAll();
    }
    if (system->mPhysicsManager)
        system->mPhysicsManager->Update(mPhysicsObjects);
    if (system->mUIManager)
    {
        mUIObjects.Purge();
        system->mUIManager->Update(mUIObjects);
    }
    {
        nox::ProfileScope timer("GameObjectsPostUpdate");
        mStateObjects.PostUpdateAll();
    }
    // Attachments come last, after the object updates, physics, UI and post-update of this step.
    if (system->mAttachmentManager)
        system->mAttachmentManager->Update(mStateObjects);
}

void SubMenuStates::Draw()
{
    nox::System* system = nox::System::Instance();
    const nox::GameStateManager* states = system->mStateManager;
    nox::GraphicsManager* graphics = system->mGraphicsManager;
    if (!graphics || !states || states->GetCurrentState() != this)
        return;
    mDrawables.Purge();
    mEmitters.Purge();
    // The shadow pass gets an empty light group, while the main pass below uses the page's real
    // lights.
    nox::GameObjectGroup noLights;
    graphics->ShadowMapProcess(mDrawables, mEmitters, noLights);
    graphics->Process(mDrawables, mEmitters, mLights, false);
    mUIObjects.Purge();
    mTexts.Purge();
    graphics->DrawUI(mUIObjects, mTexts);
}

void SubMenuStates::UnInit()
{
    nox::System* system = nox::System::Instance();
    nox::GameState::UnInit();
    if (system->mPhysicsManager)
        system->mPhysicsManager->ClearContacts();
    if (system->mUIManager)
        system->mUIManager->mInputEnabled = true;
}

void SubMenuStates::Unload()
{
    nox::System* system = nox::System::Instance();
    nox::GameState::Unload();
    if (nox::Input* input = system->mInput)
    {
        // Values are written only where the page found the cursor hidden or locked; otherwise the
        // cursor is left as it is now.
        if (mCursorWasHidden)
            input->mCursorShown = false;
        if (mCursorWasLocked)
            input->LockCursor(false);
    }
    // The last page over a level: the level's sounds play again. The state below is told
    // by its kind, whatever its file is called.
    const nox::GameStateManager* states = system->mStateManager;
    // The page is still on the stack while it unloads, so a size of two means one state below and
    // this page on top. With two pages over a level the size is three, and the sounds stay paused
    // until the other page goes.
    if (!states || states->mStateStack.size() != 2 || states->mStateStack.back() != this)
        return;
    // The cast gives null for a state of another class, such as a main menu, and the sounds are
    // then left alone.
    auto* level = dynamic_cast<GameplayState*>(states->mStateStack.front());
    if (level && level->GetStateKind() == kGameplay && level->GetGameSoundManager())
        level->GetGameSoundManager()->UnpauseAll();
}

void SubMenuStates::OnLevelComplete(const std::string&)
{
}
