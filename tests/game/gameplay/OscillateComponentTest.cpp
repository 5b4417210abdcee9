// An oscillator writes the pose, colour, alpha, shatter and light of its object's moment:
// w = (sin(time x Freq + phase) + 1) / 2 of the way from the bases taken at Init to the
// targets. The same moment gives the same wave whether it is reached forwards, by a
// rewind's time update, or on the object's own timeline.
#include "game/gameplay/OscillateComponent.h"

#include "game/rewind/TimeRewindComponent.h"
#include "game/rewind/TimeUpdateMessage.h"
#include "graphics/GraphicsComponent.h"
#include "graphics/LightComponent.h"
#include "support/MechanicsTestWorld.h"

#include "platform/Random.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>

namespace
{
// Half of 45 degrees, in radians.
constexpr float kEighthTurn = 0.39269908f;

// Each test starts with an object built from Oscillator.xml at height 5 and retunes its wave
// through the component's fields after Init has taken the bases. Time moves either by Step, which
// runs the world, or by setting mLevelClock and then calling Update or sending a message. Results
// are read back from the object, its graphics or its light.
class OscillateTest : public mechtest::MechanicsTest
{
protected:
    void SetUp() override
    {
        MechanicsTest::SetUp();
        mObject = Make("Oscillator.xml", glm::vec3(0.0f, 5.0f, 0.0f));
    }
    // This and the two helpers below look through mObject at each call, so they follow the handle
    // when a test points it at another object.
    OscillateComponent& Wave() { return mObject->GetComponent<OscillateComponent>(); }
    nox::Color Color() { return mObject->mGraphicsComponent->GetColor(); }
    nox::LightComponent& Light() { return *mObject->FindComponent<nox::LightComponent>(); }

    nox::GameObjectHandle mObject;
};
} // namespace

TEST_F(OscillateTest, TheDefaultWaveStandsNearTheTopOfItsRange)
{
    // Freq 0 and phase 1: w = (sin 1 + 1) / 2, about 0.92, at every moment.
    const float w = (std::sin(1.0f) + 1.0f) * 0.5f;
    // Amplitude 0 must leave the pose at its base although w is far from 0, and the two colour
    // rows separate the colour bit from the alpha bit.
    const struct
    {
        const char* what;
        u32 bits;
        float amplitude;
    } cases[] = {
        {"position of amplitude 0", GAME_OSC_POSITION, 0.0f},
        {"rotation of amplitude 0", GAME_OSC_ROTATION, 0.0f},
        {"colour", GAME_OSC_COLOR, 0.0f},
        {"colour and alpha", GAME_OSC_COLOR | GAME_OSC_ALPHA, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new object per row takes its bases afresh, so a colour written by one row cannot
        // become the start of the next.
        mObject = Make("Oscillator.xml", glm::vec3(0.0f, 5.0f, 0.0f));
        Wave().mTypeBits = c.bits;
        Wave().mFreq = 0.0f;
        Wave().mPhaseOffset = 1.0f;
        Wave().mAmplitude = c.amplitude;
        // With Freq 0 the time drops out of the sine, so the number of steps does not matter.
        Step(7);
        EXPECT_EQ(glm::vec3(0.0f, 5.0f, 0.0f), mObject->mPosition);
        EXPECT_NEAR(1.0f, mObject->mOrientation.w, 1e-6f);
        const nox::Color color = Color();
        if (c.bits & GAME_OSC_COLOR)
        {
            // Each share is truncated before the sum: with w about 0.9207, red is int(7.93) +
            // int(234.79) = 7 + 234 = 241 and green is 3 + 234 = 237. Base blue is 0, so one term
            // is enough.
            EXPECT_EQ(static_cast<int>(100 * (1.0f - w)) + static_cast<int>(255 * w), color.r);
            EXPECT_EQ(static_cast<int>(50 * (1.0f - w)) + static_cast<int>(255 * w), color.g);
            EXPECT_EQ(static_cast<int>(255 * w), color.b);
        }
        // Alpha is summed first and truncated once: 15.85 + 234.79 = 250.64 gives 250, where
        // truncating each share would give 249.
        EXPECT_EQ((c.bits & GAME_OSC_ALPHA) ? static_cast<int>((1.0f - w) * 200.0f + 255.0f * w) : 200, color.a)
            << "the colour wave alone keeps the base alpha";
        Objects().DestroyObject(mObject);
    }
}

TEST_F(OscillateTest, APositionWaveStaysBetweenItsBaseAndItsAmplitudeAbove)
{
    // Both start outside the range of 5 to 7, so the first step replaces them.
    float lowest = 100.0f;
    float highest = -100.0f;
    for (int i = 0; i < 240; ++i)
    {
        Step();
        lowest = std::min(lowest, mObject->mPosition.y);
        highest = std::max(highest, mObject->mPosition.y);
        EXPECT_EQ(0.0f, mObject->mPosition.x);
    }
    // These two bounds would also hold for an object that never moved; the near checks after them
    // need the 240 steps to reach both a trough and a crest.
    EXPECT_GE(lowest, 5.0f);
    EXPECT_LE(highest, 7.0f);
    EXPECT_NEAR(5.0f, lowest, 0.01f);
    EXPECT_NEAR(7.0f, highest, 0.01f);
}

TEST_F(OscillateTest, ARewindsTimeUpdateShowsThePoseOfTheMomentShown)
{
    Step(30);
    const glm::vec3 at30 = mObject->mPosition;
    Step(45);
    // Without this, the equality after the rewind could pass on a pose that had never changed.
    ASSERT_NE(at30, mObject->mPosition);
    // The rewind sets the clock back and tells the object; no Update runs.
    Timing().mLevelClock = 29.0f * Timing().mStep;
    // The first step ran with the clock at 0 and the 30th with it at 29 steps, so 29 is the moment
    // whose pose at30 holds.
    TimeUpdateMessage message;
    mObject->SendMessage(message);
    EXPECT_EQ(at30, mObject->mPosition);

    SCOPED_TRACE("an object on its own timeline oscillates at its own moment");
    // The offset counts steps and is added to the level clock: 58 - 29 = 29, the same moment as
    // before.
    mObject->GetComponent<TimeRewindComponent>().mTimeOffset = -29;
    Timing().mLevelClock = 58.0f * Timing().mStep;
    mObject->SendMessage(message);
    EXPECT_NEAR(at30.y, mObject->mPosition.y, 1e-5f);

    SCOPED_TRACE("an inactive wave writes nothing");
    Wave().mActive = false;
    // 100 lies outside the wave's range, so a write by the message or by the step after it would
    // show.
    mObject->mPosition.y = 100.0f;
    mObject->SendMessage(message);
    Step();
    EXPECT_EQ(100.0f, mObject->mPosition.y);
}

TEST_F(OscillateTest, LightShatterAndRotationWaves)
{
    Wave().mTypeBits = GAME_OSC_LIGHT_ATT | GAME_OSC_LIGHT_COL | GAME_OSC_SHATTER | GAME_OSC_ROTATION;
    Wave().mLightAttTarget = 20.0f;
    Wave().mLightColorTarget = nox::Color{200, 100, 50, 255};
    Wave().mShatterAmtTarget = 110.0f;
    Wave().mAmplitude = 90.0f;
    Wave().mAxisAngle = glm::vec3(0.0f, 1.0f, 0.0f);
    // Half way: sin(time x 3) = 0 at time 0, so w = 0.5.
    Timing().mLevelClock = 0.0f;
    // Calling Update directly keeps the clock at 0 for this call and for the second one below.
    Wave().Update();
    // Half way from a base of 10 to the target of 20.
    EXPECT_FLOAT_EQ(15.0f, Light().mLightNear);
    EXPECT_FLOAT_EQ(60.0f, Light().mLightFar) << "far keeps four times near";
    EXPECT_EQ((nox::Color{100, 50, 25, 254}), Light().mDiffuse) << "each half truncated: 127 + 127";
    EXPECT_EQ(Light().mDiffuse, Light().mSpecular);
    // Half way from a base of 10 to the target of 110.
    EXPECT_FLOAT_EQ(60.0f, mObject->mGraphicsComponent->GetShatterAmount());
    // 45 degrees about y.
    EXPECT_NEAR(std::cos(kEighthTurn), mObject->mOrientation.w, 1e-6f);
    EXPECT_NEAR(std::sin(kEighthTurn), mObject->mOrientation.y, 1e-6f);
    // The angle is again 90 x 0.5 = 45 degrees; turning on from the last pose would make it 90,
    // with w about 0.71 instead of 0.92.
    Wave().Update();
    EXPECT_NEAR(std::cos(kEighthTurn), mObject->mOrientation.w, 1e-6f) << "from the base each time, not added up";
}

TEST_F(OscillateTest, SettingsReadAndAreWrittenByTheConvention)
{
    OscillateComponent wave;
    wave.ParseXMLElement("OscillateType", "GAME_OSC_COLOR", nullptr);
    wave.ParseXMLElement("OscillateType", "GAME_OSC_ALPHA", nullptr);
    // The number is merged into the bits already gathered by name, so these tags add up rather
    // than replace each other.
    wave.ParseXMLElement("OscillateTypeInt", "2", nullptr);
    EXPECT_EQ(u32(GAME_OSC_COLOR | GAME_OSC_ALPHA | GAME_OSC_POSITION), wave.mTypeBits);
    // The direction is stored at unit length.
    wave.ParseXMLElement("PositionOffsetDir", "0 0 4", nullptr);
    EXPECT_EQ(glm::vec3(0.0f, 0.0f, 1.0f), wave.mPositionOffsetDir);
    // A zero vector cannot be normalised, so the axis ends as y and one line is logged.
    wave.ParseXMLElement("AxisAngle", "0 0 0", nullptr);
    EXPECT_EQ(glm::vec3(0.0f, 1.0f, 0.0f), wave.mAxisAngle);
    EXPECT_EQ(1u, test::Count(test::LogFile(), "OscillateComponent::SetAxisAngle | (0, 0, 0) has no direction"));
    // Channels wrap at 8 bits rather than clamp: 300 - 256 = 44.
    wave.ParseXMLElement("ColorTarget", "300 1 2 3", nullptr);
    EXPECT_EQ((nox::Color{44, 1, 2, 3}), wave.mColorTarget);

    // A phase drawn at Init differs from the archetype's and is written.
    nox::GameObject* master = mObject->mMaster;
    // The flag goes on the archetype before Make, because the phase is drawn during Init and a
    // flag set on the finished instance would come too late.
    master->FindComponent<OscillateComponent>()->mRandomPhase = true;
    plat::SRand(3);
    nox::GameObjectHandle drawn = Make("Oscillator.xml");
    OscillateComponent& instance = drawn->GetComponent<OscillateComponent>();
    // Reseeding replays the draw, so the phase must be the first number taken after the seed. The
    // comparison is exact and depends on the same order of float operations.
    plat::SRand(3);
    EXPECT_EQ(static_cast<float>(plat::Rand()) * (1.0f / 32767.0f) * 6.2831855f, instance.mPhaseOffset);
    instance.mShatterAmtTarget = 5.0f; // never written
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* element = document.NewElement("Component");
    // An instance writes what differs from the archetype, here the phase alone, and returns false
    // even though an element was added.
    EXPECT_FALSE(instance.SaveXML(element, &document, master));
    ASSERT_NE(nullptr, element->FirstChildElement());
    EXPECT_STREQ("PhaseOffset", element->FirstChildElement()->Name());
    EXPECT_EQ(nullptr, element->FirstChildElement()->NextSiblingElement());

    tinyxml2::XMLElement* own = document.NewElement("Component");
    // Saved against itself, the archetype's component has no differences, yet it returns true and
    // writes its full set of tags in a fixed order.
    EXPECT_TRUE(master->FindComponent<OscillateComponent>()->SaveXML(own, &document, master));
    std::string tags;
    for (const tinyxml2::XMLElement* child = own->FirstChildElement(); child; child = child->NextSiblingElement())
        tags += std::string(child->Name()) + " ";
    EXPECT_EQ("OscillateTypeInt RandomPhase Freq Amplitude PhaseOffset PositionOffsetDir AxisAngle ColorTarget Active ",
              tags);
}
