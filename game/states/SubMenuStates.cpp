#include "game/states/SubMenuStates.h"

#include "core/EngineEnums.h"
#include "core/FrameRateController.h"
#include "core/Input.h"
#include "core/Logger.h"
#include "core/System.h"
#include "objects/AttachmentManager.h"
#include "physics/PhysicsManager.h"
#include "states/GameStateManager.h"
#include "ui/UIManager.h"
#include "world/LevelLoader.h"

SubMenuStates::SubMenuStates(const std::string& levelName)
    : nox::GameState(levelName, kSubMenu), mCursorWasHidden(false), mCursorWasLocked(false)
{
}

void SubMenuStates::Load()
{
    nox::GameState::Load();
    nox::Input* input = nox::System::Instance()->mInput;
    if (!input)
        return;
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
        nox::GameState* bottom = states->mStateStack.front();
        if (bottom && bottom != this && bottom->GetStateKind() == kMainMenu)
            bottom->Update();
    }
    if (states && IsBackPressed())
        states->PopState();
    StepObjects();
}

void SubMenuStates::UnInit()
{
    nox::GameState::UnInit();
    if (nox::UIManager* ui = nox::System::Instance()->mUIManager)
        ui->mInputEnabled = true;
}

void SubMenuStates::Unload()
{
    nox::GameState::Unload();
    nox::Input* input = nox::System::Instance()->mInput;
    if (!input)
        return;
    if (mCursorWasHidden)
        input->mCursorShown = false;
    if (mCursorWasLocked)
        input->LockCursor(false);
}

void SubMenuStates::OnLevelComplete(const std::string&)
{
}
