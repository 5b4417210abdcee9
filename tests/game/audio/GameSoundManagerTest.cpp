// Game sounds under the rewind: sound objects that record their sounds, following and
// dropping sounds while time runs, the speed of time, the resume, and sounds played
// again from their record when the history brings their objects back.
#include "game/audio/GameSoundManager.h"

#include "core/HashString.h"
#include "core/MemoryPool.h"
#include "game/audio/SoundRewindComponent.h"
#include "support/SoundTestWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
using soundtest::GameSoundTest;

// Runs the sound manager against a test world and checks both the audible channels and what is
// recorded about them. Play adds an instance to the manager's map and creates a sound object whose
// SoundRewindComponent holds the record; the two share an integer key that starts at 1, which is
// why the tests look sounds up by play order. While time runs, Step moves the channels and brings
// the records up to date; under a rewind UpdateStopped does this work and also starts sounds for
// objects that have a record but no live instance. RestoreSoundObject plays the part of the
// history by copying one object's record into a new object.
const nox::GameObjectHandle kNoObject;

// Dereferences the handle without a check, so the caller must pass a valid one. The reference
// points into the object's component, so edits such as a changed key reach the manager, and it
// must not be used once the object is gone.
SoundRewindComponent& RecordOf(const nox::GameObjectHandle& soundObject)
{
    return soundObject->GetComponent<SoundRewindComponent>();
}

// The record as the rewind history would keep it: written, then read into the component
// of a new sound object, as if the history had destroyed the object and made it again.
nox::GameObjectHandle RestoreSoundObject(const nox::GameObjectHandle& recorded)
{
    // A full record takes 33 bytes, so 256 leaves ample room.
    nox::MemoryPool pool(256);
    SoundRewindComponent& record = RecordOf(recorded);
    // With no archetype and the last argument false, all fields are written, so the load below
    // needs no archetype to fill gaps.
    record.SaveState(&pool, nullptr, false);
    nox::GameObjectHandle restored = nox::System::Instance()->mObjectManager->MakeInstanceAt(
        "SoundObject.xml", recorded->mPosition, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // The recorded object is left alive, so for now two objects carry the same key. Callers have
    // to discard the first or change the key of the copy before they expect a replay.
    RecordOf(restored).LoadState(&pool, nullptr);
    return restored;
}
} // namespace

TEST_F(GameSoundTest, EverySoundGetsAnObjectRecordingIt)
{
    // The game's own archetype, recorded by the rewind.
    mFolder.Write("/assets/objects/SoundObject.xml", test::ReadText(test::SourcePath("assets/objects/SoundObject.xml")));
    const nox::GameObjectHandle walker = Make("Walker.xml", glm::vec3(3.0f, 0.0f, -2.0f));
    // The two calls differ in their flags: the fourth argument starts a sound paused, the fifth
    // keeps its channel in the record.
    const plat::ChannelHandle kept = mSounds->Play("Loop.xml", walker, 1.0f, false, true, 0);
    const plat::ChannelHandle unkept = mSounds->Play("Once.xml", kNoObject, 0.5f, true, false, 0);

    const nox::GameObjectHandle first = SoundObjectOf(1);
    const nox::GameObjectHandle second = SoundObjectOf(2);
    ASSERT_TRUE(first.IsValid());
    ASSERT_TRUE(second.IsValid());
    EXPECT_TRUE(first->GetTypeMask() & GAME_GOT_CAN_REWIND);
    const SoundRewindComponent& a = RecordOf(first);
    EXPECT_EQ(HashString("Loop.xml"), a.mNameHash);
    EXPECT_EQ(1, a.mKey);
    EXPECT_EQ(1.0f, a.mVolume);
    EXPECT_EQ(walker.GetID(), a.mAttachedID);
    EXPECT_EQ(walker.GetID(), a.mAttached.GetID());
    EXPECT_EQ(kept, a.mChannel) << "kept channels are recorded for reuse";
    EXPECT_EQ(glm::vec3(3.0f, 0.0f, -2.0f), first->mPosition) << "the object starts on the one it follows";
    plat::AudioVector at = {0.0f, 0.0f, 0.0f};
    Audio().Get3DAttributes(kept, &at, nullptr);
    EXPECT_EQ(3.0f, at.x);
    EXPECT_EQ(-2.0f, at.z);

    const SoundRewindComponent& b = RecordOf(second);
    EXPECT_EQ(2, b.mKey);
    EXPECT_EQ(0.5f, b.mVolume);
    // A sound attached to nothing records ID 0, and a channel that is not kept is recorded as 0
    // too.
    EXPECT_EQ(0u, b.mAttachedID);
    EXPECT_EQ(0u, b.mChannel);
    EXPECT_TRUE(Paused(unkept));
    EXPECT_FALSE(Paused(kept));
    // The base frequency is what the speed of time is multiplied with, so it has to be the
    // channel's unscaled rate.
    EXPECT_EQ(static_cast<float>(soundtest::kRate), mSounds->GetInstances().at(1)->mBaseFrequency);
}

TEST_F(GameSoundTest, KeysStartAgainAtOneWhenTheStateInitialises)
{
    mSounds->Play("Once.xml", kNoObject, 1.0f, false, false, 0);
    mSounds->Play("Once.xml", kNoObject, 1.0f, false, false, 0);
    mSounds->Clear();
    mSounds->Init();
    // Two sounds used keys 1 and 2 before, so without the restart this one would get key 3.
    mSounds->Play("Once.xml", kNoObject, 1.0f, false, false, 0);
    ASSERT_EQ(1u, mSounds->GetInstances().size());
    EXPECT_EQ(1, mSounds->GetInstances().begin()->first);
    EXPECT_EQ(1u, mSoundObjects->Size()) << "Clear discarded the earlier sound objects";
}

TEST_F(GameSoundTest, RunningSoundsRecordTheirPositionAndFollowTheirObject)
{
    const nox::GameObjectHandle walker = Make("Walker.xml");
    const plat::ChannelHandle channel = mSounds->Play("Loop.xml", walker, 1.0f, false, false, 0);
    const nox::GameObjectHandle soundObject = SoundObjectOf(1);
    Step(3);
    // A step advances a channel at normal speed by 125 ms, so three steps give 375.
    EXPECT_EQ(375u, RecordOf(soundObject).mPosition);

    // Both positions are set by hand because the velocity comes from their difference: 0.5 units
    // times 60 steps a second is 30.
    walker->mPrevPosition = glm::vec3(0.0f);
    walker->mPosition = glm::vec3(0.5f, 0.0f, 0.0f);
    Step();
    EXPECT_EQ(walker->mPosition, soundObject->mPosition);
    plat::AudioVector position = {0.0f, 0.0f, 0.0f};
    plat::AudioVector velocity = {0.0f, 0.0f, 0.0f};
    Audio().Get3DAttributes(channel, &position, &velocity);
    EXPECT_EQ(0.5f, position.x);
    EXPECT_FLOAT_EQ(30.0f, velocity.x) << "half a unit in one step of 1/60 s";
}

TEST_F(GameSoundTest, SoundsEndWithTheirChannelOrTheObjectTheyLoopOn)
{
    const nox::GameObjectHandle loopHolder = Make("Walker.xml", glm::vec3(1.0f, 0.0f, 0.0f));
    const nox::GameObjectHandle onceHolder = Make("Walker.xml", glm::vec3(2.0f, 0.0f, 0.0f));
    const plat::ChannelHandle ended = mSounds->Play("Once.xml", kNoObject, 1.0f, false, false, 0);
    const plat::ChannelHandle looping = mSounds->Play("Loop.xml", loopHolder, 1.0f, false, false, 0);
    const plat::ChannelHandle oneShot = mSounds->Play("Once.xml", onceHolder, 1.0f, false, false, 0);
    // From 900 ms the next step would reach 1025, so this clip runs out within it, while the other
    // one-shot starts at 0 and survives.
    Audio().SetPosition(ended, 900);
    // The handle is fetched before the step, because key 1 leaves the map during it.
    const nox::GameObjectHandle endedObject = SoundObjectOf(1);

    Objects().DestroyObject(loopHolder);
    Objects().DestroyObject(onceHolder);
    Step();
    EXPECT_FALSE(endedObject.IsValid()) << "an ended sound takes its object with it";
    EXPECT_EQ(0u, mSounds->GetInstances().count(1));
    EXPECT_FALSE(Playing(looping)) << "a looping sound stops with the object it follows";
    EXPECT_EQ(0u, mSounds->GetInstances().count(2));
    EXPECT_TRUE(Playing(oneShot)) << "a one-shot sound plays on where it was";
    plat::AudioVector position = {0.0f, 0.0f, 0.0f};
    // Starting from 9 shows that the zero read below was really written by the call.
    plat::AudioVector velocity = {9.0f, 9.0f, 9.0f};
    Audio().Get3DAttributes(oneShot, &position, &velocity);
    EXPECT_EQ(2.0f, position.x);
    EXPECT_EQ(0.0f, velocity.x);
    // Only the object of the surviving one-shot is left.
    EXPECT_EQ(1u, mSoundObjects->Size());
}

TEST_F(GameSoundTest, APausedAndMutedSoundStaysAsItIs)
{
    const plat::ChannelHandle channel = mSounds->Play("Loop.xml", kNoObject, 1.0f, false, false, 0);
    Step(2);
    Audio().SetPaused(channel, true);
    Audio().SetMute(channel, true);
    // The channel moves to 600 after two steps recorded 2 x 125 = 250, so a copy made in the
    // paused steps would show up as 600.
    Audio().SetPosition(channel, 600);
    Step(3);
    EXPECT_EQ(250u, mSounds->GetInstances().at(1)->mPosition) << "nothing is copied while paused and muted";
    EXPECT_EQ(1u, mSounds->GetInstances().size());
}

TEST_F(GameSoundTest, TheSpeedOfTimeDrivesEverySound)
{
    const plat::ChannelHandle a = mSounds->Play("Loop.xml", kNoObject, 1.0f, false, false, 0);
    const plat::ChannelHandle b = mSounds->Play("Once.xml", kNoObject, 1.0f, false, false, 0);
    // Speed 0 pauses the channels instead of setting their frequency to 0; a later nonzero speed
    // unpauses them and sets base frequency times speed.
    mSounds->SetSpeed(0);
    for (plat::ChannelHandle channel : {a, b})
    {
        EXPECT_TRUE(Paused(channel));
        EXPECT_EQ(static_cast<float>(soundtest::kRate), Frequency(channel)) << "frequencies stay";
    }
    mSounds->SetSpeed(2);
    for (plat::ChannelHandle channel : {a, b})
    {
        EXPECT_FALSE(Paused(channel));
        EXPECT_EQ(2.0f * soundtest::kRate, Frequency(channel));
    }
    // A negative speed gives a negative frequency, which plays the channel backwards.
    mSounds->SetSpeed(-3);
    EXPECT_EQ(-3.0f * soundtest::kRate, Frequency(a));
    EXPECT_EQ(-3, mSounds->GetSpeed());
}

TEST_F(GameSoundTest, ResumingTimeStopsLoopingWorldSoundsButKeepsMusicAndTheLevelGoal)
{
    const struct
    {
        const char* name;
        bool keeps;
    } cases[] = {{"Footstep.xml", false}, {"BGM_Theme.xml", true}, {"LevelGoalSFX.xml", true}, {"Once.xml", true}};
    std::vector<plat::ChannelHandle> channels;
    for (const auto& c : cases)
        channels.push_back(mSounds->Play(c.name, kNoObject, 1.0f, false, false, 0));
    mSounds->SetSpeed(-4);
    mSounds->ResumeNormalSpeed();
    Step();
    for (size_t i = 0; i < channels.size(); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(cases[i].keeps, Playing(channels[i]));
        // Keys follow the order of the Play calls, so case i has key i + 1.
        EXPECT_EQ(cases[i].keeps, mSounds->GetInstances().count(static_cast<int>(i) + 1) == 1);
        if (cases[i].keeps)
        {
            EXPECT_EQ(static_cast<float>(soundtest::kRate), Frequency(channels[i]));
            EXPECT_FALSE(Paused(channels[i]));
        }
    }
    EXPECT_EQ(1, mSounds->GetSpeed());
}

TEST_F(GameSoundTest, ARestoredSoundObjectPlaysAgainFromItsRecordedMillisecond)
{
    const nox::GameObjectHandle walker = Make("Walker.xml", glm::vec3(4.0f, 0.0f, 0.0f));
    mSounds->Play("Loop.xml", walker, 1.0f, false, false, 0);
    Step(6); // 750 ms
    const nox::GameObjectHandle recorded = SoundObjectOf(1);
    const nox::GameObjectHandle restored = RestoreSoundObject(recorded);

    // The rewind starts: the history removes the object that is there now...
    mSounds->SetSpeed(0);
    Objects().DiscardObject(recorded);
    // The restored object already exists with key 1, yet this call at speed 0 only drops the old
    // sound; the replay comes with the call at speed -3.
    mSounds->UpdateStopped();
    EXPECT_TRUE(mSounds->GetInstances().empty()) << "its sound stopped with it";

    // ...and plays backwards at three times the speed of time.
    mSounds->SetSpeed(-3);
    mSounds->UpdateStopped();
    ASSERT_EQ(1u, mSounds->GetInstances().count(1)) << "replayed under its recorded key";
    const SoundInstance& replayed = *mSounds->GetInstances().at(1);
    EXPECT_EQ(restored.GetID(), replayed.mSoundObjectID);
    EXPECT_EQ(750u, Position(replayed.mChannel));
    EXPECT_EQ(-3.0f * soundtest::kRate, Frequency(replayed.mChannel));
    EXPECT_FALSE(Paused(replayed.mChannel));
    EXPECT_EQ(walker.GetID(), replayed.mAttachedID);

    // Only the audio moves here, without a full step: 750 - 3 x 125 = 375.
    nox::System::Instance()->mSoundManager->Update(soundtest::kStep);
    EXPECT_EQ(375u, Position(replayed.mChannel)) << "backwards, three times as fast";
    mSounds->UpdateStopped();
    // UpdateStopped also copies the channel's position back, so the record follows the sound
    // backwards.
    EXPECT_EQ(375u, RecordOf(restored).mPosition);
    EXPECT_EQ(1u, mSounds->GetInstances().size()) << "a live sound is not played twice";
}

TEST_F(GameSoundTest, TimeOrbSoundsAndUnknownNamesAreNotPlayedAgain)
{
    mSounds->Play("TimeOrbSFX.xml", kNoObject, 1.0f, false, false, 0);
    mSounds->Play("Once.xml", kNoObject, 1.0f, false, false, 0);
    const nox::GameObjectHandle orb = RestoreSoundObject(SoundObjectOf(1));
    const nox::GameObjectHandle unknown = RestoreSoundObject(SoundObjectOf(2));
    RecordOf(unknown).mNameHash = HashString("NeverPlayed.xml");
    // The original sounds still play under keys 1 and 2, so the copies need unused keys; otherwise
    // they would count as live and no replay would be tried.
    RecordOf(orb).mKey = 11;
    RecordOf(unknown).mKey = 12;

    const std::string line = "GameSoundManager::ReplaySound : Sound Name not found! NameHash: " +
                             std::to_string(HashString("NeverPlayed.xml"));
    mSounds->UpdateStopped();
    EXPECT_EQ(0u, mSounds->GetInstances().count(11)) << "the time orb stays silent";
    EXPECT_EQ(0u, mSounds->GetInstances().count(12));
    EXPECT_EQ(1u, test::Count(test::LogFile(), line));
    mSounds->UpdateStopped();
    EXPECT_EQ(2u, test::Count(test::LogFile(), line)) << "tried again at the next rewinding step";
    // Refusing to replay a sound does not remove its object.
    EXPECT_TRUE(orb.IsValid());
}

TEST_F(GameSoundTest, TheRecordHoldsEveryFieldInItsOrder)
{
    const nox::GameObjectHandle walker = Make("Walker.xml");
    const plat::ChannelHandle channel = mSounds->Play("Loop.xml", walker, 0.5f, false, true, 0);
    Step(2);
    const nox::GameObjectHandle soundObject = SoundObjectOf(1);
    SoundRewindComponent& record = RecordOf(soundObject);

    nox::MemoryPool pool(128);
    record.SaveState(&pool, nullptr, false);
    const u32 name = HashString("Loop.xml");
    const s32 key = 1;
    const u32 position = 250;
    const float volume = 0.5f;
    // The attached handle takes eight bytes, its ID followed by a zero word.
    const u32 handle[2] = {walker.GetID(), 0};
    const u32 attachedID = walker.GetID();
    const u32 channelField = channel;
    // The record opens with a mask byte, one bit per field in writing order; seven fields set give
    // 0x7F.
    std::vector<u8> expected = {0x7F};
    auto append = [&expected](const void* data, size_t size) {
        const u8* bytes = static_cast<const u8*>(data);
        expected.insert(expected.end(), bytes, bytes + size);
    };
    append(&name, 4);
    append(&key, 4);
    append(&position, 4);
    append(&volume, 4);
    append(handle, 8);
    append(&attachedID, 4);
    append(&channelField, 4);
    // The size is asserted first so that the comparison covers exactly the bytes written: 1 + 4 x
    // 4 + 8 + 4 + 4 = 33.
    ASSERT_EQ(expected.size(), static_cast<size_t>(pool.mWritePos - pool.mBegin));
    EXPECT_EQ(0, std::memcmp(expected.data(), pool.mBegin, expected.size()));

    // Against the archetype's component only what differs is written, and what is not
    // written comes back from the archetype's component.
    SoundRewindComponent archetype;
    // Everything but the position is copied, so the position alone differs once it is set to 999.
    archetype.mNameHash = record.mNameHash;
    archetype.mKey = record.mKey;
    archetype.mVolume = record.mVolume;
    archetype.mAttached = record.mAttached;
    archetype.mAttachedID = record.mAttachedID;
    archetype.mChannel = record.mChannel;
    record.mPosition = 999;
    nox::MemoryPool delta(128);
    record.SaveState(&delta, &archetype, true);
    ASSERT_EQ(5, delta.mWritePos - delta.mBegin);
    // Position is the third field, hence bit 2 and mask 0x04; with its four bytes the record is
    // five long.
    EXPECT_EQ(0x04, delta.mBegin[0]);
    SoundRewindComponent loaded;
    loaded.LoadState(&delta, &archetype);
    EXPECT_EQ(name, loaded.mNameHash);
    EXPECT_EQ(key, loaded.mKey);
    EXPECT_EQ(999u, loaded.mPosition);
    EXPECT_EQ(volume, loaded.mVolume);
    EXPECT_EQ(attachedID, loaded.mAttached.GetID());
    EXPECT_EQ(attachedID, loaded.mAttachedID);
    EXPECT_EQ(channelField, loaded.mChannel);

    nox::MemoryPool empty(16);
    // Compared with itself, the component has no differing field.
    loaded.SaveState(&empty, &loaded, true);
    EXPECT_EQ(1, empty.mWritePos - empty.mBegin) << "nothing differs: the mask alone";
    EXPECT_EQ(0, empty.mBegin[0]);
}
