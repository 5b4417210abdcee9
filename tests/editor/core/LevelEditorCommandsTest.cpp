// The object commands of the editing modes on three crates placed far from the start
// level's own objects: C with the Create bar's choice, Shift+D, Delete, the Mirror bar and
// the objects that follow the mouse until a click puts them down. Every command that
// changes the level takes exactly one undo snapshot first.
#include "core/EngineEnums.h"
#include "editor/EditorTestWorld.h"
#include "editor/gizmos/Gizmo.h"
#include "game/GameEnums.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"

#include "platform/bars/BarModel.h"
#include "platform/fake/FakeTweakBars.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Gives the commands by key, click, bar button or direct call in Pause mode, then reads the
// outcome from the object manager, the selection and the undo stack. Handles are kept across a
// deletion, because their turning invalid is how a test sees that the object went. A clone keeps
// the name of its source, so new objects are told apart by their IDs and by counts per archetype.
// Objects being placed hang on the mouse until a click, so a test that makes them has to click
// before it gives the next command.
const int kKeyC = 'C';
const int kKeyD = 'D';
const int kKeyDelete = 46;
const glm::vec3 kA(1000.0f, 1000.0f, 0.0f);
const glm::vec3 kB(1010.0f, 1000.0f, 0.0f);
// Off A in y and z while B is off it in x, so between them the crates differ on each axis and a
// turn about a shared centre shows.
const glm::vec3 kC(1000.0f, 1012.0f, 4.0f);

// Starts each test in Pause mode with the three crates made, the camera turned to A and the cursor
// in the middle of the window.
class LevelEditorCommandsTest : public test::EditorTestWorld
{
protected:
    void SetUp() override
    {
        EditorTestWorld::SetUp();
        EnterMode(LevelEditor::kPauseMode);
        // A static member outlives the test that set it, so it is given a known value each time.
        LevelEditor::sSaveFileName = "level0.xml";
        mA = Make("A", kA);
        mB = Make("B", kB);
        mC = Make("C", kC);
        LookAt(kA, 100.0f);
        // The step lets the editor take in this cursor place, from which the later mouse moves are
        // measured.
        plat::fake::MoveCursor(ClientWidth() / 2, ClientHeight() / 2);
        Step();
    }

    // glm::quat takes w first, so the default orientation is the identity: no turn at all.
    nox::GameObjectHandle Make(const std::string& name, const glm::vec3& position,
                               const glm::quat& orientation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f))
    {
        nox::GameObjectHandle handle =
            mSystem->mObjectManager->MakeInstanceAt("RewindCrate.xml", position, orientation);
        EXPECT_TRUE(handle.IsValid());
        handle->SetName(name);
        return handle;
    }

    // Replaces the selection and does not add to it. With several objects the last one listed
    // becomes the shown object.
    void Select(std::initializer_list<nox::GameObjectHandle> objects)
    {
        Editor().ClearSelection();
        for (const nox::GameObjectHandle& object : objects)
            Editor().SelectObject(object);
    }

    // Live objects of an archetype.
    int Count(const std::string& archetype) const
    {
        int count = 0;
        // An object marked for destruction can still be in the map, so it is skipped here.
        for (const auto& entry : mSystem->mObjectManager->mActiveObjects)
            if (!entry.second->mDestroyPending && entry.second->GetArchetypeName() == archetype)
                ++count;
        return count;
    }

    // The order is that of the container and not that of selecting, so a caller with several
    // objects has to identify each one. Handles that no longer resolve are dropped.
    std::vector<nox::GameObjectHandle> Selected()
    {
        std::vector<nox::GameObjectHandle> objects;
        for (const auto& entry : Editor().GetActiveSelection().mHandles)
            if (entry.second.IsValid())
                objects.push_back(entry.second);
        return objects;
    }

    // The held key goes down first and comes up last, so it is down for the whole tap and does not
    // leak into the next command.
    void WithKey(int held, int key)
    {
        Hold(held, true);
        Tap(key);
        Hold(held, false);
    }

    // The cursor is -1 while nothing is stored and 0 after the first snapshot, so an expected 0
    // means one snapshot and an expected 1 means two.
    int Snapshots() const { return Editor().mUndoStack.Cursor(); }

    nox::GameObjectHandle mA;
    nox::GameObjectHandle mB;
    nox::GameObjectHandle mC;
};

void ExpectNear(const glm::vec3& expected, const glm::vec3& actual, float tolerance = 1e-3f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Two orientations turn the same way (q and -q are one rotation).
void ExpectSameRotation(const glm::quat& expected, const glm::quat& actual)
{
    // The dot product of unit quaternions is the cosine of half the angle between them, so 1e-4
    // lets about 1.6 degrees pass.
    EXPECT_NEAR(1.0f, std::fabs(glm::dot(expected, actual)), 1e-4f);
}

TEST_F(LevelEditorCommandsTest, CCreatesTheChosenObjectBeforeTheCameraOrOnTheCentreAndAClickPutsItDown)
{
    // The category goes first, with a step after it, so that the list holds its objects before one
    // of them is chosen.
    ASSERT_TRUE(plat::fake::ChooseBarEntry("Create", "Category", "CATEGORY_REWINDABLE"));
    Step();
    ASSERT_TRUE(plat::fake::ChooseBarEntry("Create", "Object List", "Box.xml"));

    struct Case
    {
        const char* name;
        bool onCentre;
        bool selection;
        bool atCentre;
    };
    // The centre counts only when the option is on and something is selected. For A and B it is
    // (1005, 1000, 0).
    const Case cases[] = {
        {"on the centre of a selection", true, true, true},
        {"on the centre without a selection: before the camera", true, false, false},
        {"centre off: before the camera", false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Editor().mCreateOnCentre = c.onCentre;
        if (c.selection)
            Select({mA, mB});
        else
            Editor().ClearSelection();
        const glm::vec3 expected =
            c.atCentre ? (kA + kB) * 0.5f : EditorCamera().mPosition + EditorCamera().GetForward() * 100.0f;
        // Boxes of earlier turns stay in the level, so both counts are taken afresh and compared
        // by their difference.
        const int before = Count("Box.xml");
        const int snapshots = Snapshots();

        Tap(kKeyC);
        EXPECT_EQ(before + 1, Count("Box.xml"));
        EXPECT_EQ(snapshots + 1, Snapshots()) << "one snapshot before the object is made";
        const std::vector<nox::GameObjectHandle> selected = Selected();
        ASSERT_EQ(1u, selected.size()) << "the new object alone is selected";
        const nox::GameObjectHandle created = selected[0];
        EXPECT_EQ("Box.xml", created->GetArchetypeName());
        ExpectNear(expected, created->mPosition);
        EXPECT_TRUE(Editor().mPlacingNewObjects);

        // It follows the mouse, a mode change waits, C makes no second object meanwhile.
        plat::fake::MoveCursor(ClientWidth() / 2 + 40, ClientHeight() / 2);
        Step();
        // How far 40 pixels carry the object depends on the view, so just the direction and a
        // small least distance are asked for.
        EXPECT_GT(created->mPosition.x, expected.x + 0.5f) << "the object follows the mouse to the right";
        Editor().ChangeMode(LevelEditor::kGameMode);
        Step();
        EXPECT_EQ(LevelEditor::kPauseMode, LevelEditor::CurrentMode());
        Tap(kKeyC);
        EXPECT_EQ(before + 1, Count("Box.xml"));

        // A click puts it down where it is and selects nothing else.
        const glm::vec3 placed = created->mPosition;
        // The click falls where the cursor already is, so it brings no movement of its own. The
        // move after it then shows that the object has been let go.
        ClickAt(ClientWidth() / 2 + 40, ClientHeight() / 2);
        EXPECT_FALSE(Editor().mPlacingNewObjects);
        plat::fake::MoveCursor(ClientWidth() / 2, ClientHeight() / 2 + 60);
        Step();
        ExpectNear(placed, created->mPosition);
        // The click that puts the object down must not also count as picking whatever lies under
        // the cursor.
        EXPECT_EQ(created.GetID(), Editor().GetSelectedObject().GetID());
    }
}

TEST_F(LevelEditorCommandsTest, CWithAChoiceOutsideTheListMakesNothing)
{
    // The list shrank after the choice (files removed from the folder meanwhile), or holds
    // nothing at all.
    LevelEditor& editor = Editor();
    editor.mObjectFiles = {"Box.xml"};
    // Index 3 is past the end of a list of one. Below, index 0 is past the end of an empty list,
    // so zero needs the check as well.
    editor.mObjectListIndex = 3;
    const size_t objects = mSystem->mObjectManager->mActiveObjects.size();
    Tap(kKeyC);
    editor.mObjectFiles.clear();
    editor.mObjectListIndex = 0;
    Tap(kKeyC);
    EXPECT_EQ(objects, mSystem->mObjectManager->mActiveObjects.size());
    // The choice has to be checked before the snapshot is taken, or a refused C would leave an
    // undo step that undoes nothing.
    EXPECT_EQ(-1, Snapshots());
    EXPECT_FALSE(editor.mPlacingNewObjects);
}

TEST_F(LevelEditorCommandsTest, ShiftDClonesOntoTheSourcesExceptWhatIsNeverCloned)
{
    nox::GameObjectHandle hero = mSystem->mObjectManager->FindObjectByName("Hero");
    ASSERT_TRUE(hero.IsValid());
    nox::GameObjectHandle camera = Make("EditorCamera", kA + glm::vec3(0.0f, 30.0f, 0.0f));
    // The type bits rule out a clone, not the archetype: this object and C are ordinary crates
    // with one bit added, and they count as crates below.
    camera->mTypeMask |= GAME_GOT_EDITOR_CAMERA_OBJ;
    mC->mTypeMask |= GAME_GOT_CONTROL_POINT;
    // A turn that is not the identity, so a clone that lost its source's orientation would be
    // noticed.
    mB->mOrientation = glm::angleAxis(0.7f, glm::vec3(0.0f, 1.0f, 0.0f));

    struct Case
    {
        const char* name;
        std::vector<nox::GameObjectHandle> selection;
        // Crates expected new, and whether the clones follow the mouse.
        int clones;
    };
    // A mixed selection is not refused as a whole: the last case clones the two crates and passes
    // over the hero and the control point.
    const Case cases[] = {
        {"the hero alone", {hero}, 0},
        {"an editor camera object alone", {camera}, 0},
        {"a control point alone", {mC}, 0},
        {"the hero and a control point", {hero, mC}, 0},
        {"two crates, the hero and a control point", {mA, mB, hero, mC}, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The selection is a vector here, which Select with its initializer list cannot take.
        Editor().ClearSelection();
        for (const nox::GameObjectHandle& object : c.selection)
            Editor().SelectObject(object);
        const int crates = Count("RewindCrate.xml");
        const int heroes = Count("Hero.xml");
        const int snapshots = Snapshots();

        WithKey(kShift, kKeyD);
        EXPECT_EQ(crates + c.clones, Count("RewindCrate.xml"));
        EXPECT_EQ(heroes, Count("Hero.xml"));
        EXPECT_EQ(snapshots + (c.clones > 0 ? 1 : 0), Snapshots());
        EXPECT_EQ(c.clones > 0, Editor().mPlacingClones);
        const std::vector<nox::GameObjectHandle> selected = Selected();
        if (c.clones == 0)
        {
            EXPECT_EQ(c.selection.size(), selected.size()) << "a refusal keeps the selection";
            // Nothing hangs on the mouse after a refusal, so there is nothing to click down.
            continue;
        }
        ASSERT_EQ(2u, selected.size()) << "the clones, and only they, are selected";
        for (const nox::GameObjectHandle& clone : selected)
        {
            EXPECT_NE(clone.GetID(), mA.GetID());
            EXPECT_NE(clone.GetID(), mB.GetID());
            // The name tells which source a clone came from, while the ID checks above make sure
            // that it is not the source itself.
            const nox::GameObjectHandle source = clone->GetName() == "A" ? mA : mB;
            EXPECT_EQ(source->GetName(), clone->GetName());
            // The mouse has not moved since the command, so each clone still stands exactly on its
            // source.
            ExpectNear(source->mPosition, clone->mPosition);
            ExpectSameRotation(source->mOrientation, clone->mOrientation);
        }
        ClickAt(ClientWidth() / 2, ClientHeight() / 2);
        EXPECT_FALSE(Editor().mPlacingClones);
    }
}

TEST_F(LevelEditorCommandsTest, DeleteKeepsTheHeroTakesOneSnapshotAndTheBarsShowWhatIsLeft)
{
    nox::GameObjectHandle hero = mSystem->mObjectManager->FindObjectByName("Hero");
    ASSERT_TRUE(hero.IsValid());

    Select({hero});
    Tap(kKeyDelete);
    EXPECT_TRUE(hero.IsValid());
    // Whether anything can be deleted is settled before the snapshot is taken.
    EXPECT_EQ(-1, Snapshots()) << "nothing deleted, nothing stored";

    Select({mA, hero, mB});
    // Set by hand to stand for clones still on the mouse, with no need to make any.
    Editor().mPlacingClones = true;
    Editor().DeleteSelection();
    EXPECT_FALSE(Editor().mPlacingClones) << "a deletion ends the placing";
    // The gizmo leaves the deleted crates for the hero at once, not a step later, whether
    // the shown object went (B) or stayed (the hero, below).
    const auto expectGizmoOnHero = [&]
    {
        // The hero alone is left selected, so the centre of the selection is his own position.
        ExpectNear(hero->mPosition, Editor().mSelectionCentre);
        ASSERT_NE(nullptr, Editor().mGizmo);
        ExpectNear(hero->mPosition, Editor().mGizmo->mHandles[Gizmo::kHandleCentre].mHandle->mPosition);
    };
    expectGizmoOnHero();
    Step();
    EXPECT_FALSE(mA.IsValid());
    EXPECT_FALSE(mB.IsValid());
    EXPECT_TRUE(mC.IsValid());
    EXPECT_TRUE(hero.IsValid());
    // 0 is the first snapshot. The two crates share it, and the refused deletion above added none.
    EXPECT_EQ(0, Snapshots()) << "one snapshot for the whole deletion";

    // The bars show what is left of the selection, and nothing of what went.
    const auto shown = [](const char* bar, const char* item)
    {
        plat::bars::Value value;
        EXPECT_TRUE(plat::fake::ReadBarValue(bar, item, value)) << bar << "/" << item;
        return value;
    };
    EXPECT_EQ("Hero.xml", shown("ObjectInformation", "Master").text);
    EXPECT_EQ("Hero", shown("ObjectInformation", "Name").text);
    EXPECT_FLOAT_EQ(hero->mPosition.x, static_cast<float>(shown("Position", "X").number));
    const nox::GameObjectHandle d = Make("D", kB);
    // The hero comes last and so is the shown object. This time the deletion takes an object that
    // was not shown.
    Select({d, hero});
    ASSERT_EQ(hero.GetID(), Editor().GetSelectedObject().GetID());
    // The key stays down during the checks, so they see the state before its release.
    Hold(kKeyDelete, true);
    EXPECT_FALSE(d.IsValid());
    EXPECT_EQ(hero.GetID(), Editor().GetSelectedObject().GetID());
    expectGizmoOnHero();
    Hold(kKeyDelete, false);

    Select({mC});
    Step();
    EXPECT_EQ("C", shown("ObjectInformation", "Name").text);
    Tap(kKeyDelete);
    EXPECT_FALSE(mC.IsValid());
    // With the last selected object gone, the texts are empty and the numbers are 0.
    EXPECT_EQ("", shown("ObjectInformation", "Master").text);
    EXPECT_EQ("", shown("ObjectInformation", "Name").text);
    EXPECT_EQ(0.0, shown("Position", "X").number) << "no longer C's " << kC.x;
    EXPECT_EQ(0.0, shown("Scale", "Y").number);
}

TEST_F(LevelEditorCommandsTest, MirroringTurnsHalfAroundTheCentreAndTwiceRestoresEverything)
{
    // The four numbers have a length of about 0.97, and a quaternion has to be of unit length to
    // be a rotation.
    mA->mOrientation = glm::normalize(glm::quat(0.9f, 0.1f, 0.3f, -0.2f));
    mB->mOrientation = glm::angleAxis(1.1f, glm::normalize(glm::vec3(1.0f, 2.0f, 0.5f)));
    const std::vector<nox::GameObjectHandle> objects = {mA, mB, mC};
    // None of the crates stands here, and each is off it on all three axes, so each sign change
    // moves something.
    const glm::vec3 centre(1003.0f, 1004.0f, 1.0f);

    // Each plane turns the offsets from the centre half around its axis.
    struct Case
    {
        int plane;
        glm::vec3 axis;
        glm::vec3 offsetScale;
    };
    // Half a turn about an axis keeps the offset along it and flips the other two. For plane 0, A
    // is off the centre by (-3, -4, -1), which becomes (3, 4, -1), so A lands on (1006, 1008, 0).
    const Case cases[] = {
        {0, glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(-1.0f, -1.0f, 1.0f)},
        {1, glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(1.0f, -1.0f, -1.0f)},
        {2, glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(-1.0f, 1.0f, -1.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.plane);
        std::vector<glm::vec3> positions;
        std::vector<glm::quat> orientations;
        for (const nox::GameObjectHandle& object : objects)
        {
            positions.push_back(object->mPosition);
            orientations.push_back(object->mOrientation);
        }
        nox::GameObjectGroup group;
        for (const nox::GameObjectHandle& object : objects)
            group.Add(object);

        Editor().MirrorSelection(c.plane, centre, group);
        const glm::quat half = glm::angleAxis(glm::pi<float>(), c.axis);
        for (size_t i = 0; i < objects.size(); ++i)
        {
            ExpectNear(centre + (positions[i] - centre) * c.offsetScale, objects[i]->mPosition);
            // The half turn multiplies from the left, which turns about the world's axes.
            ExpectSameRotation(half * orientations[i], objects[i]->mOrientation);
        }
        // Two half turns make a whole one, which can give -q in place of q. The comparison takes
        // both as the same rotation.
        Editor().MirrorSelection(c.plane, centre, group);
        for (size_t i = 0; i < objects.size(); ++i)
        {
            ExpectNear(positions[i], objects[i]->mPosition);
            ExpectSameRotation(orientations[i], objects[i]->mOrientation);
        }
    }

    // In the object's own axes about its own place: it stays and turns half around its own
    // Y axis.
    Select({mB});
    Editor().mGizmoSpace = 1;
    const glm::quat before = mB->mOrientation;
    nox::GameObjectGroup one;
    one.Add(mB);
    Editor().MirrorSelection(2, mB->mPosition, one);
    ExpectNear(kB, mB->mPosition);
    // Here the half turn multiplies from the right, about the object's own Y. B is tilted, so the
    // product in the other order would be a different rotation.
    ExpectSameRotation(before * glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f)), mB->mOrientation);
}

TEST_F(LevelEditorCommandsTest, TheMirrorBarTurnsTheSelectionOrACopyOfIt)
{
    EXPECT_EQ((std::vector<std::string>{"Plane", "Clone", "Mirror"}), plat::fake::BarLayout("Mirror"));
    // The order of the labels gives the plane number that MirrorSelection takes: ZX is 1, half a
    // turn about X.
    EXPECT_EQ((std::vector<std::string>{"XY", "ZX", "YZ"}), plat::fake::BarEnumLabels("Mirror", "Plane"));
    ASSERT_TRUE(plat::fake::ChooseBarEntry("Mirror", "Plane", "ZX"));

    // Without "Clone" the selection itself turns about its centre, after one snapshot.
    Select({mA, mC});
    const glm::vec3 centre = (kA + kC) * 0.5f;
    ASSERT_TRUE(plat::fake::PressBarButton("Mirror", "Mirror"));
    // The centre is (1000, 1006, 2) and A is off it by (0, -6, -2), so A lands on (1000, 1012, 4),
    // which is the place C had.
    ExpectNear(centre + (kA - centre) * glm::vec3(1.0f, -1.0f, -1.0f), mA->mPosition);
    EXPECT_EQ(0, Snapshots());

    // With "Clone" the copies turn and the sources stay.
    ASSERT_TRUE(plat::fake::EditBarValue("Mirror", "Clone", 1));
    Select({mB});
    const int crates = Count("RewindCrate.xml");
    ASSERT_TRUE(plat::fake::PressBarButton("Mirror", "Mirror"));
    EXPECT_EQ(crates + 1, Count("RewindCrate.xml"));
    ExpectNear(kB, mB->mPosition);
    ExpectSameRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f), mB->mOrientation);
    const std::vector<nox::GameObjectHandle> selected = Selected();
    ASSERT_EQ(1u, selected.size());
    EXPECT_NE(mB.GetID(), selected[0].GetID());
    // B has the identity orientation, so the copy's orientation is the half turn itself.
    ExpectSameRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(1.0f, 0.0f, 0.0f)), selected[0]->mOrientation);
    // The cursor goes from 0 to 1: cloning takes the snapshot, and the turn that follows adds none
    // of its own.
    EXPECT_EQ(1, Snapshots()) << "the copy's snapshot is the only one";

    // The hero alone is not copied, so nothing turns.
    nox::GameObjectHandle hero = mSystem->mObjectManager->FindObjectByName("Hero");
    const glm::quat heroTurn = hero->mOrientation;
    Select({hero});
    ASSERT_TRUE(plat::fake::PressBarButton("Mirror", "Mirror"));
    // With no copy to turn, the command must not fall back on turning the hero himself.
    ExpectSameRotation(heroTurn, hero->mOrientation);
    EXPECT_EQ(1, Snapshots());
}

TEST_F(LevelEditorCommandsTest, WERChooseTheGizmoType)
{
    // W comes last, when the type stands at 1, so its 0 has to come from the key and not from a
    // value that was there before.
    const std::pair<int, int> keys[] = {{'E', 2}, {'R', 1}, {'W', 0}};
    for (const auto& key : keys)
    {
        Tap(key.first);
        EXPECT_EQ(key.second, Editor().mGizmoType);
    }
}
} // namespace
