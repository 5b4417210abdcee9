// A sky trigger blends one skybox's colour to its target over its time, once, without a
// channel passing its target, and keeps working when the skybox list is rebuilt under it or
// names no entry.
#include "game/setpieces/SkyboxManipulatorComponent.h"

#include "ai/TriggerRegionMessage.h"
#include "core/MemoryPool.h"
#include "graphics/GraphicsManager.h"
#include "support/SetPieceTestWorld.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

namespace
{
class SkyboxManipulatorTest : public settest::SetPieceTest
{
protected:
    void SetUp() override
    {
        settest::SetPieceTest::SetUp();
        nox::System::Instance()->mGraphicsManager = new nox::GraphicsManager();
        FillSkies(nox::ColorFromRGBA(0xFFFFFFFFu));
    }

    void TearDown() override
    {
        delete nox::System::Instance()->mGraphicsManager;
        nox::System::Instance()->mGraphicsManager = nullptr;
        settest::SetPieceTest::TearDown();
    }

    // Two skyboxes; the second, which the fixture blends, in `colour`.
    static void FillSkies(const nox::Color& colour)
    {
        std::vector<nox::Skybox>& skies = Skies();
        skies.clear();
        skies.shrink_to_fit();
        skies.emplace_back();
        skies.emplace_back();
        skies[0].mColor = nox::ColorFromRGBA(0x102030FFu);
        skies[1].mColor = colour;
    }

    static std::vector<nox::Skybox>& Skies() { return nox::System::Instance()->mGraphicsManager->mSkyboxes; }
    static nox::Color Sky() { return Skies()[1].mColor; }

    static void Trigger(const nox::GameObjectHandle& object)
    {
        nox::TriggerRegionMessage message("Hill", 1, 0, "Hero", 0, "SkyTint", 0);
        object->SendMessage(message);
    }
};
} // namespace

TEST_F(SkyboxManipulatorTest, TheSkyBlendsOnceToItsTargetAndHoldsIt)
{
    nox::GameObjectHandle tint = Make("SkyTint.xml");
    Step(10);
    EXPECT_EQ(nox::ColorFromRGBA(0xFFFFFFFFu), Sky()) << "nothing before the trigger";
    Trigger(tint);
    Step(30);
    Trigger(tint); // neither restarts nor speeds up the blend
    Step(30);
    EXPECT_EQ(127, Sky().r);
    EXPECT_EQ(127, Sky().g);
    EXPECT_EQ(127, Sky().b);
    EXPECT_EQ(254, Sky().a) << "two truncated halves of 255";
    // 120 steps of 1/60 s add up to a hair below two seconds (t just under 1); the next update
    // finds the blend within its last thousandth of a second and holds the target.
    Step(60);
    EXPECT_EQ(254, Sky().a);
    Step();
    EXPECT_EQ(nox::ColorFromRGBA(0x000000FFu), Sky());
    Skies()[1].mColor = nox::ColorFromRGBA(0x123456FFu);
    Step();
    EXPECT_EQ(nox::ColorFromRGBA(0x000000FFu), Sky()) << "the target is written again every step";
    EXPECT_EQ(nox::ColorFromRGBA(0x102030FFu), Skies()[0].mColor);
}

TEST_F(SkyboxManipulatorTest, ShortTimesReachTheTargetWithoutWrapping)
{
    const struct
    {
        const char* what;
        float time;
        nox::Color start;
        int stepsToTarget;
    } cases[] = {
        {"no time", 0.0f, nox::ColorFromRGBA(0x000000FFu), 1},
        // 0.03 s: the second step would blend at t = 1.11, 255 x 1.11 past a byte.
        {"a step and a bit", 0.03f, nox::ColorFromRGBA(0x00000000u), 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        FillSkies(c.start);
        nox::GameObjectHandle tint = Make("SkyTint.xml");
        SkyboxManipulatorComponent& sky = tint->GetComponent<SkyboxManipulatorComponent>();
        sky.mInterpolationTime = c.time;
        sky.mTargetColor = nox::ColorFromRGBA(0xFFFFFFFFu);
        Trigger(tint);
        for (int i = 0; i < c.stepsToTarget; ++i)
        {
            Step();
            EXPECT_GE(Sky().r, c.start.r) << "step " << i;
        }
        EXPECT_EQ(nox::ColorFromRGBA(0xFFFFFFFFu), Sky());
        Objects().DestroyObject(tint);
        Step();
    }
}

TEST_F(SkyboxManipulatorTest, TheEntryIsFoundByIndexEveryStep)
{
    // The list rebuilt under a running blend: the new entry takes the blend.
    nox::GameObjectHandle tint = Make("SkyTint.xml");
    Trigger(tint);
    Step(60);
    FillSkies(nox::ColorFromRGBA(0x00FF00FFu));
    Step();
    // t = 61/60 / 2: truncate(255 x (1 - t)) from the white taken at Init, not the new green.
    EXPECT_EQ(125, Sky().r);
    EXPECT_EQ(125, Sky().g);

    // An index that names no entry: nothing is written, nothing breaks.
    FillSkies(nox::ColorFromRGBA(0xFFFFFFFFu));
    nox::GameObjectHandle lost = Make("SkyTint.xml");
    lost->GetComponent<SkyboxManipulatorComponent>().mSkyboxIndex = 7;
    lost->GetComponent<SkyboxManipulatorComponent>().Init();
    Objects().DestroyObject(tint);
    Trigger(lost);
    Step(150);
    EXPECT_EQ(nox::ColorFromRGBA(0xFFFFFFFFu), Sky());
    EXPECT_EQ(2u, Skies().size());
    Skies().clear();
    Step();
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(SkyboxManipulatorTest, TheRecordKeepsTheBlendAndACopyStartsInactive)
{
    nox::GameObjectHandle tint = Make("SkyTint.xml");
    SkyboxManipulatorComponent& sky = tint->GetComponent<SkyboxManipulatorComponent>();
    const SkyboxManipulatorComponent* master = tint->mMaster->FindComponent<SkyboxManipulatorComponent>();
    nox::MemoryPool pool(256);
    sky.SaveState(&pool, master, true);
    EXPECT_EQ(4, pool.mWritePos - pool.mBegin) << "a u32 mask alone";
    Trigger(tint);
    Step(30);
    const float elapsed = sky.mElapsed;
    pool.mWritePos = pool.mBegin;
    sky.SaveState(&pool, master, true);
    EXPECT_EQ(4 + 1 + 4, pool.mWritePos - pool.mBegin);
    sky.Init();
    pool.mReadPos = pool.mBegin;
    sky.LoadState(&pool, master);
    EXPECT_TRUE(sky.mActive);
    EXPECT_EQ(elapsed, sky.mElapsed);

    SkyboxManipulatorComponent copy;
    copy.CopyFrom(&sky);
    EXPECT_FALSE(copy.mActive);
    EXPECT_EQ(1, copy.mSkyboxIndex);
    EXPECT_EQ(2.0f, copy.mInterpolationTime);

    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* element = document.NewElement("Component");
    sky.mTargetColor = nox::ColorFromRGBA(0x0A141EFFu);
    EXPECT_FALSE(sky.SaveXML(element, &document, tint->mMaster));
    ASSERT_NE(nullptr, element->FirstChildElement("TargetColor"));
    EXPECT_STREQ("10 20 30 255", element->FirstChildElement("TargetColor")->GetText());
    EXPECT_EQ(nullptr, element->FirstChildElement("SkyboxIndex"));
}
