/*
 * Hands the AI manager one factory per enemy state class, each keyed by its enumerator, so that a
 * state can be made from its type number.
 */
#include "game/ai/AIStateTypes.h"

#include "ai/AIManager.h"
#include "core/Logger.h"
#include "game/ai/AIEnemyIdleState.h"
#include "game/ai/AIEnemyPursuitState.h"
#include "game/ai/AIEnemyShootState.h"
#include "game/ai/AIPatrolState.h"

void RegisterEnemyAIStates()
{
    NOX_LOG(0) << "Registering AI States" << std::endl;
    nox::AIManager* manager = nox::TheAIManager();
    // Without a manager there is no factory list, so nothing is registered; only the log line
    // above is left.
    if (!manager)
        return;
    constexpr unsigned kStatesPerPage = 512;
    nox::FactoryList<nox::AIState>& list = manager->mAIStateFactories;
    nox::AddFactory(new nox::Factory<nox::AIState, AIPatrolState>(GAME_AI_PATROL, kStatesPerPage), list);
    nox::AddFactory(new nox::Factory<nox::AIState, AIEnemyPursuitState>(GAME_AI_ENEMY_PURSUIT, kStatesPerPage), list);
    nox::AddFactory(new nox::Factory<nox::AIState, AIEnemyShootState>(GAME_AI_ENEMY_SHOOT, kStatesPerPage), list);
    nox::AddFactory(new nox::Factory<nox::AIState, AIEnemyIdleState>(GAME_AI_ENEMY_IDLE, kStatesPerPage), list);
}
