// Twenty minutes of the start level under the whole engine on the scripted platform, the
// hero standing within the enemies' reach so that they shoot all along (it is given the
// health to outlast them): enemy shots expire, so the number of live objects, and of the
// records the rewind writes every step, stays what it was in the first minutes, the history
// keeps its full length, and Shift+Q reaches back to its oldest step. The sanitizer build,
// many times slower, plays four minutes: a minute more than the history holds.
#include "game/hazards/GamePlayDataComponent.h"
#include "game/rewind/TimeRewindManager.h"
#include "objects/GameObject.h"
#include "objects/GameObjectCollection.h"
#include "objects/GameObjectManager.h"
#include "support/StartLevelWorld.h"

#include <algorithm>
#include <vector>

namespace
{
class StartLevelLongRunTest : public test::StartLevelWorld
{
protected:
    int LiveObjects() const
    {
        int live = 0;
        for (const auto& entry : mSystem->mObjectManager->mActiveObjects)
            live += !entry.second->mDestroyPending;
        return live;
    }

    int Shots() const
    {
        int shots = 0;
        for (const auto& entry : mSystem->mObjectManager->mActiveObjects)
            shots += entry.second->GetArchetypeName() == "BulletEnemyNormal.xml";
        return shots;
    }
};
} // namespace

TEST_F(StartLevelLongRunTest, TwentyMinutesUnderFireKeepTheWorldBoundedAndTheWholeHistoryWithinReach)
{
#if defined(__SANITIZE_ADDRESS__)
    constexpr int kMinutes = 4;
#else
    constexpr int kMinutes = 20;
#endif
    constexpr int kStepsPerMinute = 60 * 60;
    Step();
    TimeRewindManager& rewind = TimeRewindManager::Global();
    nox::GameObject* hero = Named("Hero");
    ASSERT_NE(nullptr, hero);
    hero->GetComponent<GamePlayDataComponent>().mHealth = 1.0e9f;
    // Beside the sentinel, within its sight and its shot.
    RunHeroPast(46.0f);

    std::vector<int> most(kMinutes, 0);
    std::vector<int> recorded(kMinutes, 0);
    int shotsSeen = 0;
    for (int minute = 0; minute < kMinutes; ++minute)
    {
        for (int step = 0; step < kStepsPerMinute; ++step)
        {
            Step();
            most[minute] = std::max(most[minute], LiveObjects());
            recorded[minute] = std::max(recorded[minute], static_cast<int>(rewind.GetRewindables()->Size()));
            if (step % 60 == 0)
                shotsSeen += Shots();
        }
        ASSERT_NE(nullptr, Named("Hero")) << "minute " << minute;
        ASSERT_FALSE(rewind.IsRewinding());
    }
    EXPECT_GT(shotsSeen, 5 * kMinutes) << "the enemies shot all along";
    // The first quarter of the run against its second half, most in a minute.
    const auto early = [](const std::vector<int>& perMinute) {
        return *std::max_element(perMinute.begin(), perMinute.begin() + kMinutes / 4);
    };
    const auto late = [](const std::vector<int>& perMinute) {
        return *std::max_element(perMinute.begin() + kMinutes / 2, perMinute.end());
    };
    EXPECT_LE(late(most), early(most)) << "live objects";
    EXPECT_LE(late(recorded), early(recorded)) << "rewound objects";
    ASSERT_EQ(TimeRewindManager::kHistoryLimit, rewind.GetHistory().Count()) << "the pool holds the whole history";

    // Shift+Q all the way back: every step of the history is played back.
    plat::fake::PushKey(NOX_KEY_SHIFT, true);
    plat::fake::PushKey(NOX_KEY_Q, true);
    Step();
    ASSERT_TRUE(rewind.IsRewinding());
    const s32 newest = rewind.GetHistory().Newest().mFrameIndex;
    int steps = 0;
    for (; !rewind.IsAtOldest() && steps < static_cast<int>(TimeRewindManager::kHistoryLimit); ++steps)
        Step();
    plat::fake::PushKey(NOX_KEY_Q, false);
    plat::fake::PushKey(NOX_KEY_SHIFT, false);
    ASSERT_TRUE(rewind.IsAtOldest());
    const RewindSnapshot* current = rewind.GetHistory().Current();
    ASSERT_NE(nullptr, current);
    EXPECT_EQ(rewind.GetHistory().Oldest().mFrameIndex, current->mFrameIndex);
    EXPECT_EQ(static_cast<s32>(TimeRewindManager::kHistoryLimit) - 1, newest - current->mFrameIndex)
        << "Q went back over the whole history";
}
