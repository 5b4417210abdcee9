// The time-rewind component: its record, its ghost look and its outline at Init.
#include "ai/AIComponent.h"
#include "core/EngineEnums.h"
#include "graphics/GraphicsComponent.h"
#include "physics/CollisionDetComponent.h"
#include "support/RewindTestWorld.h"

#include <glm/gtc/quaternion.hpp>
#include <tinyxml2.h>

#include <cmath>

namespace
{
using rewindtest::RewindWorld;

// Returns what one SaveState call writes, as a vector that can be compared byte for byte. The
// master is the object the delta is taken against and may be null; with delta false it has no
// effect on the result.
std::vector<u8> SavedBytes(TimeRewindComponent& time, const TimeRewindComponent* master, bool delta)
{
    // A fresh pool for each call, so the bytes from mBegin to mWritePos are this record and
    // nothing else. The size leaves ample room for a complete record of 22 bytes.
    nox::MemoryPool pool(256);
    time.SaveState(&pool, master, delta);
    return std::vector<u8>(pool.mBegin, pool.mWritePos);
}

// Adds nothing to RewindWorld; it gives these tests a suite name of their own.
class TimeRewindComponentTest : public RewindWorld
{
};
} // namespace

TEST_F(TimeRewindComponentTest, RecordIsTheMaskThenTheFieldsThatDiffer)
{
    TimeRewindComponent archetype;
    TimeRewindComponent time;

    // Complete record of a default component: 22 bytes, the first being the mask with its six low
    // bits set, one for each recorded field.
    const std::vector<u8> full = {0x3f, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff,
                                  0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3f};
    ASSERT_EQ(static_cast<size_t>(TimeRewindComponent::kFullRecordBytes), full.size());
    EXPECT_EQ(full, SavedBytes(time, &archetype, false));
    EXPECT_EQ(full, SavedBytes(time, nullptr, true)) << "without an archetype the record is complete";
    // The mask is written even when it is empty, so the shortest record is one byte and a reader
    // can count on finding a mask.
    EXPECT_EQ(std::vector<u8>{0x00}, SavedBytes(time, &archetype, true)) << "nothing differs";

    time.mTimeOffset = -300;
    // Mask 0x02 marks the time offset alone. -300 is 0xFFFFFED4 as 32 bits, stored low byte first
    // as d4 fe ff ff, which makes five bytes in all.
    EXPECT_EQ((std::vector<u8>{0x02, 0xd4, 0xfe, 0xff, 0xff}), SavedBytes(time, &archetype, true));

    // Moving in time and the trail timer are not recorded.
    time.mTimeOffset = 0;
    time.mMovingInTime = true;
    time.mTrailTimer = 0.05f;
    EXPECT_EQ(std::vector<u8>{0x00}, SavedBytes(time, &archetype, true));
}

TEST_F(TimeRewindComponentTest, LoadingTakesUnrecordedFieldsFromTheArchetype)
{
    // Values unlike the defaults, so a field left at its default after loading can be told from
    // one taken from here.
    TimeRewindComponent archetype;
    archetype.mLastMoved = 77;
    archetype.mSavedRimColor = nox::ColorFromRGBA(0x10203040u);
    archetype.mSavedBlendingMode = NOX_BM_SUB;
    archetype.mSavedDistortionScale = 2.5f;

    // A delta record written by hand: the mask for the time offset, then its four bytes.
    nox::MemoryPool pool(64);
    pool.Write(u8(0x02));
    pool.Write(s32(-12));
    TimeRewindComponent time;
    // Stale values that loading has to overwrite even though the record holds neither field.
    time.mGhost = true;
    time.mLastMoved = 5;
    time.LoadState(&pool, &archetype);

    // Loading must read exactly what was written. A byte too many or too few would shift whatever
    // is read next from the same pool.
    EXPECT_EQ(pool.mWritePos, pool.mReadPos);
    EXPECT_EQ(-12, time.mTimeOffset);
    EXPECT_FALSE(time.mGhost);
    EXPECT_EQ(77, time.mLastMoved);
    EXPECT_EQ(archetype.mSavedRimColor, time.mSavedRimColor);
    EXPECT_EQ(NOX_BM_SUB, time.mSavedBlendingMode);
    EXPECT_EQ(2.5f, time.mSavedDistortionScale);

    // A full record round trip restores every recorded field.
    TimeRewindComponent source;
    source.mGhost = true;
    source.mTimeOffset = -40;
    source.mLastMoved = 900;
    source.mSavedRimColor = nox::ColorFromRGBA(0x01020304u);
    source.mSavedBlendingMode = NOX_BM_ADD;
    source.mSavedDistortionScale = 9.0f;
    // A complete record has to carry these values by itself: each differs from the archetype's, so
    // a field filled from there would show up in the comparison.
    nox::MemoryPool ring(64);
    source.SaveState(&ring, &archetype, false);
    TimeRewindComponent copy;
    copy.LoadState(&ring, &archetype);
    EXPECT_EQ(SavedBytes(source, nullptr, false), SavedBytes(copy, nullptr, false));
}

TEST_F(TimeRewindComponentTest, GhostModeSavesTheLookOnceAndLeavingRestoresIt)
{
    nox::GameObject* ghost = Spawn("Ghost.xml", glm::vec3(0.0f));
    auto& time = ghost->GetComponent<TimeRewindComponent>();
    nox::GraphicsComponent* graphics = ghost->mGraphicsComponent;
    nox::PhysicsComponent* body = ghost->mPhysicsComponent;
    nox::CollisionDetComponent* collider = ghost->mCollisionDetComponent;
    auto* ai = ghost->FindComponent<nox::AIComponent>();
    ASSERT_TRUE(graphics && body && collider && ai);

    const nox::Color rim = nox::ColorFromRGBA(0x11223344u);
    graphics->SetRimColor(rim);
    graphics->SetBlendingMode(NOX_BM_SUB);
    graphics->SetDistortionScale(3.0f);
    // Put to sleep first, so that the check after leaving proves the body was woken.
    body->SetAwake(false);

    time.EnterGhostMode();
    EXPECT_TRUE(time.IsGhost());
    EXPECT_FALSE(body->IsEnabled());
    EXPECT_FALSE(collider->IsResolve());
    EXPECT_FALSE(ai->mEnabled);
    EXPECT_EQ(nox::ColorFromRGBA(0xFFFF00FFu), graphics->GetRimColor());
    EXPECT_EQ(NOX_BM_ADD, graphics->GetBlendingMode());
    // With a largest scale of 4 this is 7.5 * 5 + 1 = 38.5.
    EXPECT_EQ(30.0f / 4.0f * 5.0f + 1.0f, graphics->GetDistortionScale()) << "the largest scale is 4";
    EXPECT_EQ(graphics->mFlags & 0x01, 0x01) << "still visible";

    // A second entry keeps the values saved by the first.
    time.EnterGhostMode();
    time.mMovingInTime = true;
    time.LeaveGhostMode();
    EXPECT_FALSE(time.IsGhost());
    EXPECT_FALSE(time.mMovingInTime);
    EXPECT_TRUE(body->IsEnabled());
    EXPECT_TRUE(body->IsAwake()) << "the body is woken";
    EXPECT_EQ(2.0f * nox::PhysicsManager::kSleepThreshold, body->mSleepMotion);
    EXPECT_TRUE(collider->IsResolve());
    EXPECT_TRUE(ai->mEnabled);
    EXPECT_EQ(rim, graphics->GetRimColor());
    EXPECT_EQ(NOX_BM_SUB, graphics->GetBlendingMode());
    EXPECT_EQ(3.0f, graphics->GetDistortionScale());

    // Leaving when not a ghost changes nothing but the moving-in-time flag.
    time.mMovingInTime = true;
    // The saved rim is still 0x11223344 from the first round; a second restore would replace this
    // zero with it.
    graphics->SetRimColor(nox::ColorFromRGBA(0x0u));
    time.LeaveGhostMode();
    EXPECT_FALSE(time.mMovingInTime);
    EXPECT_EQ(nox::ColorFromRGBA(0x0u), graphics->GetRimColor());
}

TEST_F(TimeRewindComponentTest, AGhostOfNoSizeIsDistortedAsOneOfSizeOne)
{
    nox::GameObject* ghost = Spawn("Ghost.xml", glm::vec3(0.0f));
    // A largest scale of zero would be a division by zero; taking it as 1 gives 30 * 5 + 1 = 151.
    ghost->SetScale(glm::vec3(0.0f));
    auto& time = ghost->GetComponent<TimeRewindComponent>();
    time.EnterGhostMode();
    EXPECT_EQ(30.0f / 1.0f * 5.0f + 1.0f, ghost->mGraphicsComponent->GetDistortionScale());
    EXPECT_TRUE(std::isfinite(ghost->mGraphicsComponent->GetDistortionScale()));
}

TEST_F(TimeRewindComponentTest, GhostModeSkipsWhatTheObjectLacks)
{
    // An object with neither graphics nor physics, so entering and leaving must test each pointer
    // before using it.
    nox::GameObject* probe = Spawn("Probe.xml", glm::vec3(0.0f));
    auto& time = probe->GetComponent<TimeRewindComponent>();
    time.EnterGhostMode();
    EXPECT_TRUE(time.IsGhost());
    time.LeaveGhostMode();
    EXPECT_FALSE(time.IsGhost());
    EXPECT_EQ(nullptr, probe->mGraphicsComponent);
    EXPECT_EQ(nullptr, probe->mPhysicsComponent);
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(TimeRewindComponentTest, InitGivesObjectsTheStreamGunCanTakeAFaintOutline)
{
    struct Case
    {
        const char* archetype;
        u32 outlineBefore;
        u32 outlineAfter;
    };
    // The outline is set only where there was none: zero becomes a colour of low alpha (0x18 of
    // 0xFF), while one already chosen stays. The last row is an archetype that gets no outline at
    // all.
    const Case cases[] = {
        {"Wisp.xml", 0x00000000u, 0xFFFF0018u},
        {"Wisp.xml", 0x00FF0080u, 0x00FF0080u},
        {"Ghost.xml", 0x00000000u, 0x00000000u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.archetype);
        // Made without Spawn so that the outline can be set before Init, which is where it is
        // examined.
        nox::GameObject* object = objects().MakeInstance(c.archetype);
        object->mGraphicsComponent->SetOutlineColor(nox::ColorFromRGBA(c.outlineBefore));
        object->Init();
        EXPECT_EQ(nox::ColorFromRGBA(c.outlineAfter), object->mGraphicsComponent->GetOutlineColor());
    }
}

TEST_F(TimeRewindComponentTest, InstancesStartFreshAndOnlyTheArchetypeKeepsItsElement)
{
    nox::GameObject* master = objects().LoadObject("Ghost.xml", false);
    auto& archetypeTime = master->GetComponent<TimeRewindComponent>();
    // Changed before the instance is spawned, so a copied value would show as -9 instead of 0.
    archetypeTime.mTimeOffset = -9;
    nox::GameObject* ghost = Spawn("Ghost.xml", glm::vec3(0.0f));
    auto& time = ghost->GetComponent<TimeRewindComponent>();
    EXPECT_EQ(0, time.mTimeOffset) << "nothing is copied from the archetype";

    tinyxml2::XMLDocument document;
    // Belongs to the document, which frees it, though it is never inserted into the tree.
    tinyxml2::XMLElement* element = document.NewElement("Component");
    // The result tells whether the element is to be kept: true for the archetype's component,
    // false for the instance's. Neither call adds a child to it.
    EXPECT_TRUE(archetypeTime.SaveXML(element, &document, master));
    EXPECT_FALSE(time.SaveXML(element, &document, master));
    EXPECT_EQ(nullptr, element->FirstChild());
}
