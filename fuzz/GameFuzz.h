// The engine with the game's own types registered (components, AI states, menu buttons),
// for the fuzz targets whose files name them, and the steps of a running state.
#pragma once

#include "FuzzWorld.h"

#include "core/FrameRateController.h"
#include "game/Registration.h"

#include "platform/fake/FakePlatform.h"

#include <initializer_list>

namespace fuzz
{
inline void StartGame(std::initializer_list<const char*> assetFolders)
{
    plat::fake::SetNow(1000000000ull);
    StartEngine(assetFolders);
    RegisterGameEnums();
    RegisterGameComponents();
    RegisterGameMessageHandlers();
    RegisterAIStates();
    RegisterGameButtons();
    RegisterAudioLayeringConditions();
}

// Runs `steps` fixed steps of the top state as the game's loop does, the frame drawn too.
inline void Steps(int steps)
{
    nox::System* system = nox::System::Instance();
    for (int i = 0; i < steps; ++i)
    {
        system->mFrameRateController->Reset();
        plat::fake::AdvanceSeconds(1.5 / 60.0);
        system->GameLogicUpdate();
    }
}
} // namespace fuzz
