// The game's start level on the scripted platform, started as the editor-enabled build's
// entry starts it, for the benchmarks that play the real level: System::Init with the
// gameplay state on "level0.xml", then the game's registrations, driven one fixed step per
// frame. Needs the game's assets in the working folder (scripts/bench.sh runs from the
// repository's root).
#pragma once

#include "core/FrameRateController.h"
#include "core/System.h"
#include "game/Registration.h"
#include "game/states/GameplayState.h"
#include "objects/GameObjectCollection.h"

#include "platform/fake/FakePlatform.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>

namespace bench
{
// False, with the benchmark skipped, when the working folder has no start level. Unsets the
// profile folder: without one the game keeps no save.
inline bool PrepareStartLevel(benchmark::State& state)
{
    if (!std::ifstream("assets/levels/level0.xml"))
    {
        state.SkipWithError("assets/levels/level0.xml not found: run from the repository's root");
        return false;
    }
    unsetenv("USERPROFILE");
    return true;
}

// The system with the gameplay state on the start level and the game's registrations, on a
// freshly reset scripted platform; the first step loads the level.
inline nox::System* StartLevel()
{
    plat::fake::Reset();
    plat::fake::SetNow(1000000000ull);
    nox::GameObjectCollectionManager::Instance()->PushStack();
    nox::System* system = nox::System::Instance();
    system->Init(new GameplayState("level0.xml"));
    RegisterGameEnums();
    RegisterGameComponents();
    RegisterGameMessageHandlers();
    RegisterAIStates();
    RegisterAudioLayeringConditions();
    return system;
}

// One frame holding exactly one fixed step.
inline void StepFrame(nox::System* system)
{
    system->mFrameRateController->Reset();
    plat::fake::AdvanceSeconds(1.5 / 60.0);
    system->GameLogicUpdate();
}
} // namespace bench
