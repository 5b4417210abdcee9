// One level of the chain under the whole engine on the scripted platform, played to its
// goal: the level's first moments pass before the test begins, and stepping stops once the
// goal's completion line (which each level names) has been logged since the level last
// started.
#pragma once

#include "states/GameStateManager.h"
#include "support/StartLevelWorld.h"
#include "support/TestSupport.h"

#include <cstddef>

namespace test
{
class LevelRouteWorld : public StartLevelWorld
{
protected:
    // The line the level's goal logs, "GameplayState::OnLevelComplete | ... completed, next ...".
    virtual const char* CompletionLine() const = 0;

    void SetUp() override
    {
        StartLevelWorld::SetUp();
        Step();
        ASSERT_TRUE(mSystem->mStateManager->IsRunning());
        mCompletedBefore = Count(LogFile(), CompletionLine());
        Steps(30);
    }

    // Steps `count` times, or until the goal is reached.
    void Steps(int count)
    {
        for (int i = 0; i < count && !Completed(); ++i)
            Step();
    }

    // The level's goal reached since the level was last started.
    bool Completed() const { return Count(LogFile(), CompletionLine()) > mCompletedBefore; }

    void Restart()
    {
        mSystem->mStateManager->Restart();
        mCompletedBefore = Count(LogFile(), CompletionLine());
        Steps(40);
    }

    nox::GameObject& Hero() const { return *Named("Hero"); }

    std::size_t mCompletedBefore = 0;
};
} // namespace test
