// The AI service: the pool the state machines live in and the factories of the AI states,
// which the game's registration fills (one per state type).
//
// Created by System::Init after the sound manager, deleted by System::Shutdown after the
// object manager, so every machine and state has gone back by then.
#pragma once

#include "ai/AIState.h"
#include "core/Factory.h"

#include "platform/Types.h"

namespace nox
{
class ObjectAllocator;
class StateMachine;

class AIManager
{
public:
    // The machine pool: 512 machines a page, checked, no page limit.
    AIManager();
    // Deletes every state factory (and the states still in their pools), then the pool.
    ~AIManager();
    AIManager(const AIManager&) = delete;
    AIManager& operator=(const AIManager&) = delete;

    // A new machine named "Unnamed StateMachine"; null when the pool cannot allocate.
    StateMachine* MakeStateMachine();
    // Destroys the machine (its states go back to their factories) and frees its block.
    void DeleteStateMachine(StateMachine* machine);
    // A new state of that type from its factory; null (logged, assertion) without one.
    AIState* MakeAIState(u32 type);
    // Gives the state back to the factory of its type; without one it is logged, fails an
    // assertion and is not freed.
    void DeleteAIState(AIState* state);

    // By AI-state type; the manager deletes the factories.
    FactoryList<AIState> mAIStateFactories;

private:
    ObjectAllocator* mMachinePool;
};
// The System's AI manager; null (assertion) before System::Init made it or after Shutdown.
AIManager* TheAIManager();
} // namespace nox
