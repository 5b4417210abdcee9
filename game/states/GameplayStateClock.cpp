// GameplayState's heads-up rewind clock.
#include "game/states/GameplayState.h"

void GameplayState::UpdateClock()
{
    // Not built yet: the clock's face and hands stay as Init spawned them (clear).
}
