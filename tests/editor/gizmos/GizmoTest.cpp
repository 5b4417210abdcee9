// The gizmos in Pause mode, on crates placed far from the start level's own objects: the
// handles' size and axes, each kind's drag with its snapping, fine mode, locks and local
// axes, a camera marker sliding on its spline, and a drag through the mouse taking exactly
// one undo snapshot.
#include "editor/gizmos/Gizmo.h"

#include "ai/BSplineComponent.h"
#include "core/EngineEnums.h"
#include "core/HashString.h"
#include "core/SaveManager.h"
#include "editor/EditorTestWorld.h"
#include "game/GameEnums.h"
#include "objects/AttachmentComponent.h"
#include "objects/DebugManager.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <memory>
#include <string>

namespace
{
// Each drag case adds to where the last one left the crate, so the checks compare differences or
// offsets from this point, never positions near zero.
const glm::vec3 kHere(1000.0f, 1000.0f, 0.0f);
// glm's quaternion constructor takes w first, so this is no rotation at all.
const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);
const int kKeyZ = 90;

// Which way the handle object's +X points in the world.
glm::vec3 Pointing(const nox::GameObjectHandle& handle)
{
    // Turning the unit X vector gives the first column of the rotation matrix, so one vector is
    // enough to tell which axis a handle follows.
    return glm::mat3_cast(handle->mOrientation) * glm::vec3(1.0f, 0.0f, 0.0f);
}

// Compares axis by axis, so a failure names the axis that is off. Near 1000 neighbouring floats
// lie about 0.00006 apart. The default tolerance is just above that, and a much smaller one would
// fail on rounding alone.
void ExpectNear(const glm::vec3& expected, const glm::vec3& actual, float tolerance = 1e-4f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Starts each test in Pause mode with one crate at kHere, the camera 100 units from it and nothing
// selected. Tests then work in one of two ways. Most take a handle with Grab and pass a
// world-space delta straight to Gizmo::DragSelection, which checks the arithmetic. The others move
// the fake cursor and press its button, with a Step after each event so the editor can react. A
// key pressed with Hold stays down until it is released, so each press needs its release before
// the next case.
class GizmoTest : public test::EditorTestWorld
{
protected:
    void SetUp() override
    {
        EditorTestWorld::SetUp();
        EnterMode(LevelEditor::kPauseMode);
        mCrate = Make("RewindCrate.xml", kHere);
        LookAt(kHere, 100.0f);
        Step();
    }

    // Returns a value, so it can't use ASSERT_TRUE, which needs a void function. A failed creation
    // is reported here, but the test runs on with the invalid handle.
    nox::GameObjectHandle Make(const std::string& file, const glm::vec3& at)
    {
        nox::GameObjectHandle handle = mSystem->mObjectManager->MakeInstanceAt(file, at, kIdentity);
        EXPECT_TRUE(handle.IsValid());
        return handle;
    }

    // Clears first, so the selection holds this object alone. The step at the end matters: the
    // editor makes its gizmo while stepping, and Grab needs one to exist.
    void Select(const nox::GameObjectHandle& handle)
    {
        Editor().ClearSelection();
        Editor().SelectObject(handle);
        Step();
    }

    // The editor's gizmo, with a handle taken for a drag.
    Gizmo& Grab(int handle)
    {
        // Read afresh on each call, because a change of type replaces the gizmo and its handles.
        // Call it after SetGizmoType, and don't keep the returned reference across such a change.
        // A null gizmo is reported here but still dereferenced below.
        Gizmo* gizmo = Editor().mGizmo;
        EXPECT_NE(nullptr, gizmo);
        // The handle number is also the index into mHandles. kNoHandle is not an index, so it
        // takes the other branch and lets go of whatever was held.
        if (handle != Gizmo::kNoHandle)
            gizmo->SelectHandle(gizmo->mHandles[static_cast<size_t>(handle)].mHandle);
        else
            gizmo->ReleaseHandle();
        return *gizmo;
    }

    // Window point of a world point, through the editor camera.
    glm::ivec2 OnScreen(const glm::vec3& at)
    {
        nox::Camera& camera = EditorCamera();
        // The product is in clip space. Dividing by w below applies the perspective and brings x
        // and y into -1 to 1 for points in view.
        const glm::vec4 clip = camera.mPerspectiveMatrix * camera.GetViewMatrix() * glm::vec4(at, 1.0f);
        // Maps -1..1 to pixels. Window y counts down from the top, so its sign is turned: a point
        // in the middle gives half the width and half the height, one at the top edge gives y = 0.
        // The casts drop the fraction of a pixel.
        return glm::ivec2(static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * camera.mWidth),
                          static_cast<int>((0.5f - clip.y / clip.w * 0.5f) * camera.mHeight));
    }

    // Counts the gizmo's handles among the editor's objects, which shows both that they were made
    // and that a discarded gizmo left none behind. Validity is tested first so that a dead handle
    // is not dereferenced.
    int HandleObjects()
    {
        int count = 0;
        for (const auto& entry : Editor().mEditableObjects.mHandles)
            if (entry.second.IsValid() && (entry.second->GetTypeMask() & GAME_GOT_GIZMO))
                ++count;
        return count;
    }

    nox::GameObjectHandle mCrate;
};
} // namespace

TEST_F(GizmoTest, HandlesStandAtTheSelectionSizedByTheCameraAndTurnedToTheirAxes)
{
    EXPECT_EQ(nullptr, Editor().mGizmo);
    EXPECT_EQ(0, HandleObjects());
    Select(mCrate);
    ASSERT_NE(nullptr, Editor().mGizmo);
    EXPECT_EQ(4, HandleObjects());
    // Good only until the selection is emptied near the end of the test, which takes the gizmo
    // away.
    Gizmo& gizmo = *Editor().mGizmo;

    struct SizeCase
    {
        const char* what;
        float distance;
        bool orthographic;
        float orthographicScale;
        float size;
    };
    // Perspective size is distance x 0.025, kept within 3 and 25: 500 gives 12.5, while 2000 gives
    // 50 and is cut to 25. In orthographic view the distance plays no part: at 100 units it would
    // give the minimum of 3, but the scale gives 0.2 x 30 = 6. A scale of 5 gives 150, cut to 25.
    const SizeCase cases[] = {
        {"near: 40 x 0.025 = 1 is raised to 3", 40.0f, false, 0.0f, 3.0f},
        {"500 units away", 500.0f, false, 0.0f, 12.5f},
        {"far: capped at 25", 2000.0f, false, 0.0f, 25.0f},
        {"orthographic: the scale times 30", 100.0f, true, 0.2f, 6.0f},
        {"orthographic, zoomed far out", 100.0f, true, 5.0f, 25.0f},
    };
    for (const SizeCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A copy, so the editor's own camera keeps its place for the axis checks and the drawing
        // below.
        nox::Camera camera = EditorCamera();
        camera.mPosition = kHere + glm::vec3(0.0f, 0.0f, c.distance);
        camera.mPerspective = !c.orthographic;
        camera.mOrthographicScale = c.orthographicScale;
        // The last argument picks the axes: 0 for the world's, 1 for the object's own, as in the
        // call after the loop.
        gizmo.Update(kHere, &camera, mCrate, 0);
        for (const Gizmo::Handle& handle : gizmo.mHandles)
        {
            ASSERT_TRUE(handle.mHandle.IsValid());
            EXPECT_EQ(glm::vec3(c.size), handle.mHandle->mScale);
            EXPECT_EQ(kHere, handle.mHandle->mPosition);
        }
    }

    // World axes, then the crate's own axes after a quarter turn about Z.
    ExpectNear(glm::vec3(1, 0, 0), Pointing(gizmo.mHandles[Gizmo::kHandleX].mHandle));
    ExpectNear(glm::vec3(0, 1, 0), Pointing(gizmo.mHandles[Gizmo::kHandleY].mHandle));
    ExpectNear(glm::vec3(0, 0, 1), Pointing(gizmo.mHandles[Gizmo::kHandleZ].mHandle));
    // This turn takes X to Y and Y to -X and leaves Z alone. The minus sign on the Y handle tells
    // it from a turn the other way.
    mCrate->mOrientation = glm::angleAxis(nox::kPi * 0.5f, glm::vec3(0.0f, 0.0f, 1.0f));
    gizmo.Update(kHere, &EditorCamera(), mCrate, 1);
    ExpectNear(glm::vec3(0, 1, 0), Pointing(gizmo.mHandles[Gizmo::kHandleX].mHandle));
    ExpectNear(glm::vec3(-1, 0, 0), Pointing(gizmo.mHandles[Gizmo::kHandleY].mHandle));
    ExpectNear(glm::vec3(0, 0, 1), Pointing(gizmo.mHandles[Gizmo::kHandleZ].mHandle));

    // Every step draws the four handles in their colours, the centre grey.
    Step();
    int red = 0, green = 0, blue = 0, grey = 0;
    const nox::DebugManager& debug = *nox::DebugManager::Instance();
    for (s32 i = 0; i < debug.mPrimitiveCount; ++i)
    {
        const nox::DebugPrimitive& shape = debug.mPrimitives[static_cast<size_t>(i)];
        const nox::Color& c = shape.mColor;
        // The colour decides which mesh is expected: red 76 means the centre's, anything else the
        // arrow's. Shapes with another mesh are passed over, so other debug drawing doesn't
        // disturb the counts, and a handle drawn with the wrong mesh is missing from them.
        if (shape.mMesh !=
            nox::DebugManager::GetDebugMesh(c.r == 76 ? nox::NOX_DEBUG_CENTER_GIZMO : nox::NOX_DEBUG_TRANSLATION_GIZMO))
            continue;
        // Each comparison adds 0 or 1. The red arrow's alpha is checked too, so it must be drawn
        // as not highlighted.
        red += c.r == 255 && c.g == 0 && c.b == 0 && c.a == Gizmo::kAlphaNormal;
        green += c.r == 0 && c.g == 255 && c.b == 0;
        blue += c.r == 0 && c.g == 0 && c.b == 255;
        grey += c.r == 76 && c.g == 76 && c.b == 76;
    }
    EXPECT_EQ(1, red);
    EXPECT_EQ(1, green);
    EXPECT_EQ(1, blue);
    EXPECT_EQ(1, grey);

    // An emptied selection takes the gizmo and its handle objects away.
    Tap(27);
    EXPECT_EQ(nullptr, Editor().mGizmo);
    Step();
    EXPECT_EQ(0, HandleObjects());
}

TEST_F(GizmoTest, TranslationMovesByWholeUnitsSnapsAndHonoursLocksAndLocalAxes)
{
    // A second selected crate shows that one drag moves the whole group by the same amount.
    nox::GameObjectHandle other = Make("RewindCrate.xml", kHere + glm::vec3(10.0f, 0.0f, 0.0f));
    Select(mCrate);
    Editor().SelectObject(other);
    LevelEditor& editor = Editor();
    nox::GameObjectGroup& selection = editor.GetActiveSelection();

    // A perspective camera moves 1500 units per unit of delta; 0.001 x 1500 = 1.5.
    struct MoveCase
    {
        const char* what;
        int handle;
        glm::vec3 delta;
        int key; // held during the drag, 0 for none
        bool lockX;
        glm::vec3 moved;
    };
    // Without a key, a single-axis handle rounds its move away from zero to whole units: 0.000001
    // x 1500 = 0.0015 becomes 1, and -1.5 becomes -2. A move of exactly 0 stays 0, which is why Y
    // motion leaves the X handle still. Shift halves the speed and skips the rounding: 0.001 x
    // 1500 x 0.5 = 0.75. On the centre, 0.0002 x 1500 = 0.3 is kept as it is.
    const MoveCase cases[] = {
        {"a tiny drag along X moves one whole unit", Gizmo::kHandleX, {1e-6f, 0.0f, 0.0f}, 0, false, {1, 0, 0}},
        {"1.5 units round up to 2", Gizmo::kHandleX, {0.001f, 0.0f, 0.0f}, 0, false, {2, 0, 0}},
        {"backwards rounds down", Gizmo::kHandleX, {-0.001f, 0.0f, 0.0f}, 0, false, {-2, 0, 0}},
        {"the X handle ignores Y motion", Gizmo::kHandleX, {0.0f, 0.001f, 0.0f}, 0, false, {0, 0, 0}},
        {"Y handle", Gizmo::kHandleY, {0.001f, 0.001f, 0.001f}, 0, false, {0, 2, 0}},
        {"Shift: unrounded, half speed", Gizmo::kHandleX, {0.001f, 0.0f, 0.0f}, kShift, false, {0.75f, 0, 0}},
        {"a locked X handle is inert", Gizmo::kHandleX, {0.001f, 0.0f, 0.0f}, 0, true, {0, 0, 0}},
        {"the centre moves on every axis, unrounded",
         Gizmo::kHandleCentre,
         {0.001f, -0.001f, 0.0002f},
         0,
         false,
         {1.5f, -1.5f, 0.3f}},
        {"the centre leaves a locked axis",
         Gizmo::kHandleCentre,
         {0.001f, -0.001f, 0.0002f},
         0,
         true,
         {0.0f, -1.5f, 0.3f}},
        {"placing (no handle) moves on every axis", Gizmo::kNoHandle, {0.001f, 0.0f, 0.0f}, 0, false, {1.5f, 0, 0}},
    };
    for (const MoveCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.key)
            Hold(c.key, true);
        // Read again for every case, since the crates are never put back between them.
        const glm::vec3 before = mCrate->mPosition;
        const glm::vec3 otherBefore = other->mPosition;
        // After the delta come the cursor's motion in pixels, which matters to spline markers, and
        // the selection. Then 0 for a perspective or 1 for an orthographic camera, the snap steps
        // for position, scale and rotation, and the locks for X, Y and Z.
        Gizmo::DragSelection(&Grab(c.handle), c.delta, 0.0f, selection, 0, editor.mSnapPosition, editor.mSnapScale,
                             editor.mSnapRotation, c.lockX, false, false);
        ExpectNear(c.moved, mCrate->mPosition - before);
        ExpectNear(c.moved, other->mPosition - otherBefore);
        if (c.key)
            Hold(c.key, false);
    }

    // Ctrl snaps to "Snap Pos" (5): the amount is gathered until it rounds, half away from
    // zero, to a whole step.
    struct SnapCase
    {
        float delta;
        float moved;
    };
    // These rows are one drag in five moves, not separate cases. What a row leaves gathered goes
    // into the next, so their order matters, and the handle is taken once, before the loop.
    const SnapCase snaps[] = {
        {0.0012f, 0.0f},   // 1.8 / 5 = 0.36: gathered
        {0.0006f, 5.0f},   // (1.8 + 0.9) / 5 = 0.54: one step, the rest dropped
        {0.001f, 0.0f},    // 1.5 / 5 = 0.3: gathered
        {-0.0027f, -5.0f}, // (1.5 - 4.05) / 5 = -0.51: one step back
        {0.0100f, 15.0f},  // 15 / 5 = 3 steps at once
    };
    // Ctrl stays down through the centre and half-step checks as well, until it is released ahead
    // of the local axes.
    Hold(kCtrl, true);
    Gizmo& gizmo = Grab(Gizmo::kHandleX);
    for (const SnapCase& c : snaps)
    {
        SCOPED_TRACE(c.delta);
        const float before = mCrate->mPosition.x;
        // The steps are given as numbers here, so the results don't hang on the editor's current
        // settings.
        Gizmo::DragSelection(&gizmo, glm::vec3(c.delta, 0.0f, 0.0f), 0.0f, selection, 0, 5.0f, 10.0f, 5.0f, false,
                             false, false);
        EXPECT_NEAR(c.moved, mCrate->mPosition.x - before, 1e-3f);
    }
    // The centre handle gathers each axis on its own: what was gathered along X never
    // snaps a move along Y.
    Grab(Gizmo::kHandleCentre);
    const glm::vec3 before = mCrate->mPosition;
    Gizmo::DragSelection(&gizmo, glm::vec3(0.0012f, 0.0f, 0.0f), 0.0f, selection, 0, 5.0f, 10.0f, 5.0f, false, false,
                         false);
    // This gathers 0.0006 x 1500 = 0.9 along Y beside the 1.8 already waiting along X. One shared
    // amount would be 2.7, and 2.7 / 5 = 0.54 would snap here.
    Gizmo::DragSelection(&gizmo, glm::vec3(0.0f, 0.0006f, 0.0f), 0.0f, selection, 0, 5.0f, 10.0f, 5.0f, false, false,
                         false);
    ExpectNear(glm::vec3(0.0f), mCrate->mPosition - before, 1e-3f);
    // X now has 1.8 + 0.9 = 2.7 and takes its step of 5. Y still has 0.9 / 5 = 0.18 and stays.
    Gizmo::DragSelection(&gizmo, glm::vec3(0.0006f, 0.0f, 0.0f), 0.0f, selection, 0, 5.0f, 10.0f, 5.0f, false, false,
                         false);
    ExpectNear(glm::vec3(5.0f, 0.0f, 0.0f), mCrate->mPosition - before, 1e-3f);

    // Exact halves round away from zero (orthographic: 0.5 units per unit of delta).
    Grab(Gizmo::kHandleX);
    struct HalfCase
    {
        float delta;
        float moved;
    };
    // 5 x 0.5 = 2.5 is exactly half a step and gives a whole one, in both directions. 4.9 gives
    // 2.45 / 5 = 0.49 and is only gathered; the -4.9 after it cancels that, so the last row starts
    // from nothing and -2.6 / 5 = -0.52 steps back once.
    const HalfCase halves[] = {{5.0f, 5.0f}, {-5.0f, -5.0f}, {4.9f, 0.0f}, {-4.9f, 0.0f}, {-5.2f, -5.0f}};
    for (const HalfCase& c : halves)
    {
        SCOPED_TRACE(c.delta);
        const float x = mCrate->mPosition.x;
        // The 1 after the selection makes this an orthographic drag, at 0.5 units per unit of
        // delta instead of 1500.
        Gizmo::DragSelection(&gizmo, glm::vec3(c.delta, 0.0f, 0.0f), 0.0f, selection, 1, 5.0f, 10.0f, 5.0f, false,
                             false, false);
        EXPECT_NEAR(c.moved, mCrate->mPosition.x - x, 1e-3f);
    }
    Hold(kCtrl, false);

    // Local axes: the crate turned a quarter about Z moves along its own X, the world's Y.
    editor.DeselectObject(other);
    mCrate->mOrientation = glm::angleAxis(nox::kPi * 0.5f, glm::vec3(0.0f, 0.0f, 1.0f));
    editor.mGizmoSpace = 1;
    // DragSelection isn't told which axes to use. This step lets the editor turn the handles to
    // the crate's own axes before one is dragged.
    Step();
    const glm::vec3 start = mCrate->mPosition;
    // The delta is along the world's Y, where the crate's X now points. Here the 1.5 units stay
    // unrounded, while the same drag on world axes gives 2.
    Gizmo::DragSelection(&Grab(Gizmo::kHandleX), glm::vec3(0.0f, 0.001f, 0.0f), 0.0f, selection, 0, 5.0f, 10.0f, 5.0f,
                         false, false, false);
    ExpectNear(glm::vec3(0.0f, 1.5f, 0.0f), mCrate->mPosition - start);
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(GizmoTest, RotationSnapsToItsStepOrTurnsFreelyWithShift)
{
    Select(mCrate);
    LevelEditor& editor = Editor();
    editor.SetGizmoType(Gizmo::kRotation);
    Gizmo& gizmo = Grab(Gizmo::kHandleZ);
    nox::GameObjectGroup& selection = editor.GetActiveSelection();
    // Angle of the crate's turned X axis in the XY plane, from -180 to 180 degrees. It tells the
    // whole rotation only while the crate turns about Z alone, as in the cases below.
    const auto degreesAboutZ = [this]()
    {
        const glm::vec3 x = glm::mat3_cast(mCrate->mOrientation) * glm::vec3(1.0f, 0.0f, 0.0f);
        return std::atan2(x.y, x.x) / nox::kRadiansPerDegree;
    };
    // The Z ring turns by -dx x 10000 degrees, snapped to 5: slow drags gather.
    struct TurnCase
    {
        float dx;
        bool shift;
        float degrees; // total about Z afterwards
    };
    // The rows build on each other: each expected angle is the total so far, and the gathered
    // amount carries over as well. Three degrees make 3 / 5 = 0.6 of a step, which rounds to one.
    // Shift only turns the snapping off and doesn't slow the turn: 0.00012 x 10000 = 1.2 degrees
    // at full rate.
    const TurnCase cases[] = {
        {-0.0001f, false, 0.0f}, // 1 degree: gathered
        {-0.0001f, false, 0.0f}, // 2: gathered
        {-0.0001f, false, 5.0f}, // 3 rounds to one step of 5
        {0.00024f, false, 5.0f}, // -2.4: gathered
        {0.00002f, false, 0.0f}, // -2.6 rounds to one step back
        {-0.00012f, true, 1.2f}, // Shift: as it comes
        {-0.00001f, true, 1.3f},
    };
    for (const TurnCase& c : cases)
    {
        SCOPED_TRACE(c.degrees);
        if (c.shift)
            Hold(kShift, true);
        Gizmo::DragSelection(&gizmo, glm::vec3(c.dx, 0.0f, 0.0f), 0.0f, selection, 0, 5.0f, 10.0f, 5.0f, false, false,
                             false);
        if (c.shift)
            Hold(kShift, false);
        EXPECT_NEAR(c.degrees, degreesAboutZ(), 1e-3f);
    }
    // Turning a single object must leave its place exactly as it was, hence no tolerance.
    EXPECT_EQ(kHere, mCrate->mPosition);

    // A lock stops its ring, and the free centre turn leaves the locked axis alone.
    const glm::quat turned = mCrate->mOrientation;
    // Without the lock on Z this would be 0.01 x 10000 = 100 degrees, twenty whole steps, so a
    // lock that failed could not go unnoticed.
    Gizmo::DragSelection(&gizmo, glm::vec3(-0.01f, 0.0f, 0.0f), 0.0f, selection, 0, 5.0f, 10.0f, 5.0f, false, false,
                         true);
    EXPECT_EQ(turned, mCrate->mOrientation);
    mCrate->mOrientation = kIdentity;
    Grab(Gizmo::kHandleCentre);
    // The centre turn is not snapped: 0.8 degrees comes through although the step is 5.
    Gizmo::DragSelection(&gizmo, glm::vec3(0.0f, -0.0001f, 0.0001f), 0.0f, selection, 0, 5.0f, 10.0f, 5.0f, false,
                         false, true);
    // glm gives the angles in radians, as turns about X, Y and Z. Starting from the identity, they
    // are just what this one drag added.
    const glm::vec3 euler = glm::eulerAngles(mCrate->mOrientation) / nox::kRadiansPerDegree;
    EXPECT_NEAR(0.8f, euler.x, 1e-3f); // -dy x 8000
    EXPECT_NEAR(0.0f, euler.z, 1e-3f);
    // No handle: nothing turns.
    mCrate->mOrientation = kIdentity;
    Grab(Gizmo::kNoHandle);
    Gizmo::DragSelection(&gizmo, glm::vec3(0.01f), 0.0f, selection, 0, 5.0f, 10.0f, 5.0f, false, false, false);
    EXPECT_EQ(kIdentity, mCrate->mOrientation);
}

TEST_F(GizmoTest, ScalingGrowsAlongItsAxisEvenlyFromTheCentreAndFinelyWithShift)
{
    Select(mCrate);
    LevelEditor& editor = Editor();
    editor.SetGizmoType(Gizmo::kScaling);
    nox::GameObjectGroup& selection = editor.GetActiveSelection();
    const glm::vec3 start = mCrate->mScale;
    struct ScaleCase
    {
        const char* what;
        int handle;
        glm::vec3 delta;
        int key;
        bool lockY;
        glm::vec3 grown;
    };
    // The rate is 10000, so 0.0001 grows the scale by 1. The centre adds the parts of the delta
    // and takes four times the sum: (0.0001 - 0.00005) x 10000 x 4 = 2. A locked axis drops out
    // while the others still grow by the full amount. With Ctrl, 6 / 10 = 0.6 rounds to one step
    // of 10.
    const ScaleCase cases[] = {
        {"X by dx x 10000", Gizmo::kHandleX, {0.0001f, 0.0005f, 0.0f}, 0, false, {1, 0, 0}},
        {"Shift: a tenth", Gizmo::kHandleX, {0.0001f, 0.0f, 0.0f}, kShift, false, {0.1f, 0, 0}},
        {"centre: the sum, four times, on every axis",
         Gizmo::kHandleCentre,
         {0.0001f, -0.00005f, 0.0f},
         0,
         false,
         {2, 2, 2}},
        {"centre with Y locked", Gizmo::kHandleCentre, {0.0001f, 0.0f, 0.0f}, 0, true, {4, 0, 4}},
        {"a locked Y handle", Gizmo::kHandleY, {0.0f, 0.0001f, 0.0f}, 0, true, {0, 0, 0}},
        {"Ctrl: whole steps of 10", Gizmo::kHandleZ, {0.0f, 0.0f, 0.0006f}, kCtrl, false, {0, 0, 10}},
    };
    for (const ScaleCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.key)
            Hold(c.key, true);
        // The growth of earlier cases stays on the crate, so each case is measured from here.
        const glm::vec3 before = mCrate->mScale;
        Gizmo::DragSelection(&Grab(c.handle), c.delta, 0.0f, selection, 0, 5.0f, 10.0f, 5.0f, false, c.lockY, false);
        ExpectNear(c.grown, mCrate->mScale - before, 1e-3f);
        // mMaxScale is kept apart from mScale, so every drag that changes the scale must bring it
        // up to date with the largest of the three axes.
        EXPECT_FLOAT_EQ(std::max(mCrate->mScale.x, std::max(mCrate->mScale.y, mCrate->mScale.z)), mCrate->mMaxScale);
        if (c.key)
            Hold(c.key, false);
    }
    EXPECT_NE(start, mCrate->mScale);
}

TEST_F(GizmoTest, ChildrenFollowADraggedParentUnlessZIsHeld)
{
    nox::GameObjectHandle child = Make("RewindCrate.xml", kHere + glm::vec3(0.0f, 5.0f, 0.0f));
    mCrate->GetAttachmentComponent()->Attach(child, HashString("test"), false);
    // Only the parent is selected, so any move of the child comes through the attachment.
    Select(mCrate);
    nox::GameObjectGroup& selection = Editor().GetActiveSelection();

    // 0.0019 x 1500 = 2.85, rounded up to 3 units. The two drags further down move the parent by
    // the same 3.
    Gizmo::DragSelection(&Grab(Gizmo::kHandleX), glm::vec3(0.0019f, 0.0f, 0.0f), 0.0f, selection, 0, 5.0f, 10.0f, 5.0f,
                         false, false, false);
    ExpectNear(kHere + glm::vec3(3.0f, 5.0f, 0.0f), child->mPosition);

    Hold(kKeyZ, true);
    Gizmo::DragSelection(&Grab(Gizmo::kHandleX), glm::vec3(0.0019f, 0.0f, 0.0f), 0.0f, selection, 0, 5.0f, 10.0f, 5.0f,
                         false, false, false);
    Hold(kKeyZ, false);
    ExpectNear(kHere + glm::vec3(6.0f, 0.0f, 0.0f), mCrate->mPosition);
    ExpectNear(kHere + glm::vec3(3.0f, 5.0f, 0.0f), child->mPosition);
    // It stays there: the next move of the parent carries it from where it was left.
    Gizmo::DragSelection(&Grab(Gizmo::kHandleX), glm::vec3(0.0019f, 0.0f, 0.0f), 0.0f, selection, 0, 5.0f, 10.0f, 5.0f,
                         false, false, false);
    // The parent is now at 9 and the child at 6: the gap of 3 opened while Z was held is kept. Had
    // the first offset survived, the child would have jumped to 9.
    ExpectNear(kHere + glm::vec3(6.0f, 5.0f, 0.0f), child->mPosition);
}

TEST_F(GizmoTest, ACameraMarkerSlidesAlongItsSplineWithTheMoveGizmoOnly)
{
    nox::GameObjectHandle spline = Make("CameraSpline.xml", kHere);
    Step();
    LevelEditor& editor = Editor();
    const nox::GameObjectGroup markers = spline->mAttachmentComponent->GetAttachedObjects(editor.mEditorSplineObjHash);
    // An assertion that ends the test, because the next line reads the first entry and an empty
    // group has none.
    ASSERT_EQ(1u, markers.Size());
    const nox::GameObjectHandle marker = markers.mHandles.begin()->second;
    Select(marker);
    nox::BSplineComponent& path = *spline->FindComponent<nox::BSplineComponent>();
    nox::GameObjectGroup& selection = editor.GetActiveSelection();

    struct SlideCase
    {
        const char* what;
        int type;
        float pixels;
        int key;
        float time;
    };
    // Each row goes on from the last one's time: 100 x 0.002 = 0.2, then 100 x 0.0001 = 0.01 more
    // with Shift. -1000 pixels would go back by 2 and stops at 0; 5000 would add 10 and stops at
    // 3. The scale row drags backwards, because at the end of the spline a forward slide would not
    // show.
    const SlideCase cases[] = {
        {"0.002 per pixel", Gizmo::kTranslation, 100.0f, 0, 0.2f},
        {"0.0001 per pixel with Shift", Gizmo::kTranslation, 100.0f, kShift, 0.21f},
        {"back, stopped at the start", Gizmo::kTranslation, -1000.0f, 0, 0.0f},
        {"stopped at the end (six points: 3)", Gizmo::kTranslation, 5000.0f, 0, 3.0f},
        {"the scale gizmo leaves it alone", Gizmo::kScaling, -100.0f, 0, 3.0f},
    };
    const glm::vec3 scale = marker->mScale;
    for (const SlideCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        editor.SetGizmoType(c.type);
        if (c.key)
            Hold(c.key, true);
        // The world delta would move an ordinary object by 15 units. A marker answers to the
        // pixels alone and stays on its curve.
        Gizmo::DragSelection(&Grab(Gizmo::kHandleX), glm::vec3(0.01f, 0.01f, 0.0f), c.pixels, selection, 0, 5.0f, 10.0f,
                             5.0f, false, false, false);
        if (c.key)
            Hold(c.key, false);
        EXPECT_NEAR(c.time, path.mSplineTime, 1e-5f);
        ExpectNear(path.GetWorldPosition(path.mSplineTime), marker->mPosition);
        EXPECT_EQ(scale, marker->mScale);
    }
    // Its record keeps the new place, so the spline's own placing leaves it there.
    spline->mAttachmentComponent->UpdateAttachments();
    ExpectNear(path.GetWorldPosition(path.mSplineTime), marker->mPosition);

    // Dragged with the mouse: every step slides by that step's motion, so a steady drag
    // keeps sliding.
    editor.SetGizmoType(Gizmo::kTranslation);
    path.SetSplineTime(1.0f);
    // Setting the time from here doesn't count on the marker following, so it is moved to the same
    // point by hand before the camera is aimed at it.
    marker->mPosition = path.GetWorldPosition(1.0f);
    LookAt(marker->mPosition, 100.0f);
    Step();
    const glm::ivec2 onArrow = OnScreen(marker->mPosition + glm::vec3(4.5f, 0.0f, 0.0f));
    plat::fake::MoveCursor(onArrow.x, onArrow.y);
    // The cursor has to rest on the arrow for a step before the press, so that the handle is
    // already under it when the button goes down.
    Step();
    plat::fake::PushMouseButton(0, true);
    Step();
    ASSERT_EQ(Gizmo::kHandleX, editor.mGizmo->GetActiveHandle());
    for (int i = 1; i <= 3; ++i)
    {
        SCOPED_TRACE(i);
        // The cursor goes to the same point in every pass, 10 pixels right of the press, and each
        // pass must still add 10 x 0.002 = 0.02, giving times of 1.02, 1.04 and 1.06.
        plat::fake::MoveCursor(onArrow.x + 10, onArrow.y);
        Step();
        EXPECT_NEAR(1.0f + 0.02f * static_cast<float>(i), path.mSplineTime, 1e-4f);
    }
    plat::fake::PushMouseButton(0, false);
    Step();
}

TEST_F(GizmoTest, TheTypeKeysAndTheSettingBarRemakeTheGizmo)
{
    Select(mCrate);
    struct TypeCase
    {
        const char* how;
        int key;
        const char* entry;
        int type;
    };
    // No row repeats the kind before it, so each one has to replace the gizmo. Rows with a key
    // leave the entry null; rows with key 0 choose the entry in the setting bar.
    const TypeCase cases[] = {
        {"R", 'R', nullptr, Gizmo::kRotation},
        {"E", 'E', nullptr, Gizmo::kScaling},
        {"W", 'W', nullptr, Gizmo::kTranslation},
        {"Type: Rotation", 0, "Rotation", Gizmo::kRotation},
        {"Type: Scaling", 0, "Scaling", Gizmo::kScaling},
    };
    for (const TypeCase& c : cases)
    {
        SCOPED_TRACE(c.how);
        // The handle object's ID is kept rather than the gizmo's address, since a new gizmo may be
        // placed in memory where the old one was.
        const u32 old = Editor().mGizmo->mHandles[Gizmo::kHandleX].mHandle.GetID();
        if (c.key)
            Tap(c.key);
        else
            ASSERT_TRUE(plat::fake::ChooseBarEntry("Gizmo Setting", "Type", c.entry));
        EXPECT_EQ(c.type, Editor().mGizmoType);
        Gizmo* gizmo = Editor().mGizmo;
        ASSERT_NE(nullptr, gizmo);
        EXPECT_NE(old, gizmo->mHandles[Gizmo::kHandleX].mHandle.GetID());
        // The three checks together tie the type number to the class: the matching cast must
        // succeed and the other two must fail.
        EXPECT_EQ(c.type == Gizmo::kRotation, dynamic_cast<RotationGizmo*>(gizmo) != nullptr);
        EXPECT_EQ(c.type == Gizmo::kScaling, dynamic_cast<ScalingGizmo*>(gizmo) != nullptr);
        EXPECT_EQ(c.type == Gizmo::kTranslation, dynamic_cast<TranslationGizmo*>(gizmo) != nullptr);
        Step();
        // Four and not eight: the old gizmo's handle objects must be gone once the new one has its
        // own.
        EXPECT_EQ(4, HandleObjects());
    }

    // An unknown kind fails the assertion and leaves no gizmo.
    Gizmo::Create(Editor().mGizmo, 7, kHere);
    EXPECT_EQ(nullptr, Editor().mGizmo);
    EXPECT_EQ(1u, test::Caught().asserts.size());
    EXPECT_EQ(0, HandleObjects());
    // The selection is still there: the next step makes a gizmo of the chosen kind again.
    Step();
    EXPECT_NE(nullptr, dynamic_cast<ScalingGizmo*>(Editor().mGizmo));
}

TEST_F(GizmoTest, AMouseDragOnAHandleTakesOneSnapshotAndNoneWhenItDoesNotMove)
{
    LevelEditor& editor = Editor();
    // Stands behind the arrow, so a press that the handle failed to take could select this crate
    // instead.
    nox::GameObjectHandle behind = Make("RewindCrate.xml", kHere + glm::vec3(4.5f, 0.0f, -30.0f));
    Select(mCrate);
    // The X arrow's box runs from 1.5 to 7.5 units right of the centre at this distance.
    const glm::ivec2 onArrow = OnScreen(kHere + glm::vec3(4.5f, 0.0f, 0.0f));
    plat::fake::MoveCursor(onArrow.x, onArrow.y);
    Step();
    Gizmo* gizmo = editor.mGizmo;
    ASSERT_NE(nullptr, gizmo);
    EXPECT_EQ(Gizmo::kHandleX, gizmo->mHighlightedHandle);
    EXPECT_EQ(Gizmo::kAlphaHighlighted, gizmo->mHandles[Gizmo::kHandleX].mAlpha);
    // Later checks count from this value, so they don't depend on what was recorded before the
    // drag.
    const int cursor = editor.mUndoStack.Cursor();

    // Pressed and let go without moving: the handle was taken, nothing moved, no snapshot,
    // and the press selected nothing.
    plat::fake::PushMouseButton(0, true);
    Step();
    EXPECT_EQ(Gizmo::kHandleX, gizmo->GetActiveHandle());
    Step();
    plat::fake::PushMouseButton(0, false);
    Step();
    EXPECT_EQ(Gizmo::kNoHandle, gizmo->GetActiveHandle());
    EXPECT_EQ(cursor, editor.mUndoStack.Cursor());
    EXPECT_EQ(kHere, mCrate->mPosition);
    EXPECT_EQ(1u, editor.GetActiveSelection().Size());
    EXPECT_FALSE(editor.GetActiveSelection().Find(behind.GetID()).IsValid());

    // A real drag: three moving steps, one snapshot, the crate goes right along X only.
    plat::fake::MoveCursor(onArrow.x, onArrow.y);
    Step();
    plat::fake::PushMouseButton(0, true);
    Step();
    for (int i = 1; i <= 3; ++i)
    {
        // The 7 pixels downwards are there to be ignored: the X handle must leave Y and Z exactly
        // unchanged.
        plat::fake::MoveCursor(onArrow.x + 10 * i, onArrow.y + 7);
        Step();
        // The highlight stays on the dragged handle.
        EXPECT_EQ(Gizmo::kHandleX, gizmo->mHighlightedHandle);
    }
    plat::fake::PushMouseButton(0, false);
    Step();
    EXPECT_EQ(cursor + 1, editor.mUndoStack.Cursor());
    // The new snapshot is the top of the stack, with nothing left above it to redo.
    EXPECT_EQ(editor.mUndoStack.Cursor(), editor.mUndoStack.Top());
    // Each of the three moving steps is rounded away from zero to at least one whole unit, so 3 is
    // the least the crate can have moved, whatever the window's size.
    EXPECT_GE(mCrate->mPosition.x, kHere.x + 3.0f);
    EXPECT_EQ(kHere.y, mCrate->mPosition.y);
    EXPECT_EQ(kHere.z, mCrate->mPosition.z);
    EXPECT_EQ(mCrate->mPosition, editor.mSelectionCentre);
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(GizmoTest, AWindowNarrowerThan512PixelsDragsNothing)
{
    nox::SaveManager& settings = *nox::SaveManager::Instance();
    // The settings object is shared, so the width is remembered here and put back after the drag.
    // Otherwise later tests in the same run could find dragging switched off.
    const int width = settings.GetValue("Width", ClientWidth());
    settings.SetValue("Width", 500u);
    Select(mCrate);
    // Only the setting was changed. The point comes from the camera's own size, so the cursor does
    // land on the arrow and the narrow width alone must stop the drag.
    const glm::ivec2 onArrow = OnScreen(kHere + glm::vec3(4.5f, 0.0f, 0.0f));
    plat::fake::MoveCursor(onArrow.x, onArrow.y);
    Step();
    plat::fake::PushMouseButton(0, true);
    Step();
    plat::fake::MoveCursor(onArrow.x + 40, onArrow.y);
    Step();
    plat::fake::PushMouseButton(0, false);
    Step();
    settings.SetValue("Width", static_cast<unsigned int>(width));
    EXPECT_EQ(kHere, mCrate->mPosition);
    // -1 is the cursor with no snapshot taken, so the blocked drag left no undo entry either.
    EXPECT_EQ(-1, Editor().mUndoStack.Cursor());
}
