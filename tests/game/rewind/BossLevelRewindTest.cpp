// The keeper's fight under the whole engine on the scripted platform, played as a player
// plays it, and its history read back: the hero runs out onto the arena floor and sends
// the keeper's charges back into it with the stream gun (charges made, taken into ghost
// mode and destroyed), through both of the keeper's phases (its record grows and shrinks
// across 256 bytes as it is hit; the barrier goes and the ball drops), then walks off the
// east edge to its death. Every step the history holds reads back byte for byte as the
// recorder wrote it, whole and object by object, in any order, and Q plays the world back
// through every one of them and brings the hero back.
#include "core/HashString.h"
#include "game/hazards/GamePlayDataComponent.h"
#include "game/rewind/TimeRewindManager.h"
#include "support/RewindTestWorld.h"
#include "support/StartLevelWorld.h"

#include "platform/fake/FakePlatform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <map>
#include <numeric>
#include <string>
#include <vector>

namespace
{
constexpr int kSecond = 60;
using RecordMap = std::map<u32, std::vector<u8>>;

class BossLevelRewindTest : public test::StartLevelWorld
{
protected:
    std::string Level() const override { return "levelboss.xml"; }

    static TimeRewindManager& Rewind() { return TimeRewindManager::Global(); }
    static RewindHistory& History() { return Rewind().GetHistory(); }

    // One step; a step of running time leaves what the recorder wrote, by its frame.
    void Play()
    {
        Step();
        if (!Rewind().IsRewinding() && !History().Empty())
            mRecorded[History().Newest().mFrameIndex] = rewindtest::RecorderRecords(Rewind());
    }

    // Holds the keys (with the left button when `button`) and plays until `done` holds, at
    // most `limit` steps, then lets go.
    template <class Done> bool HoldUntil(std::initializer_list<int> keys, bool button, Done done, int limit)
    {
        for (int key : keys)
            plat::fake::PushKey(key, true);
        if (button)
            plat::fake::PushMouseButton(0, true);
        bool reached = done();
        for (int i = 0; i < limit && !reached; ++i)
        {
            Play();
            reached = done();
        }
        for (int key : keys)
            plat::fake::PushKey(key, false);
        if (button)
            plat::fake::PushMouseButton(0, false);
        Play();
        return reached;
    }

    float Health(const char* name) const
    {
        nox::GameObject* object = Named(name);
        return object ? object->GetComponent<GamePlayDataComponent>().mHealth : 0.0f;
    }

    bool HeroOnTheFloor() const
    {
        const nox::GameObject* hero = Named("Hero");
        return hero && hero->GetPosition().z < 120.0f && std::abs(hero->GetPosition().y - 1.0f) < 1.0f;
    }

    // The records of snapshot `index` as Frame reads them back.
    static RecordMap FrameRecords(u32 index)
    {
        RecordMap records;
        if (RewindFrame* frame = History().Frame(index))
            for (const FrameRecord& record : frame->Records())
                records[record.mID] = std::vector<u8>(frame->Data(record), frame->Data(record) + record.mBytes);
        return records;
    }

    // The object's record in snapshot `index` as FindRecord hands it out (empty: none).
    static std::vector<u8> FoundRecord(u32 index, u32 id)
    {
        u32 bytes = 0;
        const u8* at = History().FindRecord(History().At(index), id, &bytes);
        return at ? std::vector<u8>(at, at + bytes) : std::vector<u8>();
    }

    const RecordMap& Recorded(u32 index) const { return mRecorded.at(History().At(index).mFrameIndex); }

    // The records without those of sound objects, whose play positions follow the audio
    // clock, which runs on while time is rewound.
    static RecordMap WithoutSounds(RecordMap records)
    {
        const u32 sound = HashString("SoundObject.xml");
        for (auto record = records.begin(); record != records.end();)
        {
            u32 archetype = 0;
            std::memcpy(&archetype, record->second.data() + 4, sizeof(archetype));
            record = archetype == sound ? records.erase(record) : std::next(record);
        }
        return records;
    }

    static s32 CurrentFrame()
    {
        const RewindSnapshot* current = History().Current();
        return current ? current->mFrameIndex : -1;
    }

    std::map<s32, RecordMap> mRecorded;
};
} // namespace

TEST_F(BossLevelRewindTest, EveryStepOfTheFightAndTheDeathReadsBackAsRecorded)
{
    Play();
    ASSERT_TRUE(Named("Keeper") && Named("Hero") && Named("KillPlane"));
    const std::size_t notReadBack = test::Count(test::LogFile(), "does not read back");
    ASSERT_TRUE(HoldUntil({NOX_KEY_W}, false, [&] { return HeroOnTheFloor(); }, 10 * kSecond));

    // The stream gun held on one charge after another until the last phase has begun: the
    // barrier is gone and the ball rolls.
    const std::size_t charges = test::Count(test::LogFile(), "TimeRewindStreamGunComponent::Update | Holding #");
    for (int attempt = 0; attempt < 60 && Health("Keeper") > 4.0f; ++attempt)
    {
        const float before = Health("Keeper");
        HoldUntil({}, true, [&] { return Health("Keeper") < before; }, 12 * kSecond);
        for (int i = 0; i < 2 * kSecond; ++i)
            Play();
    }
    ASSERT_EQ(4.0f, Health("Keeper"));
    EXPECT_GE(test::Count(test::LogFile(), "TimeRewindStreamGunComponent::Update | Holding #"), charges + 6);
    EXPECT_EQ(nullptr, Named("KillPlane")) << "the barrier went with the last phase";
    EXPECT_EQ(1, Live("KillOnTouchBall.xml"));

    // East off the arena floor: the hero falls to its death and time stands still.
    ASSERT_TRUE(HoldUntil({NOX_KEY_D}, false, [&] { return Rewind().IsRewinding(); }, 10 * kSecond));
    for (int i = 0; i < kSecond; ++i)
        Play();
    ASSERT_TRUE(Rewind().IsRewinding());
    const u32 count = History().Count();
    ASSERT_GT(count, 20u * kSecond) << "the fight is in the history";

    // Every step whole, newest to oldest as the playback walks, then jumping about so that
    // loads start from key steps, the newest and the step loaded before. Only the step of
    // the death itself was not left behind by a step of running time.
    u32 compared = 0;
    u32 longest = 0;
    auto expectStep = [&](u32 index)
    {
        const auto recorded = mRecorded.find(History().At(index).mFrameIndex);
        if (recorded == mRecorded.end())
            return true;
        ++compared;
        const bool same = recorded->second == FrameRecords(index);
        longest = std::max(longest, History().LastChain());
        EXPECT_TRUE(same) << "step " << index << " of " << count;
        return same;
    };
    for (u32 index = count; index-- > 0;)
        ASSERT_TRUE(expectStep(index));
    u32 stride = 7;
    while (std::gcd(stride, count) != 1)
        stride += 2;
    for (u32 k = 0; k < count; ++k)
        ASSERT_TRUE(expectStep((k * stride + count / 3) % count));
    EXPECT_GE(compared, 2 * (count - 2));
    EXPECT_LT(longest, History().KeyInterval());

    // Object by object: each object the step held, and none it did not hold (charges yet to
    // be fired, or gone), in the order a ghost's search asks for them.
    for (u32 index = count; index-- > 0;)
    {
        const auto recorded = mRecorded.find(History().At(index).mFrameIndex);
        if (recorded == mRecorded.end() || index % 3 != 0)
            continue;
        for (const auto& object : recorded->second)
            ASSERT_EQ(object.second, FoundRecord(index, object.first))
                << "object " << object.first << ", step " << index;
        if (index + 1 == count)
            continue;
        for (const auto& later : Recorded(index + 1))
        {
            const bool held = recorded->second.count(later.first) != 0;
            ASSERT_TRUE(held || FoundRecord(index, later.first).empty())
                << "object " << later.first << ", step " << index;
        }
    }

    // Q all the way back, Shift for full speed: the world is each step it passes as it was
    // (but for what it hears).
    plat::fake::PushKey(NOX_KEY_SHIFT, true);
    plat::fake::PushKey(NOX_KEY_Q, true);
    u32 passed = 0;
    for (int i = 0; i < 30 * kSecond && !Rewind().IsAtOldest(); ++i)
    {
        Step();
        const auto recorded = mRecorded.find(CurrentFrame());
        if (recorded == mRecorded.end())
            continue;
        ++passed;
        ASSERT_EQ(WithoutSounds(recorded->second), WithoutSounds(rewindtest::RecorderRecords(Rewind())))
            << "frame " << CurrentFrame();
    }
    plat::fake::PushKey(NOX_KEY_Q, false);
    plat::fake::PushKey(NOX_KEY_SHIFT, false);
    EXPECT_TRUE(Rewind().IsAtOldest());
    EXPECT_GT(passed, count / 8);

    // Moving plays on from there with the hero back on its feet.
    plat::fake::PushKey(NOX_KEY_W, true);
    Step();
    plat::fake::PushKey(NOX_KEY_W, false);
    Steps(kSecond);
    EXPECT_FALSE(Rewind().IsRewinding());
    ASSERT_NE(nullptr, Named("Hero"));
    EXPECT_EQ(3.0f, Health("Hero"));
    EXPECT_EQ(notReadBack, test::Count(test::LogFile(), "does not read back"));
    EXPECT_TRUE(test::Caught().asserts.empty());
    for (const std::string& box : test::Caught().errorBoxes)
        ADD_FAILURE() << box;
}
