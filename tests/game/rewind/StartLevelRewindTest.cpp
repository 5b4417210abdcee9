// The start level under the whole engine on the scripted platform, driven by key events
// as a player would: after eight seconds of its encounter (the hero run up to an enemy,
// the enemies watching, chasing and shooting) and its falling crates, Shift+Q and Q take the
// world back to the fourth second, which equals what it was then; W resumes, and four more
// seconds bring back the eighth second's world byte for byte.
#include "core/EngineEnums.h"
#include "game/GameEnums.h"
#include "core/MemoryPool.h"
#include "game/rewind/TimeRewindManager.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "states/GameStateManager.h"
#include "support/RewindTestWorld.h"
#include "support/StartLevelWorld.h"

#include <map>
#include <string>
#include <vector>

namespace
{
class StartLevelRewindTest : public test::StartLevelWorld
{
protected:
    // Every rewound level object's complete record, by ID (objects made later are left out:
    // their IDs differ between runs; so are sound objects, whose play positions follow the
    // audio clock, which runs on while time is rewound, and objects the rewind does not
    // record, such as the fireflies, which wander by the shared random sequence).
    std::map<u32, std::vector<u8>> LevelRecords() const
    {
        std::map<u32, std::vector<u8>> records;
        nox::MemoryPool pool(1 << 16);
        for (const auto& entry : mSystem->mObjectManager->mActiveObjects)
        {
            if (entry.first > mLastLevelID || entry.second->GetArchetypeName() == "SoundObject.xml" ||
                !(entry.second->GetTypeMask() & GAME_GOT_CAN_REWIND))
                continue;
            records[entry.first] = rewindtest::WorldRecord(*entry.second, pool);
        }
        return records;
    }

    int Bullets() const
    {
        int count = 0;
        for (const auto& entry : mSystem->mObjectManager->mActiveObjects)
            count += entry.second->GetArchetypeName() == "BulletEnemyNormal.xml";
        return count;
    }

    static s32 CurrentFrame()
    {
        const RewindSnapshot* current = TimeRewindManager::Global().GetHistory().Current();
        return current ? current->mFrameIndex : -1;
    }

    u32 mLastLevelID = 0;
};
} // namespace

TEST_F(StartLevelRewindTest, PlayingBackAndResumingRepeatsTheLevel)
{
    Step();
    ASSERT_TRUE(mSystem->mStateManager->IsRunning());
    mLastLevelID = mSystem->mObjectManager->mLastObjectID;
    TimeRewindManager& rewind = TimeRewindManager::Global();
    // Close enough to the sentinel to be shot at, well before the fourth second.
    RunHeroPast(46.0f);

    std::map<u32, std::vector<u8>> at240;
    s32 frame240 = 0;
    int bulletsShot = 0;
    for (int step = 1; step <= 480; ++step)
    {
        if (step == 240)
            frame240 = rewind.GetFrameIndex();
        Step();
        if (step == 240)
            at240 = LevelRecords();
    }
    const auto at480 = LevelRecords();
    bulletsShot = Bullets();
    ASSERT_NE(at240, at480);
    ASSERT_GT(bulletsShot, 0) << "the enemies shot in the first eight seconds";

    plat::fake::PushKey(NOX_KEY_SHIFT, true);
    plat::fake::PushKey(NOX_KEY_Q, true);
    Step();
    ASSERT_TRUE(rewind.IsRewinding());
    while (CurrentFrame() - frame240 >= 6)
        Step();
    plat::fake::PushKey(NOX_KEY_Q, false);
    plat::fake::PushKey(NOX_KEY_SHIFT, false);
    Step();
    while (CurrentFrame() > frame240)
    {
        plat::fake::PushKey(NOX_KEY_Q, true);
        Step();
        plat::fake::PushKey(NOX_KEY_Q, false);
        Step();
    }
    ASSERT_EQ(frame240, CurrentFrame());
    EXPECT_EQ(at240, LevelRecords()) << "the world four seconds in";

    plat::fake::PushKey(NOX_KEY_W, true);
    Step();
    plat::fake::PushKey(NOX_KEY_W, false);
    ASSERT_FALSE(rewind.IsRewinding());
    Steps(240);
    EXPECT_EQ(at480, LevelRecords()) << "the world eight seconds in, again";
    EXPECT_EQ(bulletsShot, Bullets());
    EXPECT_TRUE(test::Caught().asserts.empty());
    for (const std::string& box : test::Caught().errorBoxes)
        ADD_FAILURE() << box;
}
