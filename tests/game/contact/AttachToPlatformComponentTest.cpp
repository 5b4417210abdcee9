// An object with AttachToPlatformComponent on top of a platform spinning about y turns with
// it; on a platform turning about x, or against a spinner's side, it is not carried.
#include "game/contact/AttachToPlatformComponent.h"

#include "core/MemoryPool.h"
#include "support/MechanicsLevelWorld.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using AttachToPlatformTest = mechtest::MechanicsLevelWorld;

// The angle of the point about the y axis through `centre`, in degrees.
float Bearing(const glm::vec3& point, const glm::vec3& centre)
{
    return std::atan2(point.z - centre.z, point.x - centre.x) * 57.29578f;
}
} // namespace

TEST_F(AttachToPlatformTest, ARiderTurnsWithASpinnerOnlyOnItsTop)
{
    Play("Carousels.xml");
    Step(20); // the riders settle
    const glm::vec3 onTop = Named("OnTop")->mPosition;
    const glm::vec3 onRoller = Named("OnRoller")->mPosition;
    const glm::vec3 beside = Named("Beside")->mPosition;
    const float startBearing = Bearing(onTop, Named("Spinner")->mPosition);
    Step(60); // a quarter turn at 90 degrees a second
    const glm::vec3 spinner = Named("Spinner")->mPosition;
    const float turned = Bearing(Named("OnTop")->mPosition, spinner) - startBearing;
    EXPECT_NEAR(90.0f, std::fabs(turned), 8.0f) << "carried a quarter round";
    EXPECT_NEAR(
        glm::length(glm::vec2(onTop.x - spinner.x, onTop.z - spinner.z)),
        glm::length(glm::vec2(Named("OnTop")->mPosition.x - spinner.x, Named("OnTop")->mPosition.z - spinner.z)), 0.1f)
        << "at its distance from the axis";
    EXPECT_NEAR(onRoller.z, Named("OnRoller")->mPosition.z, 0.05f) << "a platform turning about x carries nothing";
    EXPECT_NEAR(
        0.0f, Bearing(Named("Beside")->mPosition, Named("Wall")->mPosition) - Bearing(beside, Named("Wall")->mPosition),
        2.0f)
        << "a wall of a spinner is no floor";
    EXPECT_FALSE(Named("Beside")->GetComponent<AttachToPlatformComponent>().mPlatform.IsValid());
}

TEST_F(AttachToPlatformTest, ThePlaceIsRecordedButNotThePlatform)
{
    Play("Carousels.xml");
    Step(30);
    auto& ride = Named("OnTop")->GetComponent<AttachToPlatformComponent>();
    ASSERT_NE(glm::vec3(0.0f), ride.mLocalOffset);
    nox::MemoryPool pool(128);
    ride.SaveState(&pool, nullptr, false);
    EXPECT_EQ(1 + 7 * 4, pool.mWritePos - pool.mBegin);
    const glm::vec3 place = ride.mLocalOffset;
    ride.mLocalOffset = glm::vec3(0.0f);
    pool.mReadPos = pool.mBegin;
    ride.LoadState(&pool, nullptr);
    EXPECT_EQ(place, ride.mLocalOffset);
}
