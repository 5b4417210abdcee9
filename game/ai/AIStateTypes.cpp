#include "game/ai/AIStateTypes.h"

#include "ai/AIManager.h"
#include "core/Assert.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "game/ai/AIEnemyIdleState.h"
#include "game/ai/AIEnemyPursuitState.h"
#include "game/ai/AIEnemyShootState.h"
#include "game/ai/AIPatrolState.h"

void RegisterAIStateTypeNames()
{
    nox::StringToEnum* table = nox::System::Instance()->mStringToEnum;
    NOX_ASSERT(table);
    if (!table)
        return;
    static const char* const names[] = {"GAME_AISTATE_TYPES", "GAME_AI_ENEMY_IDLE",    "GAME_AI_PATROL",
                                        "GAME_AI_ENEMY_PURSUIT", "GAME_AI_ENEMY_SHOOT", nullptr};
    static const s32 values[] = {GAME_AI_ENEMY_IDLE, GAME_AI_PATROL, GAME_AI_ENEMY_PURSUIT, GAME_AI_ENEMY_SHOOT};
    table->AddEnum(names, values);
}

void RegisterEnemyAIStates()
{
    nox::AIManager* manager = nox::TheAIManager();
    if (!manager)
        return;
    constexpr unsigned kStatesPerPage = 512;
    nox::FactoryList<nox::AIState>& list = manager->mAIStateFactories;
    nox::AddFactory(new nox::Factory<nox::AIState, AIEnemyIdleState>(GAME_AI_ENEMY_IDLE, kStatesPerPage), list);
    nox::AddFactory(new nox::Factory<nox::AIState, AIPatrolState>(GAME_AI_PATROL, kStatesPerPage), list);
    nox::AddFactory(new nox::Factory<nox::AIState, AIEnemyPursuitState>(GAME_AI_ENEMY_PURSUIT, kStatesPerPage), list);
    nox::AddFactory(new nox::Factory<nox::AIState, AIEnemyShootState>(GAME_AI_ENEMY_SHOOT, kStatesPerPage), list);
}
