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
#include <set>
#include <string>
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

    // Adds the shots and time explosions alive now to those seen so far.
    void CountShotsAndBursts(std::set<u32>& shots, std::set<u32>& bursts) const
    {
        for (const auto& entry : mSystem->mObjectManager->mActiveObjects)
        {
            const std::string& archetype = entry.second->GetArchetypeName();
            if (archetype == "BulletEnemyNormal.xml")
                shots.insert(entry.first);
            else if (archetype == "ExplosionTime.xml")
                bursts.insert(entry.first);
        }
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
    std::set<u32> shots;
    std::set<u32> bursts;
    for (int minute = 0; minute < kMinutes; ++minute)
    {
        for (int step = 0; step < kStepsPerMinute; ++step)
        {
            Step();
            most[minute] = std::max(most[minute], LiveObjects());
            recorded[minute] = std::max(recorded[minute], static_cast<int>(rewind.GetRewindables()->Size()));
            CountShotsAndBursts(shots, bursts);
        }
        ASSERT_NE(nullptr, Named("Hero")) << "minute " << minute;
        ASSERT_FALSE(rewind.IsRewinding());
    }
    EXPECT_GT(shots.size(), 5u * kMinutes) << "the enemies shot all along";
    // A shot bursts where it enters something solid (the hero, the ground), not on every
    // step it spends inside: a few bursts a shot, not hundreds.
    EXPECT_LE(bursts.size(), 3 * shots.size());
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
