// The game's AI state types: the values its state factories are registered under and the
// enumerator names the archetypes' State elements use.
#pragma once

enum GAME_AISTATE_TYPES
{
    GAME_AI_ENEMY_IDLE = 0,
    GAME_AI_PATROL = 1,
    GAME_AI_ENEMY_PURSUIT = 2,
    GAME_AI_ENEMY_SHOOT = 3
};

// One factory per state class with the AI manager, 512 states a page, in the order patrol,
// pursuit, shoot, idle.
void RegisterEnemyAIStates();
