// The rewind tests' world (a gameplay state playing a level through the real step order:
// physics, trigger regions, recording and rewinding, with scripted keys and the probe
// component), working in "tests/fixtures/mechlevels", whose levels put the level
// mechanics together: a pad that opens a gate, a pushable crate, a spawner, an oscillator
// and turning platforms with riders.
#pragma once

#include "support/RewindTestWorld.h"

#include <unistd.h>

namespace mechtest
{
class MechanicsLevelWorld : public rewindtest::RewindWorld
{
protected:
    void SetUp() override
    {
        RewindWorld::SetUp();
        // Doors, spawners and switches hear their regions through the game's handlers.
        RegisterGameMessageHandlers();
        // The rewind world restores the directory it found at its teardown.
        ASSERT_EQ(0, chdir(test::SourcePath("tests/fixtures/mechlevels").c_str()));
    }
};
} // namespace mechtest
