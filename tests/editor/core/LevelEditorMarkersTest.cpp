// The editor's marker objects in Pause mode, on objects placed far from the start level's
// own: control points and the camera marker of a spline, hidden-object markers, pushing and
// popping control points, and their removal when the game runs again.
#include "ai/BSplineComponent.h"
#include "core/EngineEnums.h"
#include "editor/EditorTestWorld.h"
#include "editor/gizmos/Gizmo.h"
#include "game/GameEnums.h"
#include "game/setpieces/CameraAttachmentComponent.h"
#include "graphics/GraphicsComponent.h"
#include "objects/AttachmentComponent.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"

#include <glm/gtc/quaternion.hpp>
#include <tinyxml2.h>

#include <string>
#include <vector>

namespace
{
// Fixture objects and expected world positions are both written as offsets from this point.
const glm::vec3 kHere(1000.0f, 1000.0f, 0.0f);
// glm's four-value quaternion constructor takes w first, so this is no rotation.
const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

// Compares one axis at a time, so a failure names the axis. The tolerance is absolute: near 1000
// neighbouring floats lie about 0.00006 apart, so a position that went through a matrix can miss
// exact equality yet stay well inside 0.001.
void ExpectNear(const glm::vec3& expected, const glm::vec3& actual, float tolerance = 1e-3f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Starts each test in Pause mode with the editor camera at kHere. The helpers read markers through
// the owning object's attachment groups, so the tests see what is really attached and not just
// what the editor lists.
class LevelEditorMarkersTest : public test::EditorTestWorld
{
protected:
    void SetUp() override
    {
        EditorTestWorld::SetUp();
        EnterMode(LevelEditor::kPauseMode);
        // The second argument is the distance from the target along +Z, which puts the camera at
        // (1000, 1000, 100).
        LookAt(kHere, 100.0f);
    }

    nox::GameObjectHandle Make(const std::string& file, const glm::vec3& at)
    {
        nox::GameObjectHandle handle = mSystem->mObjectManager->MakeInstanceAt(file, at, kIdentity);
        // An EXPECT, because the ASSERT macros return without a value and so only compile in void
        // functions. After a failed spawn the invalid handle still goes back to the caller.
        EXPECT_TRUE(handle.IsValid());
        return handle;
    }

    // A camera path of five points, turned a quarter about Y so that local and world differ.
    nox::GameObjectHandle MakeSpline()
    {
        nox::GameObjectHandle spline = Make("CameraSpline.xml", kHere);
        // The quarter turn takes local +X to world -Z: point 1, local (4, 1, 0), ends up at (1000,
        // 1001, -4). A marker placed with the local offset alone would miss it.
        spline->mOrientation = glm::angleAxis(nox::kPi * 0.5f, glm::vec3(0.0f, 1.0f, 0.0f));
        // The orientation is written straight into the field, so the cached world matrix and its
        // inverse are marked stale by hand. Otherwise PointInWorld could work from the matrix of
        // the unturned object.
        spline->mWorldMatrixValid = 0;
        spline->mInvWorldMatrixValid = 0;
        // Replaces the whole list, so the counts and positions in the tests don't depend on the
        // points in the object's file.
        Path(spline).mControlPoints = {{0, 0, 0}, {4, 1, 0}, {8, 2, 0}, {12, 1, 0}, {16, 0, 0}};
        return spline;
    }

    // Dereferences the lookup without a test, so pass only objects that have a spline component.
    // The reference gives direct access to the live control points.
    static nox::BSplineComponent& Path(const nox::GameObjectHandle& spline)
    {
        return *spline->FindComponent<nox::BSplineComponent>();
    }

    // The object's markers of one group, in attachment order.
    std::vector<nox::GameObjectHandle> Markers(const nox::GameObjectHandle& object, u32 group)
    {
        std::vector<nox::GameObjectHandle> markers;
        // Requires an object with an attachment component, which is used without a test.
        const auto& groups = object->mAttachmentComponent->mGroups;
        const auto found = groups.find(group);
        // A group that was never made and one with nothing left in it both come back as an empty
        // vector, so callers can test for "no markers" with empty(). Using find keeps the lookup
        // from adding the group.
        if (found == groups.end())
            return markers;
        // Null records and dead handles are left out, so the size counts living markers only.
        for (const nox::AttachedObject* record : found->second)
            if (record && record->mObj.IsValid())
                markers.push_back(record->mObj);
        return markers;
    }

    // The w of 1 makes the matrix apply the object's position as well as its rotation.
    glm::vec3 PointInWorld(const nox::GameObjectHandle& spline, size_t index)
    {
        return glm::vec3(spline->GetWorldMatrix() * glm::vec4(Path(spline).mControlPoints[index], 1.0f));
    }
};
} // namespace

TEST_F(LevelEditorMarkersTest, ASplineGetsAMarkerPerPointAndACameraThatFollowsTheReshapedSpline)
{
    LevelEditor& editor = Editor();
    nox::GameObjectHandle spline = MakeSpline();
    // The first step makes the markers, the next one shows the camera.
    Step();
    Step();
    std::vector<nox::GameObjectHandle> points = Markers(spline, editor.mControlPointHash);
    // Fatal, because points[2] and points[0] are indexed further down.
    ASSERT_EQ(5u, points.size());
    // Markers and control points are paired by index, so this also checks that markers were
    // attached in the order of the points.
    for (size_t i = 0; i < points.size(); ++i)
    {
        SCOPED_TRACE(i);
        ExpectNear(PointInWorld(spline, i), points[i]->mPosition);
        EXPECT_EQ("special\\ControlPoint.xml", points[i]->GetArchetypeName());
        EXPECT_TRUE(points[i]->GetTypeMask() & GAME_GOT_CONTROL_POINT);
    }
    const std::vector<nox::GameObjectHandle> cameras = Markers(spline, editor.mEditorSplineObjHash);
    ASSERT_EQ(1u, cameras.size());
    nox::GameObjectHandle camera = cameras.front();
    // The marker must be known in two places: the spline's attachment group and the editor's own
    // list, searched by object ID.
    EXPECT_TRUE(editor.mCameraMarkers.Find(camera.GetID()).IsValid());
    EXPECT_TRUE(camera->FindComponent<CameraAttachmentComponent>()->GetShown());
    // Fixes the place on the curve, so the camera marker can be compared with
    // GetWorldPosition(1.5f) after the drag.
    Path(spline).SetSplineTime(1.5f);

    // The third marker dragged with the move gizmo: point 2 follows it, the camera marker
    // stays on the reshaped spline, and the other points stay.
    const glm::vec3 point3 = PointInWorld(spline, 3);
    editor.ClearSelection();
    editor.SelectObject(points[2]);
    Step();
    ASSERT_NE(nullptr, editor.mGizmo);
    Gizmo& gizmo = *editor.mGizmo;
    // With the Y handle selected the drag is to move the marker up only, which is why x and z of
    // the expected point stay as they were.
    gizmo.SelectHandle(gizmo.mHandles[Gizmo::kHandleY].mHandle);
    // Called directly with an offset, so the result doesn't depend on mouse or screen coordinates.
    Gizmo::DragSelection(&gizmo, glm::vec3(0.0f, 0.0039f, 0.0f), 0.0f, editor.GetActiveSelection(), 0, 5.0f, 10.0f,
                         5.0f, false, false, false);
    // No Step lies between the drag and these checks: the control point and the camera marker have
    // to follow within the drag call itself.
    ExpectNear(points[2]->mPosition, PointInWorld(spline, 2));
    // Point 2 is (8, 2, 0) in the spline's frame, (0, 2, -8) from it in the world; 5.85
    // units up round to 6.
    ExpectNear(kHere + glm::vec3(0.0f, 8.0f, -8.0f), PointInWorld(spline, 2));
    ExpectNear(point3, PointInWorld(spline, 3));
    // The expected position is computed from the points as they are now, so a camera left on the
    // old curve would fail.
    ExpectNear(Path(spline).GetWorldPosition(1.5f), camera->mPosition);

    // Game mode takes every marker away; the next Pause makes them again.
    editor.ChangeMode(LevelEditor::kGameMode);
    // ChangeMode only switches the mode; the markers are removed by the update that follows.
    Step();
    EXPECT_TRUE(Markers(spline, editor.mControlPointHash).empty());
    EXPECT_TRUE(Markers(spline, editor.mEditorSplineObjHash).empty());
    // Dead handles show that the markers were destroyed and not merely detached from the spline.
    EXPECT_FALSE(points[0].IsValid());
    EXPECT_FALSE(camera.IsValid());
    EnterMode(LevelEditor::kPauseMode);
    Step();
    // The same counts as the first time, so re-entering Pause neither loses markers nor doubles
    // them.
    EXPECT_EQ(5u, Markers(spline, editor.mControlPointHash).size());
    EXPECT_EQ(1u, Markers(spline, editor.mEditorSplineObjHash).size());
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(LevelEditorMarkersTest, InvisibleObjectsGetAMarkerUntilTheyShow)
{
    LevelEditor& editor = Editor();
    struct HiddenCase
    {
        const char* what;
        const char* file;
        // A plain function pointer, so the lambdas in the table can't capture anything.
        void (*prepare)(nox::GameObject&);
        bool marked;
    };
    // The order matters: the code after the loop uses objects[2] (visible flag off) and objects[3]
    // (no graphics) by index.
    const HiddenCase cases[] = {
        {"a drawn crate", "RewindCrate.xml", [](nox::GameObject&) {}, false},
        {"colour alpha 0", "RewindCrate.xml",
         [](nox::GameObject& o)
         {
             nox::Color c = o.mGraphicsComponent->GetColor();
             c.a = 0;
             o.mGraphicsComponent->SetColor(c);
         },
         true},
        {"visible flag off", "RewindCrate.xml", [](nox::GameObject& o) { o.mGraphicsComponent->SetVisible(false); },
         true},
        {"no graphics at all", "TriggerBox.xml", [](nox::GameObject&) {}, true},
        {"a gizmo handle", "special\\TranslationGizmo.xml", [](nox::GameObject&) {}, false},
        {"an interface object", "TriggerBox.xml", [](nox::GameObject& o) { o.AddComponent(NOX_CT_UI); }, false},
    };
    std::vector<nox::GameObjectHandle> objects;
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        // Ten units apart along x, so case 3 stands at x 1030 and no two cases share a position.
        objects.push_back(Make(cases[i].file, kHere + glm::vec3(10.0f * static_cast<float>(i), 0.0f, 0.0f)));
        // Runs before the Step, so the editor first sees each object in its prepared state.
        cases[i].prepare(*objects.back().operator->());
    }
    Step();
    for (size_t i = 0; i < objects.size(); ++i)
    {
        SCOPED_TRACE(cases[i].what);
        const std::vector<nox::GameObjectHandle> markers = Markers(objects[i], editor.mEditorHiddenObjHash);
        // Fatal, because markers[0] is read below.
        ASSERT_EQ(cases[i].marked ? 1u : 0u, markers.size());
        if (!cases[i].marked)
            continue;
        EXPECT_EQ(objects[i]->mPosition, markers[0]->mPosition);
        EXPECT_TRUE(markers[0]->GetTypeMask() & GAME_GOT_EDITOR_HIDDEN_OBJ);
        EXPECT_TRUE(editor.mHiddenObjectMarkers.Find(markers[0].GetID()).IsValid());
        // Markers never get markers of their own.
        EXPECT_TRUE(Markers(markers[0], editor.mEditorHiddenObjHash).empty());
    }

    // Shown again: the marker goes at the next editing step.
    const nox::GameObjectHandle marker = Markers(objects[2], editor.mEditorHiddenObjHash).front();
    objects[2]->mGraphicsComponent->SetVisible(true);
    Step();
    EXPECT_TRUE(Markers(objects[2], editor.mEditorHiddenObjHash).empty());
    EXPECT_FALSE(marker.IsValid());

    // P hides every marker, also those made afterwards, and shows them again.
    const nox::GameObjectHandle kept = Markers(objects[3], editor.mEditorHiddenObjHash).front();
    // P changes the visibility of the markers' graphics only. The objects stay attached, so a
    // hidden marker still counts in Markers.
    Tap('P');
    EXPECT_FALSE(kept->mGraphicsComponent->GetVisible());
    // Hides the crate again while markers are switched off: the new marker must exist, yet start
    // invisible.
    objects[2]->mGraphicsComponent->SetVisible(false);
    Step();
    const std::vector<nox::GameObjectHandle> again = Markers(objects[2], editor.mEditorHiddenObjHash);
    ASSERT_EQ(1u, again.size());
    EXPECT_FALSE(again[0]->mGraphicsComponent->GetVisible());
    Tap('P');
    EXPECT_TRUE(kept->mGraphicsComponent->GetVisible());
    EXPECT_TRUE(again[0]->mGraphicsComponent->GetVisible());

    // Game mode discards them.
    editor.ChangeMode(LevelEditor::kGameMode);
    Step();
    EXPECT_FALSE(kept.IsValid());
    EXPECT_TRUE(Markers(objects[3], editor.mEditorHiddenObjHash).empty());
}

TEST_F(LevelEditorMarkersTest, PushingAndPoppingControlPointsKeepsMarkersAndPointsInStep)
{
    LevelEditor& editor = Editor();
    nox::GameObjectHandle spline = MakeSpline();
    Step();
    // The reference is to the component and not to its vector, so it stays good when
    // mControlPoints grows and reallocates.
    nox::BSplineComponent& path = Path(spline);

    // "Push Back CP" on the spline object: a copy of the last point, its marker selected.
    editor.ClearSelection();
    editor.SelectObject(spline);
    const int cursor = editor.mUndoStack.Cursor();
    editor.PushBackControlPoint();
    // One push is one undo step.
    EXPECT_EQ(cursor + 1, editor.mUndoStack.Cursor());
    ASSERT_EQ(6u, path.mControlPoints.size());
    // The new point is an exact copy, (16, 0, 0), so markers 4 and 5 stand in the same place until
    // one is moved.
    EXPECT_EQ(path.mControlPoints[4], path.mControlPoints[5]);
    std::vector<nox::GameObjectHandle> points = Markers(spline, editor.mControlPointHash);
    ASSERT_EQ(6u, points.size());
    EXPECT_EQ(points[5].GetID(), editor.GetSelectedObject().GetID());
    ExpectNear(PointInWorld(spline, 5), points[5]->mPosition);
    // The attachment ID equals the index of the control point, which ties a marker to its point.
    EXPECT_EQ(5, points[5]->mAttachmentComponent->mAttachmentID);

    // The same from a marker.
    editor.ClearSelection();
    editor.SelectObject(points[1]);
    // Marker 1 is selected, but the new point still goes to the end of the list and not after
    // point 1.
    editor.PushBackControlPointAtMarker();
    points = Markers(spline, editor.mControlPointHash);
    ASSERT_EQ(7u, path.mControlPoints.size());
    ASSERT_EQ(7u, points.size());
    EXPECT_EQ(points[6].GetID(), editor.GetSelectedObject().GetID());

    // "Pop Back CP" on any marker takes the last point and its marker and selects the new last.
    for (size_t remaining = 6; remaining >= 4; --remaining)
    {
        SCOPED_TRACE(remaining);
        editor.ClearSelection();
        editor.SelectObject(points[1]);
        const nox::GameObjectHandle last = points.back();
        editor.PopBackControlPointAtMarker();
        // Read again after each pop, since the old list ends in a handle that has just died.
        points = Markers(spline, editor.mControlPointHash);
        EXPECT_EQ(remaining, path.mControlPoints.size());
        ASSERT_EQ(remaining, points.size());
        EXPECT_FALSE(last.IsValid());
        EXPECT_EQ(points.back().GetID(), editor.GetSelectedObject().GetID());
        for (size_t i = 0; i < points.size(); ++i)
            ExpectNear(PointInWorld(spline, i), points[i]->mPosition);
    }
    // An ordinary update afterwards must not add or remove markers.
    Step();
    EXPECT_EQ(4u, Markers(spline, editor.mControlPointHash).size());
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(LevelEditorMarkersTest, NoMarkerOrGizmoHandleReachesASavedLevel)
{
    LevelEditor& editor = Editor();
    nox::GameObjectHandle spline = MakeSpline();
    nox::GameObjectHandle hidden = Make("TriggerBox.xml", kHere + glm::vec3(0.0f, 20.0f, 0.0f));
    Step();
    editor.ClearSelection();
    editor.SelectObject(spline);
    // A second step with the spline selected, so that a gizmo exists when the level is saved.
    Step();
    // These are preconditions: without a gizmo and both kinds of marker present, finding none in
    // the saved level would prove nothing.
    ASSERT_NE(nullptr, editor.mGizmo);
    ASSERT_EQ(5u, Markers(spline, editor.mControlPointHash).size());
    ASSERT_EQ(1u, Markers(hidden, editor.mEditorHiddenObjHash).size());

    // A static that outlives the test, so it is set here and not left to whatever ran before.
    LevelEditor::sSaveFileName = "level0.xml";
    tinyxml2::XMLDocument snapshot;
    ASSERT_TRUE(editor.SaveLevel(&snapshot, true));
    int special = 0;
    int splines = 0;
    const tinyxml2::XMLElement* init = snapshot.RootElement()->LastChildElement("Init");
    ASSERT_NE(nullptr, init);
    for (const tinyxml2::XMLElement* o = init->FirstChildElement("Objects")->FirstChildElement("Object"); o;
         o = o->NextSiblingElement("Object"))
    {
        // Attribute returns null when the attribute is missing, and a std::string can't be built
        // from null.
        const std::string type = o->Attribute("Type") ? o->Attribute("Type") : "";
        // Eight characters are compared: seven letters and one backslash, which the literal writes
        // as two. The prefix covers control points and gizmo handles alike.
        special += type.compare(0, 8, "special\\") == 0 ? 1 : 0;
        // Twelve characters, so "CameraSpline.xml" matches whatever follows the name. Finding
        // splines also shows that the loop really visits the saved objects, which gives the zero
        // for special ones its meaning.
        splines += type.compare(0, 12, "CameraSpline") == 0 ? 1 : 0;
    }
    EXPECT_EQ(0, special);
    // The level's own spline and the one made here.
    EXPECT_EQ(2, splines);
}
