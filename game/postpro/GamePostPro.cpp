#include "game/postpro/GamePostPro.h"

GamePostPro::GamePostPro() : mDebugView(false)
{
}

GamePostPro::~GamePostPro()
{
}

void GamePostPro::Render(float, bool)
{
}
