#include "states/GameStateManager.h"

#include "core/Assert.h"
#include "core/FrameRateController.h"
#include "core/Logger.h"
#include "core/System.h"
#include "core/Window.h"
#include "graphics/CameraManager.h"
#include "graphics/FontManager.h"
#include "graphics/GraphicsManager.h"
#include "graphics/MaterialManager.h"
#include "graphics/MeshManager.h"
#include "graphics/ParticleSystemManager.h"
#include "graphics/ShaderManager.h"
#include "graphics/TextureManager.h"
#include "objects/GameObjectManager.h"
#include "states/GameState.h"

#include "platform/Dialog.h"
#include "platform/WindowSystem.h"

namespace nox
{
namespace
{
// Lets a manager release what the ended states loaded; a manager never made is skipped.
template <typename Manager> void ChangeStateOf(Manager* manager)
{
    if (manager)
        manager->ChangeState();
}

// Ends a state taken off the stack.
void EndState(GameState* state)
{
    NOX_ASSERT(state);
    if (state)
    {
        state->UnInit();
        state->Unload();
        delete state;
    }
}
} // namespace

GameStateManager::GameStateManager(GameState* firstState) : mNextState(nullptr), mCommand(kFirstFrame)
{
    mStateStack.push_back(firstState);
}

GameStateManager::~GameStateManager()
{
    NOX_LOG(1) << "GameStateManager::~GameStateManager" << std::endl;
    // A state scheduled but never installed goes first: its collection stack is the top
    // one, above those of the states on the stack.
    if (mNextState)
        DropScheduledState("~GameStateManager");

    while (!mStateStack.empty())
    {
        GameState* state = mStateStack.back();
        NOX_ASSERT(state);
        if (state)
        {
            NOX_LOG(1) << "GameStateManager::~GameStateManager | Uniniting state" << std::endl;
            state->UnInit();
            NOX_LOG(1) << "GameStateManager::~GameStateManager | Unloading state" << std::endl;
            state->Unload();
            NOX_LOG(1) << "GameStateManager::~GameStateManager | Deleting state" << std::endl;
            delete state;
        }
        GameObjectCollectionManager::Instance()->PopStack();
        mStateStack.pop_back();
    }

    NOX_LOG(1) << "GameStateManager::~GameStateManager | Calling managers' ChangeState()" << std::endl;
    System* system = System::Instance();
    ChangeStateOf(system->mObjectManager);
    ChangeStateOf(system->mTextureManager);
    ChangeStateOf(system->mFontManager);
    ChangeStateOf(system->mShaderManager);
    ChangeStateOf(system->mMaterialManager);
    ChangeStateOf(system->mMeshManager);
    ChangeStateOf(system->mParticleSystemManager);
    ChangeStateOf(system->mGraphicsManager);
    NOX_LOG(1) << "GameStateManager::~GameStateManager | Done calling managers' ChangeState()" << std::endl;
}

void GameStateManager::ResetFrameTiming()
{
    if (FrameRateController* frc = System::Instance()->mFrameRateController)
        frc->Reset();
}

void GameStateManager::StartTopState(bool load)
{
    GameState* state = mStateStack.back();
    if (load)
    {
        state->Load();
        if (state->LoadFailed())
        {
            // An empty level in place of the one asked for would be played as if it were it;
            // only a state that means to go on empty does.
            if (!state->StartsEmptyWhenLoadFails())
            {
                FailTopState();
                return;
            }
            NOX_LOG(1) << "GameStateManager::Update | " << state->GetLevelName()
                       << " could not be loaded; the state starts empty" << std::endl;
        }
    }
    state->Init();
    mCommand = kRunning;
    // Loading takes real time that the steps must not catch up on.
    ResetFrameTiming();
    state->Update();
    ResetFrameTiming();
}

void GameStateManager::FailTopState()
{
    const std::string level = mStateStack.back()->GetLevelName();
    const int kind = mStateStack.back()->GetStateKind();
    NOX_LOG(1) << "GameStateManager::Update | " << level << " could not be loaded; the state is not started"
               << std::endl;
    // Never initialised: its uninitialisation finds nothing to discard.
    RemoveTopState();
    mCommand = kRunning;
    ResetFrameTiming();
    if (mLoadFailureHandler)
        mLoadFailureHandler(level, kind);
    if (mCommand != kRunning || !mStateStack.empty())
        return;
    const std::string text = "GameStateManager::Update | No state is left after " + level + "; the game ends";
    NOX_LOG(1) << text << std::endl;
    // A start that fails says so to whoever started it, also where no one reads the log.
    plat::ShowMessageBoxWithStandardError(
        "Error", (text + ". The log " + Logger::Instance()->GetStream().Buffer().GetFilePath() + " says why.").c_str(),
        true);
    System* system = System::Instance();
    system->mRunning = false;
    system->mExitCode = 1;
}

void GameStateManager::RemoveTopState()
{
    EndState(mStateStack.back());
    GameObjectCollectionManager::Instance()->PopStack();
    mStateStack.pop_back();
}

void GameStateManager::PopAllStates()
{
    GameObjectCollectionManager* collections = GameObjectCollectionManager::Instance();
    while (!mStateStack.empty())
    {
        EndState(mStateStack.back());
        // The top collection stack already belongs to the scheduled state.
        collections->RemovePreviousStack();
        mStateStack.pop_back();
    }

    // Meshes stay until shutdown; each state released its own sounds when it unloaded.
    System* system = System::Instance();
    ChangeStateOf(system->mGraphicsManager);
    ChangeStateOf(system->mObjectManager);
    ChangeStateOf(system->mTextureManager);
    ChangeStateOf(system->mFontManager);
    ChangeStateOf(system->mShaderManager);
    ChangeStateOf(system->mMaterialManager);
    ChangeStateOf(system->mParticleSystemManager);
}

void GameStateManager::DropScheduledState(const char* request)
{
    NOX_LOG(1) << "GameStateManager::" << request << " | Deleting the state scheduled earlier in this step"
               << std::endl;
    delete mNextState;
    mNextState = nullptr;
    GameObjectCollectionManager::Instance()->PopStack();
}

void GameStateManager::DeleteState(GameState* state)
{
    delete state;
}

void GameStateManager::Update()
{
    if (mStateStack.empty())
    {
        // Only popping the last state empties the stack, and that ended the game; a change
        // or push can still install a state.
        if (mCommand == kPop)
        {
            NOX_LOG(2) << "GameStateManager::Update() trying to pop an empty stack" << std::endl;
            mCommand = kRunning;
            return;
        }
        if (mCommand != kChange && mCommand != kPush)
            return;
    }
    else if (!mStateStack.back())
    {
        GameState* currState = mStateStack.back();
        NOX_ASSERT(currState);
        return;
    }

    switch (mCommand)
    {
    case kFirstFrame:
        StartTopState(true);
        break;
    case kRunning:
        mStateStack.back()->Update();
        break;
    case kRestart:
        while (mStateStack.size() > 1)
            RemoveTopState();
        {
            GameState* bottom = mStateStack.back();
            NOX_ASSERT(bottom);
            if (!bottom)
            {
                mCommand = kRunning;
                break;
            }
            bottom->UnInit();
            StartTopState(false);
        }
        break;
    case kChange:
        // The last frame of the old states, if any are left.
        Draw();
        PopAllStates();
        // The new state is installed as a push installs it.
        [[fallthrough]];
    case kPush:
        NOX_ASSERT(mNextState);
        if (!mNextState)
        {
            mCommand = kRunning;
            break;
        }
        mStateStack.push_back(mNextState);
        mNextState = nullptr;
        StartTopState(true);
        break;
    case kPop:
        RemoveTopState();
        mCommand = kRunning;
        if (mStateStack.empty())
        {
            NOX_LOG(1) << "GameStateManager::Update | The last state was popped; the game ends" << std::endl;
            System::Instance()->mRunning = false;
        }
        break;
    default:
        break;
    }
}

void GameStateManager::PopState()
{
    if (mNextState)
        DropScheduledState("PopState");
    mCommand = kPop;
}

void GameStateManager::Restart()
{
    NOX_LOG(0) << "GameStateManager::Restart" << std::endl;
    if (mNextState)
        DropScheduledState("Restart");
    mCommand = kRestart;
}

void GameStateManager::Draw()
{
    // Nothing to show: the frame on the screen stays until a state draws.
    if (mStateStack.empty())
        return;
    System* system = System::Instance();
    const Window* window = system->mWindow;
    // A fullscreen game in the background shows nothing, nor does a game whose window
    // another client destroyed.
    if ((window && window->mFullScreen && !window->mActive) || plat::IsWindowLost())
        return;
    GraphicsManager* graphics = system->mGraphicsManager;
    if (!graphics)
        return;

    ProfileScope drawTimer("Draw");
    {
        ProfileScope timer("StartFrame");
        CameraManager* cameras = system->mCameraManager;
        graphics->StartFrame(cameras ? cameras->GetActiveCamera() : nullptr);
    }

    for (size_t i = 0; i < mStateStack.size(); ++i)
    {
        NOX_ASSERT(mStateStack[i]);
        if (mStateStack[i])
            mStateStack[i]->Draw();
    }

    ProfileScope timer("EndFrame");
    graphics->EndFrame();
}
} // namespace nox
