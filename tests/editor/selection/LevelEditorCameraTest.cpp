// The editor camera in Pause mode, driven by the scripted mouse and keys.
#include "editor/EditorTestWorld.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace
{
class LevelEditorCameraTest : public test::EditorTestWorld
{
protected:
    // Each test starts with the eye at (0, 0, 100), looking at the origin. The pointer is put
    // where Drag begins and a step takes that in, so the first drag adds no motion of its own.
    void SetUp() override
    {
        EditorTestWorld::SetUp();
        EnterMode(LevelEditor::kPauseMode);
        LookAt(glm::vec3(0.0f), 100.0f);
        plat::fake::MoveCursor(500, 400);
        Step();
    }

    // Presses a mouse button at the pointer (the step locks the cursor there), then moves
    // the pointer by (dx, dy) for one more step and lets go.
    void Drag(int button, int dx, int dy, int steps = 1)
    {
        plat::fake::MoveCursor(500, 400);
        plat::fake::PushMouseButton(button, true);
        Step();
        for (int i = 0; i < steps; ++i)
        {
            // The same point every time and not one further along. The pointer is put back after
            // each step, so every pass counts as another full (dx, dy): ten passes of -300 make
            // -3000 pixels.
            plat::fake::MoveCursor(500 + dx, 400 + dy);
            Step();
        }
        plat::fake::PushMouseButton(button, false);
        // The release needs a step of its own to be seen before the next input.
        Step();
    }

    // A notch is sent as 120 units, negative when turning the other way, and one step consumes it.
    void Wheel(int notches)
    {
        plat::fake::PushWheel(120 * notches);
        Step();
    }
};

// Applied to each component separately, not to the distance between the points.
constexpr float kTolerance = 1e-3f;

void ExpectNear(const glm::vec3& expected, const glm::vec3& actual)
{
    EXPECT_NEAR(expected.x, actual.x, kTolerance);
    EXPECT_NEAR(expected.y, actual.y, kTolerance);
    EXPECT_NEAR(expected.z, actual.z, kTolerance);
}
} // namespace

// Each row measures three movements, and LookAt resets the view before each so that no distance
// carries over.
TEST_F(LevelEditorCameraTest, SpeedsFollowCapsLockAndShift)
{
    struct SpeedCase
    {
        bool capsLock;
        bool shift;
        float wheel;
        float arrows;
        // Units per pixel: at 0.5 the drag by (10, -4) moves the eye by 5 in x and 2 in y.
        float rightPan;
    };
    const SpeedCase cases[] = {
        {false, false, 25.0f, 5.0f, 0.5f},
        {false, true, 2.0f, 2.0f, 0.1f},
        {true, false, 175.0f, 15.0f, 3.5f},
        {true, true, 75.0f, 5.0f, 1.0f},
    };
    nox::Camera& camera = EditorCamera();
    for (const SpeedCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.capsLock ? "Caps Lock" : "") + (c.shift ? " Shift" : ""));
        plat::fake::SetCapsLock(c.capsLock);
        if (c.shift)
            Hold(kShift, true);

        LookAt(glm::vec3(0.0f), 1000.0f);
        Wheel(1);
        // A positive notch brings the eye closer to the target, from 1000 to 975 with neither key.
        ExpectNear(glm::vec3(0.0f, 0.0f, 1000.0f - c.wheel), camera.mPosition);

        LookAt(glm::vec3(0.0f), 1000.0f);
        Hold(37, true);
        ExpectNear(glm::vec3(-c.arrows, 0.0f, 1000.0f), camera.mPosition);
        // Eye and target move by the same amount, so the view slides sideways without turning.
        ExpectNear(glm::vec3(-c.arrows, 0.0f, 0.0f), camera.mTarget);
        Hold(37, false);

        LookAt(glm::vec3(0.0f), 1000.0f);
        Drag(1, 10, -4);
        // The sign of y flips, because pixels count downwards and the world's y upwards.
        ExpectNear(glm::vec3(10.0f * c.rightPan, 4.0f * c.rightPan, 1000.0f), camera.mPosition);

        // Let go before the next row, which may expect the speeds without Shift.
        if (c.shift)
            Hold(kShift, false);
    }
}

TEST_F(LevelEditorCameraTest, MiddleDragsTurnTheViewWithinTheirBounds)
{
    nox::Camera& camera = EditorCamera();
    LevelEditor& editor = Editor();

    // A press without motion turns nothing and keeps the preset.
    editor.SetViewDirection(LevelEditor::kViewFront);
    const glm::vec3 position = camera.mPosition;
    const glm::vec3 target = camera.mTarget;
    Drag(2, 0, 0);
    // Together with the unchanged eye and target, this shows that the press alone does not count
    // as leaving the preset.
    EXPECT_EQ(LevelEditor::kViewFront, editor.mViewDirection);
    EXPECT_EQ(position, camera.mPosition);
    EXPECT_EQ(target, camera.mTarget);

    // Free look: the eye stays, the view turns, the preset goes back to Free.
    Drag(2, 100, 0);
    EXPECT_EQ(LevelEditor::kViewFree, editor.mViewDirection);
    ExpectNear(position, camera.mPosition);
    // The eye is required to stay, so a target that moved can only come from a turn.
    EXPECT_GT(glm::length(target - camera.mTarget), 1.0f);

    // However far the drags go (the pointer goes back to where the drag began after every
    // step), the pitch stays short of straight up or down.
    Drag(2, 0, -300, 10);
    EXPECT_NEAR(nox::Camera::kPitchLimit, camera.mPitch, 1e-5f);
    // Twice as far as the drag before, since it has to cross the whole range from the upper limit
    // to the lower one.
    Drag(2, 0, 600, 10);
    EXPECT_NEAR(-nox::Camera::kPitchLimit, camera.mPitch, 1e-5f);

    // 0.0015 radians per pixel across.
    LookAt(glm::vec3(0.0f), 50.0f);
    Drag(2, 100, 0);
    const glm::vec3 view = glm::normalize(camera.mTarget - camera.mPosition);
    // LookAt leaves the view along -z, so the angle to that axis is the whole turn: 100 pixels
    // give 0.15. The arc cosine has no sign, so the next line checks that the turn went to the
    // right.
    EXPECT_NEAR(0.15f, std::acos(glm::dot(view, glm::vec3(0.0f, 0.0f, -1.0f))), 1e-4f);
    EXPECT_GT(view.x, 0.0f);

    // Ctrl orbits about the target captured when Ctrl went down: the eye circles it.
    LookAt(glm::vec3(5.0f, 0.0f, 0.0f), 50.0f);
    Hold(kCtrl, true);
    Drag(2, 200, 0);
    Hold(kCtrl, false);
    ExpectNear(glm::vec3(5.0f, 0.0f, 0.0f), camera.mTarget);
    EXPECT_NEAR(50.0f, glm::length(camera.mPosition - camera.mTarget), 1e-2f);
    // Rules out an orbit that hardly moved: 10 sideways on a radius of 50 takes a turn of more
    // than 0.2 radians.
    EXPECT_GT(std::fabs(camera.mPosition.x - 5.0f), 10.0f);

    // Alt with nothing selected turns the camera in place.
    LookAt(glm::vec3(0.0f), 50.0f);
    Hold(18, true);
    Drag(2, 200, 0);
    Hold(18, false);
    ExpectNear(glm::vec3(0.0f, 0.0f, 50.0f), camera.mPosition);
}

TEST_F(LevelEditorCameraTest, PresetsLookFromEachSideAtTheSameDistance)
{
    struct PresetCase
    {
        int preset;
        glm::vec3 position;
    };
    // Three different coordinates, so that a preset that mixes up its axes or measures from the
    // origin is noticed.
    const glm::vec3 t(10.0f, 20.0f, 30.0f);
    const float d = 40.0f;
    // From this target the front view stands at (10, 20, 70) and the left one at (-30, 20, 30).
    // The top and bottom views are 1 off in z, which keeps them from looking exactly along the
    // vertical.
    const PresetCase cases[] = {
        {LevelEditor::kViewFront, t + glm::vec3(0.0f, 0.0f, d)},
        {LevelEditor::kViewBack, t - glm::vec3(0.0f, 0.0f, d)},
        {LevelEditor::kViewTop, t + glm::vec3(0.0f, d, 1.0f)},
        {LevelEditor::kViewBottom, t + glm::vec3(0.0f, -d, 1.0f)},
        {LevelEditor::kViewLeft, t - glm::vec3(d, 0.0f, 0.0f)},
        {LevelEditor::kViewRight, t + glm::vec3(d, 0.0f, 0.0f)},
    };
    for (const PresetCase& c : cases)
    {
        SCOPED_TRACE(c.preset);
        LookAt(t, d);
        // A slanted start, still at the distance d: the offset is (24, 32, 0), whose length is 40.
        EditorCamera().mPosition = t + glm::vec3(d, 0.0f, 0.0f) * 0.6f + glm::vec3(0.0f, d * 0.8f, 0.0f);
        EditorCamera().UpdateOrbit();
        // Free is chosen first, so each preset starts from the same state and not from the preset
        // of the row before.
        ASSERT_TRUE(plat::fake::ChooseBarEntry("File", "View", "Free"));
        ASSERT_TRUE(plat::fake::EditBarValue("File", "View", c.preset));
        EXPECT_EQ(c.preset, Editor().mViewDirection);
        ExpectNear(c.position, EditorCamera().mPosition);
        ExpectNear(t, EditorCamera().mTarget);
    }
}

TEST_F(LevelEditorCameraTest, FocusFramesTheSelectionFromAHundredUnits)
{
    LevelEditor& editor = Editor();
    nox::Camera& camera = EditorCamera();
    LookAt(glm::vec3(0.0f), 30.0f);
    // 50 units from the origin, so the direction from the target to the eye is (0.6, 0, 0.8).
    camera.mPosition = glm::vec3(30.0f, 0.0f, 40.0f);
    camera.UpdateOrbit();
    Tap('F');
    // With nothing selected, the key leaves the eye where it was.
    ExpectNear(glm::vec3(30.0f, 0.0f, 40.0f), camera.mPosition);

    const nox::GameObjectHandle crate = mSystem->mObjectManager->FindObjectByName("CrateA");
    editor.SelectObject(crate);
    const glm::vec3 centre = crate->mPosition;
    Tap('F');
    ExpectNear(centre, camera.mTarget);
    // The direction is kept and only the distance changes, from 50 to 100: the eye ends at the
    // centre plus (60, 0, 80).
    ExpectNear(centre + glm::vec3(0.6f, 0.0f, 0.8f) * 100.0f, camera.mPosition);
}

TEST_F(LevelEditorCameraTest, TheOrthographicViewZoomsByItsScale)
{
    nox::Camera& camera = EditorCamera();
    LookAt(glm::vec3(0.0f), 700.0f);
    ASSERT_TRUE(plat::fake::ChooseBarEntry("File", "View Mode", "Orthographic"));
    Step();
    EXPECT_FALSE(camera.mPerspective);
    EXPECT_FLOAT_EQ(1.0f, camera.mOrthographicScale);
    Wheel(1);
    EXPECT_FLOAT_EQ(1.0f - 0.015f, camera.mOrthographicScale);
    // The wheel changes the scale in place of the distance, so the eye stays exactly where it was.
    EXPECT_EQ(glm::vec3(0.0f, 0.0f, 700.0f), camera.mPosition);
    Hold(18, true);
    Wheel(-1);
    // With this key held the wheel does not zoom, so the scale keeps the value from the first
    // notch.
    EXPECT_FLOAT_EQ(1.0f - 0.015f, camera.mOrthographicScale);
    Hold(18, false);
    ASSERT_TRUE(plat::fake::ChooseBarEntry("File", "View Mode", "Perspective"));
    Step();
    EXPECT_TRUE(camera.mPerspective);
}

TEST_F(LevelEditorCameraTest, ACinematicLeavesTheEditorCameraAlone)
{
    nox::Camera& camera = EditorCamera();
    LevelEditor& editor = Editor();
    // Something has to be selected, or the focus key would do nothing even without a cinematic.
    editor.SelectObject(mSystem->mObjectManager->FindObjectByName("CrateA"));
    nox::CameraManager& cameras = *mSystem->mCameraManager;
    cameras.SetActiveCamera(cameras.GetCinematicCamera());
    const glm::vec3 position = camera.mPosition;
    const glm::vec3 target = camera.mTarget;
    Wheel(1);
    Hold(37, true);
    Hold(37, false);
    Drag(2, 50, 30);
    Drag(1, 50, 30);
    Tap('F');
    editor.SetViewDirection(LevelEditor::kViewTop);
    // Compared exactly, without a tolerance, because none of the inputs above may touch the editor
    // camera at all.
    EXPECT_EQ(position, camera.mPosition);
    EXPECT_EQ(target, camera.mTarget);
    EXPECT_EQ(LevelEditor::kViewFree, editor.mViewDirection);
    // Makes the editor camera the active one again before the fixture is torn down.
    cameras.SetActiveCamera(&camera);
}
