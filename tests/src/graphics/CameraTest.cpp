// Cameras: the orbit, its wrap and clamp, the orientation and its basis, the projections,
// picking rays; and the camera manager's cinematic switching and named cameras.
#include "graphics/Camera.h"

#include "core/SaveManager.h"
#include "core/System.h"
#include "graphics/CameraManager.h"
#include "support/MathExpect.h"
#include "support/TestSupport.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace
{
using nox::Camera;

// The eye is 1 unit in front of its target on the z axis, so many expected positions below can be
// worked out by hand. The viewport is 4:3, and the depth range runs from 0.1 to 1400.
Camera Default()
{
    return Camera(0, 0, 1024, 768, glm::vec3(0.0f, 0.0f, 150.0f), glm::vec3(0.0f, 0.0f, 149.0f),
                  glm::vec3(0.0f, 1.0f, 0.0f), 75.0f, 0.1f, 1400.0f);
}

using test::ExpectVecNear;
using test::Finite;
} // namespace

// The constructor derives distance, pitch and yaw from the eye and target it is given. Yaw is
// measured from +x, so looking along -z gives a quarter turn, about 1.5708.
TEST(CameraTest, ANewCameraMeasuresItsOrbitAndLooksDownMinusZ)
{
    Camera camera = Default();
    EXPECT_FLOAT_EQ(1.0f, camera.mDistance);
    EXPECT_FLOAT_EQ(0.0f, camera.mPitch);
    EXPECT_FLOAT_EQ(static_cast<float>(std::atan2(1.0, 0.0)), camera.mYaw);
    ExpectVecNear(glm::vec3(0.0f, 0.0f, -1.0f), camera.GetForward());
    ExpectVecNear(glm::vec3(1.0f, 0.0f, 0.0f), camera.GetRight());
    ExpectVecNear(glm::vec3(0.0f, 1.0f, 0.0f), camera.GetUp());
    // The clear colour is red 90 / 255 and blue 38 / 255, colour and depth cleared.
    EXPECT_FLOAT_EQ(0.3529412f, camera.mClearColor.r);
    EXPECT_FLOAT_EQ(0.14901961f, camera.mClearColor.b);
    EXPECT_EQ(0x4100u, camera.mClearMask);
    // The view takes the eye to the origin, looking down -z.
    const glm::mat4& view = camera.GetViewMatrix();
    ExpectVecNear(glm::vec3(0.0f), glm::vec3(view * glm::vec4(0.0f, 0.0f, 150.0f, 1.0f)));
    ExpectVecNear(glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(view * glm::vec4(0.0f, 0.0f, 149.0f, 1.0f)));
    // The standard perspective for 75 degrees at 4:3.
    const float range = std::tan(glm::radians(75.0f) * 0.5f) * 0.1f;
    // The near distance cancels out, leaving 1 / (tan(37.5 degrees) * 4/3), about 0.977.
    EXPECT_FLOAT_EQ(0.1f / (range * (1024.0f / 768.0f)), camera.mPerspectiveMatrix[0][0]);
    // This element copies the negated view depth into w, which the perspective divide then uses.
    EXPECT_FLOAT_EQ(-1.0f, camera.mPerspectiveMatrix[2][3]);
}

TEST(CameraTest, YawWrapsIntoItsPeriodAndPitchIsClampedShortOfTheVertical)
{
    struct YawCase
    {
        float in;
        float stored;
    };
    const YawCase yaws[] = {{-0.5f, 5.7830853f}, {7.0f, 0.7169147f}, {6.2830853f, 6.2830853f}, {1.0f, 1.0f}};
    for (const YawCase& c : yaws)
    {
        SCOPED_TRACE(c.in);
        Camera camera = Default();
        camera.SetYaw(c.in);
        EXPECT_NEAR(c.stored, camera.mYaw, 1e-6f);
        // The setter that keeps the eye in place has to wrap the same way as the one that orbits.
        Camera turning = Default();
        turning.SetYawKeepPosition(c.in);
        EXPECT_NEAR(c.stored, turning.mYaw, 1e-6f);
    }
    struct PitchCase
    {
        float in;
        float stored;
    };
    const PitchCase pitches[] = {{1.6f, 1.5607964f}, {-2.0f, -1.5607964f}, {1.5607964f, 1.5607964f}, {0.3f, 0.3f}};
    for (const PitchCase& c : pitches)
    {
        SCOPED_TRACE(c.in);
        Camera camera = Default();
        camera.SetPitch(c.in);
        EXPECT_FLOAT_EQ(c.stored, camera.mPitch);
    }
}

// SetPitch and SetYaw hold the target still and swing the eye around it, while SetYawKeepPosition
// holds the eye and swings the target. MoveAlongAxis shifts both by the same amount, so the
// distance and the angles stay the same.
TEST(CameraTest, OrbitingMovesTheEyeAndTurningMovesTheTarget)
{
    Camera orbit = Default();
    // The pitch is clamped to 1.5607964 first, so the eye ends at about (0, -0.99995, 149.01).
    orbit.SetPitch(1.6f);
    ExpectVecNear(glm::vec3(0.0f, 0.0f, 149.0f), orbit.mTarget);
    // Nearly straight below the target, still a hair behind it.
    ExpectVecNear(glm::vec3(0.0f, -std::sin(1.5607964f), 149.0f + std::cos(1.5607964f)), orbit.mPosition);

    Camera yawed = Default();
    // Yaw 0 looks along +x, so the eye has to stand 1 unit on the -x side of the target.
    yawed.SetYaw(0.0f);
    ExpectVecNear(glm::vec3(0.0f, 0.0f, 149.0f), yawed.mTarget);
    ExpectVecNear(glm::vec3(-1.0f, 0.0f, 149.0f), yawed.mPosition);

    Camera turned = Default();
    // The same yaw with the eye fixed puts the target 1 unit along +x from it.
    turned.SetYawKeepPosition(0.0f);
    ExpectVecNear(glm::vec3(0.0f, 0.0f, 150.0f), turned.mPosition);
    ExpectVecNear(glm::vec3(1.0f, 0.0f, 150.0f), turned.mTarget);

    // Moving slides eye and target together along the camera's own axes.
    Camera moved = Default();
    moved.MoveAlongAxis(Camera::NOX_CAMERA_AXIS_FORWARD, 10.0f);
    ExpectVecNear(glm::vec3(0.0f, 0.0f, 140.0f), moved.mPosition);
    ExpectVecNear(glm::vec3(0.0f, 0.0f, 139.0f), moved.mTarget);
    moved.MoveAlongAxis(Camera::NOX_CAMERA_AXIS_RIGHT, 2.0f);
    ExpectVecNear(glm::vec3(2.0f, 0.0f, 140.0f), moved.mPosition);
    // 7 is not one of the axes, and the camera stays where it was.
    moved.MoveAlongAxis(7, 5.0f);
    ExpectVecNear(glm::vec3(2.0f, 0.0f, 140.0f), moved.mPosition);
}

// With eye and target in one place there is no direction to normalise, and dividing by the zero
// distance would fill the angles and the view matrix with NaN. The last valid orientation is kept
// instead.
TEST(CameraTest, AnEyeOnItsTargetKeepsItsLastOrientation)
{
    Camera camera = Default();
    camera.SetYawKeepPosition(0.0f); // looks along +x
    // Taken before the target moves, as the orientation that must survive.
    const glm::vec3 forward = camera.GetForward();
    camera.mTarget = camera.mPosition;
    camera.UpdateOrbit();
    EXPECT_EQ(0.0f, camera.mDistance);
    EXPECT_TRUE(std::isfinite(camera.mPitch));
    EXPECT_TRUE(std::isfinite(camera.mYaw));
    ExpectVecNear(forward, camera.GetForward());
    EXPECT_TRUE(Finite(camera.GetViewMatrix()));
    // Looking straight along the up hint keeps it too.
    Camera up = Default();
    // Here the distance is fine, but the cross product of the view direction and the up vector is
    // zero, so no right axis can be made from it.
    up.mTarget = up.mPosition + glm::vec3(0.0f, 5.0f, 0.0f);
    up.UpdateOrbit();
    EXPECT_TRUE(Finite(up.GetViewMatrix()));
}

// SetPerspective takes over the new field of view but keeps the near and far planes the camera was
// made with. The orthographic projection uses those same two planes.
TEST(CameraTest, ProjectionsKeepTheirPlanesAndTheOrthographicScaleFollowsTheDepth)
{
    Camera camera = Default();
    camera.mPosition.z = 700.0f;
    camera.SetOrthographic();
    EXPECT_FALSE(camera.mPerspective);
    EXPECT_NEAR(1.0f, camera.mOrthographicScale, 1e-6f);
    // Twice the viewport in world units across.
    EXPECT_NEAR(1.0f / 1024.0f, camera.mOrthographicMatrix[0][0], 1e-9f);
    EXPECT_NEAR(1.0f / 768.0f, camera.mOrthographicMatrix[1][1], 1e-9f);
    camera.mPosition.z = 70.0f;
    camera.SetOrthographic();
    EXPECT_NEAR(1.0f, camera.mOrthographicScale, 1e-6f);

    Camera perspective = Default();
    perspective.SetPerspective(40.0f, 2.0f, 5.0f, 50.0f);
    EXPECT_FLOAT_EQ(40.0f, perspective.mFov);
    EXPECT_FLOAT_EQ(0.1f, perspective.mNear);
    EXPECT_FLOAT_EQ(1400.0f, perspective.mFar);
    // Changing the scale rebuilds the orthographic matrix. Its depth term, -2 / 1399.9, shows that
    // the 5 and 50 passed above were not taken over.
    perspective.SetOrthographicScale(0.5f);
    EXPECT_FLOAT_EQ(-2.0f / (1400.0f - 0.1f), perspective.mOrthographicMatrix[2][2]);
}

// A screen point is turned back into world space once at the near plane and, when a far pointer is
// given, once more at the far plane.
TEST(CameraTest, ScreenPointsBecomeRaysFromTheNearToTheFarPlane)
{
    // No window: the viewport's height stands in for the client height.
    Camera camera = Default();
    glm::vec3 nearPoint(0.0f);
    glm::vec3 farPoint(0.0f);
    // This is the middle of the viewport, so the ray runs straight down -z from the eye: near at
    // 150 - 0.1, far at 150 - 1400.
    camera.ScreenToWorld(512.0f, 384.0f, nearPoint, &farPoint);
    ExpectVecNear(glm::vec3(0.0f, 0.0f, 149.9f), nearPoint, 1e-3f);
    // Single precision over a 0.1 to 1400 depth range: within a couple of units.
    EXPECT_NEAR(150.0f - 1400.0f, farPoint.z, 2.0f);
    EXPECT_NEAR(0.0f, farPoint.x, 1e-2f);

    // The top-left pixel lies up and left; without a far point only the near one is made.
    glm::vec3 corner(0.0f);
    camera.ScreenToWorld(0.0f, 0.0f, corner, nullptr);
    // Screen y grows downwards and world y upwards, so the top row has to come out with a positive
    // y.
    EXPECT_LT(corner.x, 0.0f);
    EXPECT_GT(corner.y, 0.0f);
    // With identity matrices the result is the normalised device point itself. The viewport's
    // middle gives x and y 0, and depth 0 maps to z -1, which becomes 149 after adding 150.
    ExpectVecNear(glm::vec3(0.0f, 0.0f, 149.0f),
                  Camera::Unproject(glm::vec3(512.0f, 384.0f, 0.0f), glm::mat4(1.0f), glm::mat4(1.0f),
                                    glm::vec4(0.0f, 0.0f, 1024.0f, 768.0f)) +
                      glm::vec3(0.0f, 0.0f, 150.0f));
    // Drops the System singleton so that it does not outlive this test.
    nox::System::DeleteInstance();
}

// The switch works only between the main and the cinematic camera. Turning the cinematic on saves
// the main camera, and turning it off brings that one back and clears the saved pointer. While a
// different camera is active, neither call changes it.
TEST(CameraManagerTest, TheCinematicCameraTakesOverOnlyFromTheMainCamera)
{
    // The settings have to be in place before the manager is built, because its main camera takes
    // its size from them.
    nox::SaveManager::Instance()->mSettings["Width"] = "800";
    nox::SaveManager::Instance()->mSettings["Height"] = "600";
    nox::CameraManager cameras;
    Camera* main = cameras.GetMainCamera();
    Camera* cinematic = cameras.GetCinematicCamera();
    EXPECT_EQ(main, cameras.GetActiveCamera());
    EXPECT_EQ(800, main->mWidth);
    ExpectVecNear(glm::vec3(0.0f, 0.0f, 150.0f), cinematic->mPosition);
    EXPECT_FLOAT_EQ(1400.0f, cinematic->mFar);

    cameras.SetCinematicCamera(true);
    // A repeated call must not save the cinematic camera over the main one, or there would be no
    // way back to the main camera.
    cameras.SetCinematicCamera(true);
    EXPECT_EQ(cinematic, cameras.GetActiveCamera());
    EXPECT_EQ(main, cameras.GetSavedCamera());
    cameras.SetCinematicCamera(false);
    EXPECT_EQ(main, cameras.GetActiveCamera());
    EXPECT_EQ(nullptr, cameras.GetSavedCamera());

    // A tool's own camera stays active through a cinematic's end.
    cameras.AddCamera("editor", Default());
    Camera* editor = cameras.GetCamera("editor");
    ASSERT_NE(nullptr, editor);
    cameras.SetActiveCamera(editor);
    cameras.SetCinematicCamera(false);
    EXPECT_EQ(editor, cameras.GetActiveCamera());
    cameras.SetCinematicCamera(true);
    EXPECT_EQ(editor, cameras.GetActiveCamera());
    // Removes the width and height set above so that later tests do not pick them up.
    nox::SaveManager::DeleteInstance();
}

// A second camera under a known name is assigned into the existing entry. Its address stays the
// same, so pointers handed out earlier stay valid and see the new values.
TEST(CameraManagerTest, AddingTwiceUnderOneNameKeepsOneCameraWithTheNewValues)
{
    nox::CameraManager cameras;
    Camera first = Default();
    cameras.AddCamera("editor", first);
    Camera* stored = cameras.GetCamera("editor");
    Camera second = Default();
    second.mPosition = glm::vec3(1.0f, 2.0f, 3.0f);
    cameras.AddCamera("editor", second);
    EXPECT_EQ(stored, cameras.GetCamera("editor"));
    ExpectVecNear(glm::vec3(1.0f, 2.0f, 3.0f), stored->mPosition);
    // An unknown name gives null and creates no camera.
    EXPECT_EQ(nullptr, cameras.GetCamera("nobody"));
    nox::SaveManager::DeleteInstance();
}
