/*
 * Takes a stack of game states through their life: the first Update loads and initialises the top
 * state, later ones update it, and a pop uninitialises, unloads and deletes it. mCommand links
 * requests to work, as PopState only sets it and the next Update acts on it. Draw does not look at
 * the command and shows the whole stack, while only the last entry is updated.
 */
#include "objects/GameStateManager.h"

#include "core/Assert.h"
#include "core/FrameRateController.h"
#include "core/Logger.h"
#include "core/System.h"
#include "core/Window.h"
#include "graphics/CameraManager.h"
#include "graphics/GraphicsManager.h"
#include "nox/Config.h"
#include "objects/GameState.h"

namespace nox
{
GameStateManager::GameStateManager(GameState* firstState) : mNextState(nullptr), mCommand(kFirstFrame)
{
    mStateStack.push_back(firstState);
}

GameStateManager::~GameStateManager()
{
    NOX_LOG(1) << "GameStateManager::~GameStateManager" << std::endl;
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
        mStateStack.pop_back();
    }
    // A scheduled state that was never installed goes with the manager.
    delete mNextState;
    mNextState = nullptr;

    NOX_LOG(1) << "GameStateManager::~GameStateManager | Calling managers' ChangeState()" << std::endl;
    // Comes after the stack is empty, so no game state is left when the graphics manager changes
    // state.
    if (GraphicsManager* graphics = System::Instance()->mGraphicsManager)
        graphics->ChangeState();
    NOX_LOG(1) << "GameStateManager::~GameStateManager | Done calling managers' ChangeState()" << std::endl;
}

void GameStateManager::ResetFrameTiming()
{
    if (FrameRateController* frc = System::Instance()->mFrameRateController)
        frc->Reset();
}

void GameStateManager::RemoveTopState()
{
    // The state stays on the stack during UnInit and Unload, so GetCurrentState still returns it
    // to code they run.
    GameState* state = mStateStack.back();
    NOX_ASSERT(state);
    if (state)
    {
        state->UnInit();
        state->Unload();
        delete state;
    }
    mStateStack.pop_back();
}

void GameStateManager::Update()
{
    GameState* currState = GetCurrentState();
    if (!currState)
    {
        NOX_ASSERT(currState);
        return;
    }

    switch (mCommand)
    {
    case kFirstFrame:
        currState->Load();
        currState->Init();
        // Set before the first update, so a PopState made inside that update is kept and carried
        // out in the next step.
        mCommand = kRunning;
        ResetFrameTiming();
        currState->Update();
        ResetFrameTiming();
        break;
    case kRunning:
        currState->Update();
        break;
    case kPop:
        // A pop takes the whole step: the state below is updated in the next one. Popping the only
        // state empties the stack, and the next Update then stops at its assertion.
        RemoveTopState();
        mCommand = kRunning;
        break;
    default:
        break;
    }
}

void GameStateManager::PopState()
{
    // Only recorded, because the caller may be the top state's own Update, and deleting the state
    // there would destroy an object whose method is still running.
    mCommand = kPop;
}

void GameStateManager::Draw()
{
    System* system = System::Instance();
    const Window* window = system->mWindow;
    // A fullscreen game in the background shows nothing.
    if (window && window->mFullScreen && !window->mActive)
        return;
    // Both early returns come before StartFrame, so each started frame reaches its EndFrame.
    GraphicsManager* graphics = system->mGraphicsManager;
    if (!graphics)
        return;

#if NOX_EDITOR
    FrameRateController* frc = system->mFrameRateController;
    if (frc)
    {
        frc->StartTimer("Draw");
        frc->StartTimer("StartFrame");
    }
#endif
    CameraManager* cameras = system->mCameraManager;
    graphics->StartFrame(cameras ? cameras->GetActiveCamera() : nullptr);
#if NOX_EDITOR
    if (frc)
        frc->StopTimer("StartFrame");
#endif

    for (size_t i = 0; i < mStateStack.size(); ++i)
    {
        NOX_ASSERT(mStateStack[i]);
        if (mStateStack[i])
            mStateStack[i]->Draw();
    }

#if NOX_EDITOR
    if (frc)
        frc->StartTimer("EndFrame");
#endif
    graphics->EndFrame();
#if NOX_EDITOR
    if (frc)
    {
        frc->StopTimer("EndFrame");
        frc->StopTimer("Draw");
    }
#endif
}
} // namespace nox
