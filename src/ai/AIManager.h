// The AI service: the factories of the AI states, filled by the game's registration.
//
// Created by System::Init after the sound manager, deleted by System::Shutdown.
#pragma once

#include "ai/AIState.h"
#include "core/Factory.h"

namespace nox
{
class AIManager
{
public:
    AIManager();
    ~AIManager();
    AIManager(const AIManager&) = delete;
    AIManager& operator=(const AIManager&) = delete;

    // By AI-state type; the manager deletes the factories.
    FactoryList<AIState> mAIStateFactories;
};
} // namespace nox
