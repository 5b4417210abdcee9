// The ObjectInformation bar (its place, name, uniform scale and the groups of a selection)
// and the Position, Rotation and Scale bars on two turntables and a crate.
#include "core/EngineEnums.h"
#include "editor/InspectorTestWorld.h"
#include "game/GameEnums.h"
#include "game/movers/RotatingObjectComponent.h"
#include "support/TestSupport.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <functional>

namespace
{
// Edits objects through the fake bar layer as a user would at the bars, then reads the outcome
// from the objects, from the bar values and from the undo count. Each test selects some of the
// objects made in SetUp, changes one bar item and compares what the selection became. One object
// of a selection is the shown one: the bars display its numbers, and some edits carry more of its
// state to the others than the item that was edited. The selection therefore has to be made before
// an item is read or edited, and state written straight to an object has to be written before
// that.
class LevelEditorObjectInfoTest : public test::InspectorTestWorld
{
protected:
    void SetUp() override
    {
        // The base set-up goes first, because Make puts its objects into the world that it
        // prepares.
        InspectorTestWorld::SetUp();
        mA = Make("Turntable.xml", "A", glm::vec3(1000.0f, 1000.0f, 0.0f));
        mB = Make("Turntable.xml", "B", glm::vec3(1100.0f, 1000.0f, 0.0f));
        mCrate = Make("RewindCrate.xml", "Crate", glm::vec3(1200.0f, 1000.0f, 0.0f));
    }

    // Expected rotations come from the same conversion that the round-trip test checks against its
    // inverse.
    static glm::quat Euler(float x, float y, float z) { return QuaternionFromEulerDegrees(glm::vec3(x, y, z)); }

    // For unit quaternions the dot product is the cosine of half the angle between the two
    // rotations. A tolerance of 1e-5 therefore accepts a difference of up to about half a degree.
    static void ExpectSameRotation(const glm::quat& expected, const glm::quat& actual)
    {
        // q and -q are the same rotation.
        EXPECT_NEAR(1.0f, std::fabs(glm::dot(expected, actual)), 1e-5f);
    }

    nox::GameObjectHandle mA;
    nox::GameObjectHandle mB;
    nox::GameObjectHandle mCrate;
};

TEST_F(LevelEditorObjectInfoTest, TheBarStandsAtTheRightEdgeAndShowsTheShownObject)
{
    Select({mA});
    const plat::bars::Bar* bar = plat::bars::Model::Get().FindBar(Bar());
    ASSERT_NE(nullptr, bar);
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
    // With the width of 220 checked below, the bar ends exactly at the right edge of the client
    // area, whatever the window's size.
    EXPECT_EQ(ClientWidth() - 220, bar->x);
    EXPECT_EQ(105, bar->y);
    EXPECT_EQ(220, bar->width);
    // Top and height add up to mRemainingHeight, so the bar reaches down to where that column
    // ends.
    EXPECT_EQ(Editor().mBarColumns.mRemainingHeight - 105, bar->height);
    // Pause mode's colour.
    EXPECT_EQ(255, bar->color[0]);
    EXPECT_EQ(165, bar->color[1]);
    EXPECT_EQ(0, bar->color[2]);

    const std::vector<std::string> layout = plat::fake::BarLayout(Bar());
    // An ASSERT, since the lines below index up to 3. More entries may follow these four.
    ASSERT_GE(layout.size(), 4u);
    EXPECT_EQ("Master", layout[0]);
    EXPECT_EQ("Name", layout[1]);
    EXPECT_EQ("-", layout[2]);
    EXPECT_EQ("Scale/Uniform Scale", layout[3]);
    plat::bars::Value value;
    ASSERT_TRUE(plat::fake::ReadBarValue(Bar(), "Master", value));
    EXPECT_EQ("Turntable.xml", value.text);
    EXPECT_TRUE(Item("Master")->readOnly);
    ASSERT_TRUE(plat::fake::ReadBarValue(Bar(), "Name", value));
    EXPECT_EQ("A", value.text);

    // Back in Game mode the bar and its bindings are gone.
    Tap(kBacktick);
    EXPECT_EQ(nullptr, plat::bars::Model::Get().FindBar(Bar()));
    EXPECT_TRUE(Editor().mDataBindings.empty());
}

TEST_F(LevelEditorObjectInfoTest, TheNameGoesToEverySelectedObjectButHeroIsRefused)
{
    struct NameCase
    {
        const char* name;
        bool accepted;
    };
    // The refusal is exact and minds the case: a longer name or a small h passes. The names carry
    // over from one case to the next, which is why they are read again at the start of each turn.
    const NameCase cases[] = {{"Hero", false}, {"Hero2", true}, {"hero", true}, {"Gate", true}};
    Select({mA, mB});
    for (const NameCase& rename : cases)
    {
        SCOPED_TRACE(rename.name);
        const std::string beforeA = mA->GetName();
        const std::string beforeB = mB->GetName();
        const int snapshots = Snapshots();
        // The edit succeeds even for the refused name. The refusal shows in the objects and in the
        // undo count, not in this result.
        ASSERT_TRUE(plat::fake::EditBarText(Bar(), "Name", rename.name));
        EXPECT_EQ(rename.accepted ? rename.name : beforeA, mA->GetName());
        EXPECT_EQ(rename.accepted ? rename.name : beforeB, mB->GetName());
        // Two objects renamed together cost one snapshot, and a refused name costs none.
        EXPECT_EQ(rename.accepted ? snapshots + 1 : snapshots, Snapshots());
    }
    // The Search bar's list learnt the new name.
    const std::vector<std::string> names = plat::fake::BarEnumLabels("Search", "Search");
    // Gate is the last case, so it is the name both objects bear at this point.
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), "Gate"));
}

TEST_F(LevelEditorObjectInfoTest, AMultipleSelectionShowsOnlyTheCommonGroups)
{
    // Gives the titles of the groups at the top of the bar, or an empty list when the bar does not
    // stand.
    const auto groups = []()
    {
        std::vector<std::string> found;
        plat::bars::Bar* bar = plat::bars::Model::Get().FindBar(Bar());
        if (!bar)
            return found;
        for (int id : bar->Children(0))
        {
            const plat::bars::Item* item = bar->Find(id);
            // The Scale group holds Uniform Scale and belongs to the bar itself, not to a
            // component, so it is left out.
            if (item && item->kind == plat::bars::ItemKind::Group && item->Shown() != "Scale")
                found.push_back(item->Shown());
        }
        return found;
    };
    const auto has = [&groups](const std::string& group)
    {
        // The list is kept in a local because begin and end must come from the same vector; two
        // calls of groups() would give iterators into two different ones.
        const std::vector<std::string> found = groups();
        return std::find(found.begin(), found.end(), group) != found.end();
    };
    Select({mA});
    EXPECT_TRUE(has("Graphics Component"));
    EXPECT_TRUE(has("Rotating Component"));
    Select({mA, mB});
    EXPECT_TRUE(has("Graphics Component"));
    EXPECT_TRUE(has("Rotating Component"));
    // The crate has no rotating component.
    Select({mA, mB, mCrate});
    // This also proves that the bar stands, so the missing group below is not just the empty list
    // of a missing bar.
    EXPECT_TRUE(has("Graphics Component"));
    EXPECT_FALSE(has("Rotating Component"));

    // A level goal's group is shown for it alone, never in a multiple selection.
    nox::GameObjectHandle goal = Make("LevelGoal.xml", "Goal", glm::vec3(1300.0f, 1000.0f, 0.0f));
    nox::GameObjectHandle goal2 = Make("LevelGoal.xml", "Goal2", glm::vec3(1400.0f, 1000.0f, 0.0f));
    Select({goal});
    EXPECT_FALSE(InGroup("Level Goal Component").empty());
    // Both goals have the component, so being common to the selection is not enough for this group
    // to be shown.
    Select({goal, goal2});
    EXPECT_TRUE(InGroup("Level Goal Component").empty());
}

TEST_F(LevelEditorObjectInfoTest, ATypeWithoutAnInspectorIsLoggedAndLeftOut)
{
    Select({mA});
    // The turntable's switch component has no inspector; its time-rewind component's
    // inspector stands registered.
    EXPECT_NE(std::string::npos,
              test::LogFile().find(
                  "GAME_CT_ACTIVATE is not registered with the inspector, it can't be seen by the level editor."));
    // The logged component is still on the object: it is left out of the bar, not removed.
    EXPECT_TRUE(mA->HasComponent(GAME_CT_ACTIVATE));
}

TEST_F(LevelEditorObjectInfoTest, PositionAndScaleEditsReachTheWholeSelectionAfterOneSnapshot)
{
    Select({mA, mB});
    // The number is absolute and touches one axis. A at x 1000 and B at x 1100 both end at 42.5
    // and keep their y.
    ASSERT_TRUE(plat::fake::EditBarValue("Position", "X", 42.5));
    EXPECT_FLOAT_EQ(42.5f, mA->mPosition.x);
    EXPECT_FLOAT_EQ(42.5f, mB->mPosition.x);
    EXPECT_FLOAT_EQ(1000.0f, mA->mPosition.y);
    EXPECT_FLOAT_EQ(1000.0f, mCrate->mPosition.y);
    EXPECT_FLOAT_EQ(1200.0f, mCrate->mPosition.x);
    // glm stores columns, so [3][0] is the x of the translation. The matrix has to follow the
    // edit, not just mPosition.
    EXPECT_FLOAT_EQ(42.5f, mA->GetWorldMatrix()[3][0]);
    EXPECT_EQ(1, Snapshots());
    EXPECT_DOUBLE_EQ(42.5, Number("Position", "X"));

    ASSERT_TRUE(plat::fake::EditBarValue("Scale", "Y", 7.0));
    EXPECT_FLOAT_EQ(7.0f, mB->mScale.y);
    EXPECT_FLOAT_EQ(32.0f, mB->mScale.x);
    // mMaxScale is the largest of the three axes: y dropping to 7 leaves it at the 32 of x, and x
    // rising to 40 lifts it.
    EXPECT_FLOAT_EQ(32.0f, mB->mMaxScale);
    ASSERT_TRUE(plat::fake::EditBarValue("Scale", "X", 40.0));
    EXPECT_FLOAT_EQ(40.0f, mB->mMaxScale);
    // One for Position X and one for each of the two Scale edits, though each edit changed two
    // objects.
    EXPECT_EQ(3, Snapshots());

    // A shown object that no longer resolves: nothing happens.
    Editor().mSelectedObject = nox::GameObjectHandle();
    ASSERT_TRUE(plat::fake::EditBarValue("Position", "X", 1.0));
    EXPECT_FLOAT_EQ(42.5f, mA->mPosition.x);
    EXPECT_EQ(3, Snapshots());
}

// With nothing shown the Position, Rotation and Scale bars hide their numbers, which would
// otherwise stay those of the last object shown: after Esc, after F1 restarts the level,
// and in Stop mode before anything is selected. Selecting shows the new object's numbers.
TEST_F(LevelEditorObjectInfoTest, WithNothingShownTheTransformBarsHideTheLastObjectsNumbers)
{
    // Collects the visible items in a fixed order, bar by bar and axis by axis, so the result can
    // be compared with a plain list.
    const auto shown = []
    {
        std::vector<std::string> visible;
        for (const char* bar : {"Position", "Rotation", "Scale"})
            for (const char* axis : {"X", "Y", "Z"})
            {
                const plat::bars::Item* item = plat::fake::FindBarItem(bar, axis);
                // EXPECT and not ASSERT, because a lambda that returns a value cannot hold gtest's
                // fatal checks. A hidden item must still be found, with visible false.
                EXPECT_NE(nullptr, item) << bar << "/" << axis;
                if (item && item->visible)
                    visible.push_back(std::string(bar) + "/" + axis);
            }
        return visible;
    };
    const std::vector<std::string> all = {"Position/X", "Position/Y", "Position/Z", "Rotation/X", "Rotation/Y",
                                          "Rotation/Z", "Scale/X",    "Scale/Y",    "Scale/Z"};
    const std::vector<std::string> none;
    Select({mA});
    EXPECT_EQ(all, shown());
    EXPECT_DOUBLE_EQ(1000.0, Number("Position", "X"));

    Tap(27);
    EXPECT_EQ(0u, Editor().GetActiveSelection().Size());
    EXPECT_EQ(none, shown()) << "after Esc";

    Select({mB});
    EXPECT_EQ(all, shown());
    EXPECT_DOUBLE_EQ(1100.0, Number("Position", "X"));
    // Queued before the key goes down, so that the answer is ready when F1 asks for it.
    plat::fake::QueueAnswer(plat::Answer::Ok);
    Tap(kF1);
    Step();
    ASSERT_EQ(LevelEditor::kStopMode, LevelEditor::CurrentMode());
    EXPECT_EQ(none, shown()) << "after F1";
    // F1 again in Stop mode changes nothing.
    Tap(kF1);
    EXPECT_EQ(none, shown());

    // A and B were made in the level before the restart, so an object of the restarted level is
    // looked up instead.
    nox::GameObject* hero = Named("Hero");
    ASSERT_NE(nullptr, hero);
    Select({nox::GameObjectHandle(hero->GetID(), hero)});
    EXPECT_EQ(all, shown());
    EXPECT_DOUBLE_EQ(hero->mPosition.x, Number("Position", "X"));
}

// A number typed into Position X is set once, when the typing ends, and one Ctrl+Z takes it
// back; Esc changes nothing; a drag on the bar follows the pointer and is undone whole.
TEST_F(LevelEditorObjectInfoTest, ANumberTypedOrDraggedIsOneEditThatOneUndoTakesBack)
{
    // Looks A up by name on every call, so that it does not rely on a handle taken before an undo.
    const auto shownX = [this] { return mSystem->mObjectManager->FindObjectByName("A")->mPosition.x; };
    const auto selectA = [this]
    {
        nox::GameObjectHandle a = mSystem->mObjectManager->FindObjectByName("A");
        ASSERT_TRUE(a.IsValid());
        // Written straight to the object, past the bar and its undo, and before Select so that the
        // bar opens on 40. Neither edited result, 25 or 44, equals it.
        a->mPosition.x = 40.0f;
        Select({a});
    };
    const auto undo = [this]
    {
        Hold(kCtrl, true);
        Tap('Z');
        Hold(kCtrl, false);
    };
    const auto openX = []
    {
        // A failed ASSERT leaves this lambda only; the test around it goes on.
        ASSERT_TRUE(plat::fake::StartTypingBarValue("Position", "X"));
        EXPECT_TRUE(plat::TwIsEditingText());
    };

    struct EditCase
    {
        const char* what;
        std::function<void()> edit;
        // The x expected once the edit is over, with the snapshots taken since the stack was reset
        // for the case.
        float edited;
        int snapshots;
    };
    const EditCase cases[] = {
        {"25 typed, then Enter",
         [&]
         {
             openX();
             // One digit per step: if each key were applied at once, x would be 2 after the first.
             for (const char* digit : {"2", "5"})
             {
                 ASSERT_TRUE(plat::fake::TypeIntoBar(digit));
                 Step();
                 EXPECT_FLOAT_EQ(40.0f, shownX()) << "nothing is set while the number is typed";
             }
             // The keys typed are the field's: the editor's Delete does not see this one.
             plat::fake::PushKey(46, true);
             Step();
             plat::fake::PushKey(46, false);
             Step();
             ASSERT_TRUE(plat::fake::EndTypingBarValue(true));
             Step();
         },
         25.0f, 1},
        {"25 typed, then Esc",
         [&]
         {
             openX();
             ASSERT_TRUE(plat::fake::TypeIntoBar("25"));
             Step();
             // Ending with false gives the typing up, and the false that comes back says no value
             // was set.
             EXPECT_FALSE(plat::fake::EndTypingBarValue(false));
             Step();
         },
         40.0f, 0},
        {"a drag on the bar",
         [&]
         {
             plat::fake::SetPointerOverBar(true);
             plat::fake::PushMouseButton(0, true);
             Step();
             // Each value arrives in a step of its own while the button is down. The held button
             // joins them into one edit, so undo leads back to 40 and not to 43.
             for (double x : {41.0, 42.0, 43.0, 44.0})
             {
                 ASSERT_TRUE(plat::fake::EditBarValue("Position", "X", x));
                 Step();
             }
             // The release is stepped through while the pointer still counts as over the bar, so
             // that it ends the drag there.
             plat::fake::PushMouseButton(0, false);
             Step();
             Step();
             plat::fake::ClearPointerOverBar();
         },
         44.0f, 1},
    };
    for (const EditCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        selectA();
        // Each case counts its own snapshots.
        Editor().mUndoStack.Reset();
        c.edit();
        EXPECT_FALSE(plat::TwIsEditingText());
        ASSERT_TRUE(mSystem->mObjectManager->FindObjectByName("A").IsValid()) << "A is not deleted";
        EXPECT_FLOAT_EQ(c.edited, shownX());
        EXPECT_EQ(c.snapshots, Snapshots());
        if (c.snapshots == 0)
            continue;
        // Not reached after Esc, which stored nothing that could be undone.
        undo();
        EXPECT_FLOAT_EQ(40.0f, shownX()) << "one undo brings back the value before the edit";
    }
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

TEST_F(LevelEditorObjectInfoTest, EulerAnglesRoundTripAndARotationEditSetsOneAngleOnTheWholeSelection)
{
    // The y angles stay inside -90 to 90, where the way back is unique. Beyond that, (0, 100, 0)
    // is the same rotation as (180, 80, 180), and a correct conversion could return either.
    const glm::vec3 angles[] = {{0.0f, 0.0f, 0.0f},     {30.0f, 10.0f, 30.0f}, {-45.0f, 60.0f, 120.0f},
                                {170.0f, -80.0f, 5.0f}, {0.0f, 89.0f, 0.0f},   {-90.0f, 0.0f, 90.0f}};
    for (const glm::vec3& a : angles)
    {
        SCOPED_TRACE(testing::Message() << a.x << " " << a.y << " " << a.z);
        const glm::vec3 back = EulerDegrees(QuaternionFromEulerDegrees(a));
        EXPECT_NEAR(a.x, back.x, 1e-3f);
        EXPECT_NEAR(a.y, back.y, 1e-3f);
        EXPECT_NEAR(a.z, back.z, 1e-3f);
    }

    mA->mOrientation = Euler(30.0f, 0.0f, 30.0f);
    // None of these angles survives the edit below. A is the shown object, as the 30 read for X
    // tells, and B ends with A's x and z as well as the new y.
    mB->mOrientation = Euler(0.0f, 77.0f, -12.0f);
    Select({mA, mB});
    EXPECT_NEAR(30.0, Number("Rotation", "X"), 1e-3);
    ASSERT_TRUE(plat::fake::EditBarValue("Rotation", "Y", 10.0));
    ExpectSameRotation(Euler(30.0f, 10.0f, 30.0f), mA->mOrientation);
    ExpectSameRotation(Euler(30.0f, 10.0f, 30.0f), mB->mOrientation);
    EXPECT_EQ(1, Snapshots());
}

TEST_F(LevelEditorObjectInfoTest, AQuarterTurnAboutYGivesNoNaN)
{
    // Normalised, yet 2(wy - xz) comes out a hair above 1 in floats.
    glm::quat quarter = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    // At 90 degrees w and y are both about 0.7071, so 2wy is 1. One float step up on each takes it
    // past 1, where an arc sine has no value.
    quarter.w = std::nextafter(quarter.w, 1.0f);
    quarter.y = std::nextafter(quarter.y, 1.0f);
    mA->mOrientation = quarter;
    Select({mA, mB});
    const glm::vec3 euler = EulerDegrees(quarter);
    EXPECT_FALSE(std::isnan(euler.x) || std::isnan(euler.y) || std::isnan(euler.z));
    // The tolerance is wider than in the round trip, since an arc sine is steepest at 1 and a tiny
    // error there grows into a much larger angle.
    EXPECT_NEAR(90.0f, euler.y, 1e-2f);
    EXPECT_FALSE(std::isnan(Number("Rotation", "Y")));

    // Editing X sends the y angle at its limit back through the conversion, so a NaN would land in
    // the orientations of both objects.
    ASSERT_TRUE(plat::fake::EditBarValue("Rotation", "X", 0.0));
    for (const nox::GameObjectHandle& handle : {mA, mB})
    {
        const glm::quat q = handle->mOrientation;
        EXPECT_FALSE(std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z) || std::isnan(q.w));
        EXPECT_NEAR(1.0f, glm::length(q), 1e-5f);
    }
}

TEST_F(LevelEditorObjectInfoTest, UniformScaleAddsTheChangeOfItsValueToTheShownScale)
{
    mA->SetScale(glm::vec3(2.0f, 3.0f, 4.0f));
    // These nines are gone after the first step: B takes the scale reckoned from A, the shown
    // object, and does not grow from its own.
    mB->SetScale(glm::vec3(9.0f, 9.0f, 9.0f));
    Select({mA, mB});
    EXPECT_DOUBLE_EQ(0.0, Number(Bar(), "Uniform Scale"));

    struct ScaleCase
    {
        double value;
        glm::vec3 scale;
    };
    // The change counts from the value sent before, beginning at 0, so the order matters: 2 - 0 =
    // 2, 2 - 2 = 0, 1 - 2 = -1 and -1 - 1 = -2. The x of A runs 2, 4, 4, 3, 1.
    const ScaleCase cases[] = {
        {2.0, {4.0f, 5.0f, 6.0f}},  // +2
        {2.0, {4.0f, 5.0f, 6.0f}},  // the same value again adds nothing
        {1.0, {3.0f, 4.0f, 5.0f}},  // -1
        {-1.0, {1.0f, 2.0f, 3.0f}}, // -2
    };
    for (const ScaleCase& step : cases)
    {
        SCOPED_TRACE(step.value);
        ASSERT_TRUE(plat::fake::EditBarValue(Bar(), "Uniform Scale", step.value));
        for (const nox::GameObjectHandle& handle : {mA, mB})
        {
            EXPECT_FLOAT_EQ(step.scale.x, handle->mScale.x);
            EXPECT_FLOAT_EQ(step.scale.y, handle->mScale.y);
            EXPECT_FLOAT_EQ(step.scale.z, handle->mScale.z);
            // z is the largest axis in each case, so it is also the maximum.
            EXPECT_FLOAT_EQ(step.scale.z, handle->mMaxScale);
        }
    }
    // The bar itself always shows 0.
    EXPECT_DOUBLE_EQ(0.0, Number(Bar(), "Uniform Scale"));
}
} // namespace
