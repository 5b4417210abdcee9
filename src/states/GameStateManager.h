// The stack of game states and the one state command a step carries out.
//
// Requests only record a command (change and push also build the next state at once, on
// a collection stack of its own); the next Update runs it before the top state's own
// update, so a state never changes in the middle of a step. Only the last request of a
// step counts. Draw runs once per frame over the whole stack, bottom first, between the
// renderer's frame start and end. Owned by the System: created in System::Init with the
// first state, deleted first in System::Shutdown.
//
// Every state on the stack, and the scheduled one, has exactly one collection stack in the
// collection manager, in the same order; every command keeps the two stacks in step.
//
// A state whose level cannot be loaded is never started: it is removed at once and the
// load-failure handler the game installed decides where to go instead. A state that says it
// starts empty (StartsEmptyWhenLoadFails) is started as any other, with no objects.
#pragma once

#include "core/Logger.h"
#include "objects/GameObjectCollection.h"

#include <functional>
#include <string>
#include <vector>

namespace nox
{
class GameState;

class GameStateManager
{
public:
    enum Command
    {
        kFirstFrame = 0,
        kRunning = 1,
        kRestart = 2,
        kChange = 3,
        kPush = 4,
        kPop = 5
    };

    // Takes ownership of the first state, whose collection stack is already on top;
    // nothing is loaded until the first Update.
    explicit GameStateManager(GameState* firstState);
    // Uninitialises, unloads and deletes every state, top first, then lets the managers
    // free what the states loaded.
    ~GameStateManager();
    GameStateManager(const GameStateManager&) = delete;
    GameStateManager& operator=(const GameStateManager&) = delete;

    // Once per logic step: the pending command, then the top state's update.
    void Update();
    // Once per frame: every state from the bottom up inside one renderer frame.
    void Draw();

    // Schedules a change to a new T built from `level`: at the next step every state is
    // removed and the T installed. A state scheduled earlier in the step is dropped.
    template <class T> void ChangeState(const std::string& level)
    {
        if (mNextState)
        {
            NOX_LOG(1) << "GameStateManager::ChangeState | Trying to change state but already have a new state. "
                          "Deleting old newstate..."
                       << std::endl;
            // Its collection stack stays on top for the new state.
            DeleteState(mNextState);
            mNextState = nullptr;
        }
        else
        {
            NOX_LOG(0) << "GameStateManager::ChangeState" << std::endl;
            GameObjectCollectionManager::Instance()->PushStack();
        }
        GameState* next = new T(level);
        mCommand = kChange;
        mNextState = next;
    }

    // Schedules a new T built from `level` on top of the current state.
    template <class T> void PushState(const std::string& level)
    {
        GameState* old = mNextState;
        if (!old)
            GameObjectCollectionManager::Instance()->PushStack();
        GameState* next = new T(level);
        if (old)
        {
            NOX_LOG(1) << "GameStateManager::PushState | Trying to change push state but already have a new "
                          "state. Deleting old newstate..."
                       << std::endl;
            DeleteState(old);
        }
        else
        {
            NOX_LOG(0) << "GameStateManager::PushState" << std::endl;
        }
        mNextState = next;
        mCommand = kPush;
    }

    // What the game does instead of a state whose level could not be loaded: called with
    // the level's name and the state's kind once that state is gone. It may schedule
    // another state; when it schedules none and no state is left, the game ends with exit
    // status 1. Without a handler the state below a failed push goes on, and a failed
    // change ends the game.
    using LoadFailureHandler = std::function<void(const std::string& level, int kind)>;
    void SetLoadFailureHandler(LoadFailureHandler handler) { mLoadFailureHandler = std::move(handler); }

    // Schedules the removal of the top state. Popping the last state ends the game.
    void PopState();
    // Schedules dropping every state above the bottom one and initialising it again.
    void Restart();

    // True while no command waits for the next step; the main loop draws only then.
    bool IsRunning() const { return mCommand == kRunning; }
    GameState* GetCurrentState() const { return mStateStack.empty() ? nullptr : mStateStack.back(); }

    // Index 0 is the bottom state; the last is the current one.
    std::vector<GameState*> mStateStack;
    // Built by a change or push request, installed by the next Update.
    GameState* mNextState;
    int mCommand;

private:
    // Deletes through the virtual destructor: here the templates above see GameState only
    // declared, where a delete would skip the destructor.
    static void DeleteState(GameState* state);
    void ResetFrameTiming();
    // Load, Init, then the first Update between two timing resets; a failed load goes to
    // FailTopState instead, unless the state starts empty.
    void StartTopState(bool load);
    // Removes the top state, whose load failed, and lets the handler choose what follows.
    void FailTopState();
    // Uninitialises, unloads and deletes the top state and pops its collection stack.
    void RemoveTopState();
    // Every state, top first, for a change; then the managers free the states' resources.
    void PopAllStates();
    // A pop or restart supersedes a change or push of the same step: the scheduled state
    // and its collection stack go now, before they could be taken for the current ones.
    void DropScheduledState(const char* request);

    LoadFailureHandler mLoadFailureHandler;
};
} // namespace nox
