// A life time runs out after its seconds at 60 steps a second, only while active, and the
// rewind record brings back the life an object had.
#include "game/spawning/LifeTimeComponent.h"

#include "core/MemoryPool.h"
#include "support/MechanicsTestWorld.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

namespace
{
using LifeTimeTest = mechtest::MechanicsTest;
} // namespace

// Checks that a life counts down in world steps and destroys its object at the end, and that its
// settings and rewind record survive a round trip. The tests share the Lifer archetype, whose life
// is half a second, or 30 steps. Expiry is checked at 29 and 31 steps, leaving one step either way
// for float rounding. A life that starts at zero or below never expires.
TEST_F(LifeTimeTest, TheObjectGoesWhenItsLifeRunsOutAndOnlyWhileActive)
{
    const struct
    {
        const char* what;
        float life;
        bool active;
        int aliveAfter; // steps after which the object still lives
        int goneAfter;  // steps after which it is gone (0: never within 200)
    } cases[] = {
        {"0.5 s", 0.5f, true, 29, 31},
        {"no life", 0.0f, true, 200, 0},
        {"a negative life", -1.0f, true, 200, 0},
        {"inactive", 0.5f, false, 200, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        nox::GameObjectHandle lifer = Make("Lifer.xml");
        LifeTimeComponent& life = lifer->GetComponent<LifeTimeComponent>();
        life.mLifeTime = c.life;
        life.mActive = c.active;
        Step(c.aliveAfter);
        EXPECT_TRUE(lifer.IsValid());
        // Zero marks a life that does not run out. Such an object is destroyed by hand, so that it
        // does not live on into the next case.
        if (c.goneAfter)
        {
            Step(c.goneAfter - c.aliveAfter);
            EXPECT_FALSE(lifer.IsValid());
        }
        else
        {
            Objects().DestroyObject(lifer);
            Step();
        }
    }
}

TEST_F(LifeTimeTest, APausedLifeGoesOnFromWhereItStopped)
{
    nox::GameObjectHandle lifer = Make("Lifer.xml");
    LifeTimeComponent& life = lifer->GetComponent<LifeTimeComponent>();
    Step(20);
    life.SetActive(false);
    // Far more steps than the life has left, so the object survives only if an inactive life does
    // not count down.
    Step(100);
    EXPECT_TRUE(lifer.IsValid());
    life.SetActive(true);
    // 20 steps before the pause and 9 after make 29 active ones, one short of the 30; the next two
    // take it past the end.
    Step(9);
    EXPECT_TRUE(lifer.IsValid());
    Step(2);
    EXPECT_FALSE(lifer.IsValid());
}

TEST_F(LifeTimeTest, TheRecordBringsBackTheLifeAndTheSwitch)
{
    nox::GameObjectHandle lifer = Make("Lifer.xml");
    LifeTimeComponent& life = lifer->GetComponent<LifeTimeComponent>();
    const LifeTimeComponent* master = lifer->mMaster->FindComponent<LifeTimeComponent>();
    nox::MemoryPool pool(256);
    life.SaveState(&pool, master, true);
    EXPECT_EQ(1, pool.mWritePos - pool.mBegin) << "as the archetype: the mask alone";

    Step(10);
    life.SetActive(false);
    const float remaining = life.mLifeTime;
    pool.mWritePos = pool.mBegin;
    life.SaveState(&pool, master, true);
    // One byte of mask, four for the float life and one for the active switch. Only values that
    // differ from the archetype are written, which is why the first record was a single byte.
    EXPECT_EQ(1 + 4 + 1, pool.mWritePos - pool.mBegin);
    // Both fields are moved away from the recorded values, so the checks below can pass only if
    // LoadState writes them.
    life.mLifeTime = 0.5f;
    life.SetActive(true);
    pool.mReadPos = pool.mBegin;
    life.LoadState(&pool, master);
    EXPECT_EQ(remaining, life.mLifeTime);
    EXPECT_FALSE(life.GetActive());
}

TEST_F(LifeTimeTest, SettingsReadAndWriteByTheConvention)
{
    LifeTimeComponent life;
    life.ParseXMLElement("LifeTime", "2.5", nullptr);
    life.ParseXMLElement("Active", "0", nullptr);
    // A tag with an empty value is passed over without an error box, even though the component
    // does not know it.
    life.ParseXMLElement("SomeTagWithChildren", "", nullptr);
    EXPECT_EQ(2.5f, life.mLifeTime);
    EXPECT_FALSE(life.mActive);
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
    // Tag names are case sensitive: this one is reported as incorrect data and the life read
    // earlier stays at 2.5.
    life.ParseXMLElement("Lifetime", "3", nullptr);
    EXPECT_EQ(static_cast<int>(test::Boxes(1u)),
              test::BoxesContaining("LifeTimeComponent::ParseXMLElement| Incorrect data for LifeTime Component"));
    EXPECT_EQ(2.5f, life.mLifeTime);

    nox::GameObjectHandle lifer = Make("Lifer.xml");
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* element = document.NewElement("Component");
    // The archetype's own component is saved here, not the placed object's, and SaveXML returns
    // true for it.
    LifeTimeComponent& own = *lifer->mMaster->FindComponent<LifeTimeComponent>();
    EXPECT_TRUE(own.SaveXML(element, &document, lifer->mMaster));
    ASSERT_NE(nullptr, element->FirstChildElement("LifeTime"));
    EXPECT_STREQ("0.5", element->FirstChildElement("LifeTime")->GetText());
    EXPECT_EQ(nullptr, element->FirstChildElement("Active")) << "never written";
}
