// The stack of game states and the one state command a step carries out.
//
// Requests only record a command; the next Update runs it before the top state's own
// update, so a state never changes in the middle of a step. Draw runs once per frame over
// the whole stack, bottom first, between the renderer's frame start and end. Owned by the
// System: created in System::Init with the first state, deleted first in System::Shutdown.
#pragma once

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

    // Takes ownership of the first state; nothing is loaded until the first Update.
    explicit GameStateManager(GameState* firstState);
    // Uninitialises, unloads and deletes every state, top first.
    ~GameStateManager();
    GameStateManager(const GameStateManager&) = delete;
    GameStateManager& operator=(const GameStateManager&) = delete;

    // Once per logic step: the pending command, then the top state's update.
    void Update();
    // Once per frame: every state from the bottom up inside one renderer frame.
    void Draw();
    void PopState();

    // True while no command waits for the next step; the main loop draws only then.
    bool IsRunning() const { return mCommand == kRunning; }
    GameState* GetCurrentState() const { return mStateStack.empty() ? nullptr : mStateStack.back(); }

    // Index 0 is the bottom state; the last is the current one.
    std::vector<GameState*> mStateStack;
    // Built by a change or push request, installed by the next Update.
    GameState* mNextState;
    int mCommand;

private:
    void ResetFrameTiming();
    // Uninitialises, unloads and deletes the top state.
    void RemoveTopState();
};
} // namespace nox
