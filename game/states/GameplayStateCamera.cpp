// GameplayState's camera, which follows the hero.
#include "game/states/GameplayState.h"

void GameplayState::UpdateCamera()
{
    mCamera.Update();
}
