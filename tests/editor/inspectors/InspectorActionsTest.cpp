// The inspector entries that change structures or choose resources: what each does to the
// selection or the shown object, its one undo snapshot, and the bar built again when the
// lists it shows change.
#include "editor/inspectors/InspectorActions.h"

#include "ai/BSplineComponent.h"
#include "ai/TriggerRegionComponent.h"
#include "core/EngineEnums.h"
#include "editor/InspectorTestWorld.h"
#include "game/doors/DoorComponent.h"
#include "game/spawning/SpawnerComponent.h"
#include "graphics/GraphicsComponent.h"
#include "graphics/Mesh.h"
#include "physics/CollisionDetComponent.h"
#include "physics/CollisionPrimitives.h"
#include "physics/ForceGenerator.h"
#include "physics/PhysicsComponent.h"
#include "support/TestSupport.h"

#include <algorithm>

namespace
{
// The tests act on the bar as a user would, by typing, choosing or pressing an entry, and then
// look at the components of the selected objects. Select decides which objects an edit reaches,
// and Snapshots gives the running count of undo snapshots, so the expected numbers grow through a
// test. Where an action changes a list on the bar, a Step comes before the labels are read again.
class InspectorActionsTest : public test::InspectorTestWorld
{
protected:
    // The base class has to be set up first, because Make needs its world. The two crates come
    // from the same file, so an edit on the selection can be checked on both.
    void SetUp() override
    {
        InspectorTestWorld::SetUp();
        mA = Make("RewindCrate.xml", "A", glm::vec3(1000.0f, 1000.0f, 0.0f));
        mB = Make("RewindCrate.xml", "B", glm::vec3(1100.0f, 1000.0f, 0.0f));
    }

    static bool Has(const std::vector<std::string>& list, const std::string& name)
    {
        return std::find(list.begin(), list.end(), name) != list.end();
    }

    nox::GameObjectHandle mA;
    nox::GameObjectHandle mB;
};

// Edits two boxes at once, then turns both into spheres and edits those.
TEST_F(InspectorActionsTest, PrimitiveTypeOffsetAndShapeReachEverySelectedCollider)
{
    Select({mA, mB});
    ASSERT_TRUE(plat::fake::EditBarValue(Bar(), "OffsetY", 2.5));
    ASSERT_TRUE(plat::fake::EditBarValue(Bar(), "Halfsize Z", 0.75));
    // Two edits over two crates give two snapshots, not four: one is taken per edit, however many
    // objects it reaches.
    EXPECT_EQ(2, Snapshots());
    for (const nox::GameObjectHandle& crate : {mA, mB})
    {
        // The cast is unchecked and holds only while the primitive is a box. After the type is
        // changed below, the same pointer has to be cast to CollisionSphere instead.
        const auto& box = static_cast<const nox::CollisionBox&>(*crate->mCollisionDetComponent->mPrimitive);
        // glm matrices are indexed by column first, so [3][1] is the y part of the translation.
        EXPECT_FLOAT_EQ(2.5f, box.mOffsetMatrix[3][1]);
        EXPECT_FLOAT_EQ(0.75f, box.mHalfSize.z);
    }

    ASSERT_TRUE(plat::fake::ChooseBarEntry(Bar(), "Type", "Sphere"));
    EXPECT_EQ(3, Snapshots());
    for (const nox::GameObjectHandle& crate : {mA, mB})
        EXPECT_EQ(NOX_PR_SPHERE, crate->mCollisionDetComponent->mPrimitive->mType);
    // The box's group went; reading the type shows the sphere's.
    EXPECT_DOUBLE_EQ(NOX_PR_SPHERE, Number(Bar(), "Type"));
    // Both groups can still be found on the bar after the change; only their visible flags tell
    // which shape is shown.
    plat::bars::Bar* bar = plat::bars::Model::Get().FindBar(Bar());
    EXPECT_FALSE(bar->FindGroup("Box")->visible);
    EXPECT_TRUE(bar->FindGroup("Sphere")->visible);
    ASSERT_TRUE(plat::fake::EditBarValue(Bar(), "Radius", 3.0));
    // Reads the second crate, which shows that the radius went to the whole selection and not just
    // to the first object.
    EXPECT_FLOAT_EQ(3.0f, static_cast<const nox::CollisionSphere&>(*mB->mCollisionDetComponent->mPrimitive).mRadius);
}

TEST_F(InspectorActionsTest, GravityAndDragChangeOnlyTheBodiesThatHaveThemAndWakeThem)
{
    // The two crates are made different: B has no force generators left, and A is asleep. An edit
    // must then skip B without an error and wake A.
    mB->mPhysicsComponent->DestroyForceGens();
    mA->mPhysicsComponent->SetAwake(false);
    Select({mA, mB});
    ASSERT_TRUE(plat::fake::EditBarValue(Bar(), "GravityY", -3.0));
    EXPECT_EQ(1, Snapshots());
    const auto* gravity =
        dynamic_cast<const nox::GravityForceGenerator*>(mA->mPhysicsComponent->FindForceGen(NOX_FG_GRAVITY));
    ASSERT_NE(nullptr, gravity);
    EXPECT_FLOAT_EQ(-3.0f, gravity->mGravity.y);
    EXPECT_TRUE(mA->mPhysicsComponent->IsAwake());
    // The edit must not create a gravity generator on a body that had none.
    EXPECT_EQ(nullptr, mB->mPhysicsComponent->FindForceGen(NOX_FG_GRAVITY));
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
    EXPECT_DOUBLE_EQ(-3.0, Number(Bar(), "GravityY"));
}

TEST_F(InspectorActionsTest, SplineListenersAreAddedAndRemovedAndAnEmptyNameChangesNothing)
{
    nox::GameObjectHandle spline = Make("CameraSpline.xml", "Spline", glm::vec3(1200.0f, 1000.0f, 0.0f));
    auto& component = *spline->FindComponent<nox::BSplineComponent>();
    // Listeners that came with the object file are dropped, so that the counts and labels below
    // depend only on this test.
    component.mListeners.clear();
    Select({spline});

    ASSERT_TRUE(plat::fake::EditBarText(Bar(), "Add Listener", ""));
    // An empty name is refused before the snapshot is taken, so no undo step without effect is
    // left behind.
    EXPECT_EQ(0, Snapshots());
    EXPECT_TRUE(component.mListeners.empty());

    ASSERT_TRUE(plat::fake::EditBarText(Bar(), "Add Listener", "Hero"));
    EXPECT_EQ(1, Snapshots());
    ASSERT_EQ(1u, component.mListeners.size());
    Step();
    EXPECT_EQ((std::vector<std::string>{"Hero"}), plat::fake::BarEnumLabels(Bar(), "Listener List"));

    // Choosing an entry of this list removes it, so the choice acts as a delete button and not as
    // a selection.
    ASSERT_TRUE(plat::fake::ChooseBarEntry(Bar(), "Listener List", "Hero"));
    EXPECT_EQ(2, Snapshots());
    EXPECT_TRUE(component.mListeners.empty());
    Step();
    // An empty list is shown with the single label "None", so the enumeration on the bar still has
    // an entry.
    EXPECT_EQ((std::vector<std::string>{"None"}), plat::fake::BarEnumLabels(Bar(), "Listener List"));
}

// Unlike the empty listener name above, a press without effect does take its snapshot here.
TEST_F(InspectorActionsTest, PopBackOnASplineWithoutControlPointsOnlyTakesTheSnapshot)
{
    nox::GameObjectHandle spline = Make("CameraSpline.xml", "Spline", glm::vec3(1200.0f, 1000.0f, 0.0f));
    auto& component = *spline->FindComponent<nox::BSplineComponent>();
    component.mControlPoints.clear();
    Select({spline});
    ASSERT_TRUE(plat::fake::PressBarButton(Bar(), "Pop Back CP"));
    EXPECT_EQ(1, Snapshots());
    EXPECT_TRUE(component.mControlPoints.empty());

    // Three points at 0, 1 and 2 lose the last, which leaves two with 1 at the back.
    component.mControlPoints = {glm::vec3(0.0f), glm::vec3(1.0f), glm::vec3(2.0f)};
    ASSERT_TRUE(plat::fake::PressBarButton(Bar(), "Pop Back CP"));
    EXPECT_EQ(2u, component.mControlPoints.size());
    EXPECT_EQ(glm::vec3(1.0f), component.mControlPoints.back());

    // The buttons belong to a spline selected alone.
    nox::GameObjectHandle other = Make("CameraSpline.xml", "Other", glm::vec3(1300.0f, 1000.0f, 0.0f));
    Select({spline, other});
    EXPECT_EQ(nullptr, Item("Pop Back CP"));
    EXPECT_EQ(nullptr, Item("Push Back CP"));
}

TEST_F(InspectorActionsTest, RegionTypesMoveBetweenTheListsAndNamesComeAndGo)
{
    nox::GameObjectHandle pad = Make("Pad.xml", "Pad", glm::vec3(1200.0f, 1000.0f, 0.0f));
    auto& region = *pad->FindComponent<nox::TriggerRegionComponent>();
    // Starting from no types at all allows the exact comparisons below: adding one type must give
    // just SINGLE_ENTER, and taking it away must give 0 again.
    region.mTriggerRegionType = 0;
    region.mAgentNames.clear();
    Select({pad});
    ASSERT_TRUE(Has(Editor().mUnusedTriggerRegionTypes, "SINGLE_ENTER"));

    ASSERT_TRUE(plat::fake::ChooseBarEntry(Bar(), "Unused Region Type", "SINGLE_ENTER"));
    EXPECT_EQ(SINGLE_ENTER, region.mTriggerRegionType);
    Step();
    EXPECT_TRUE(Has(plat::fake::BarEnumLabels(Bar(), "Region Type"), "SINGLE_ENTER"));
    EXPECT_FALSE(Has(plat::fake::BarEnumLabels(Bar(), "Unused Region Type"), "SINGLE_ENTER"));
    ASSERT_TRUE(plat::fake::ChooseBarEntry(Bar(), "Region Type", "SINGLE_ENTER"));
    EXPECT_EQ(0, region.mTriggerRegionType);
    Step();
    EXPECT_TRUE(Has(plat::fake::BarEnumLabels(Bar(), "Unused Region Type"), "SINGLE_ENTER"));

    ASSERT_TRUE(plat::fake::EditBarText(Bar(), "Add Agent", ""));
    // Still the two snapshots of the two type moves; the empty agent name added none.
    EXPECT_EQ(2, Snapshots());
    ASSERT_TRUE(plat::fake::EditBarText(Bar(), "Add Agent", "Hero"));
    EXPECT_EQ(1u, region.mAgentNames.size());
    Step();
    ASSERT_TRUE(plat::fake::ChooseBarEntry(Bar(), "Agent Name", "Hero"));
    EXPECT_TRUE(region.mAgentNames.empty());
    // Two type moves, one agent added and one removed make four.
    EXPECT_EQ(4, Snapshots());
    Step();
    EXPECT_EQ((std::vector<std::string>{"None"}), plat::fake::BarEnumLabels(Bar(), "Agent Name"));
}

// The door is saved in one place, moved, and saved again, so that the stored target can be told
// apart from a world position.
TEST_F(InspectorActionsTest, DoorsKeepTheirPositionsAndTargetOffsets)
{
    nox::GameObjectHandle door = Make("DoorSlide.xml", "Door", glm::vec3(1200.0f, 1000.0f, 0.0f));
    Select({door});
    ASSERT_TRUE(plat::fake::PressBarButton(Bar(), "Save Original Pos"));
    door->mPosition = glm::vec3(1200.0f, 1010.0f, 0.0f);
    ASSERT_TRUE(plat::fake::PressBarButton(Bar(), "Save Target Pos"));
    const auto& component = *door->FindComponent<DoorComponent>();
    EXPECT_EQ(glm::vec3(1200.0f, 1000.0f, 0.0f), component.mOriginalPosition);
    // The target is kept as a distance from the original position: y 1010 minus 1000 gives 10, and
    // x and z did not change.
    EXPECT_EQ(glm::vec3(0.0f, 10.0f, 0.0f), component.mTargetOffset);
    EXPECT_EQ(2, Snapshots());
}

TEST_F(InspectorActionsTest, AChosenMeshReachesEverySelectedObjectAndAnUnlistedOneIsShown)
{
    Select({mA, mB});
    // This copy of the labels is kept for later, to prove that the second mesh was not on the list
    // before it was shown.
    const std::vector<std::string> meshes = plat::fake::BarEnumLabels(Bar(), "Mesh");
    ASSERT_TRUE(Has(meshes, "Camera.NOXModel"));
    ASSERT_TRUE(plat::fake::ChooseBarEntry(Bar(), "Mesh", "Camera.NOXModel"));
    EXPECT_EQ(1, Snapshots());
    for (const nox::GameObjectHandle& crate : {mA, mB})
        EXPECT_EQ("Camera.NOXModel", crate->mGraphicsComponent->GetMesh()->mResourceName);

    // A mesh from outside the scanned folder is added to the list, so its name shows.
    mA->mGraphicsComponent->SetMeshByName("Props\\Lantern.NOXModel");
    Select({mA});
    ASSERT_NE(nullptr, mA->mGraphicsComponent->GetMesh());
    // The name is taken from the loaded mesh and not from the text passed in, so the checks do not
    // depend on how the resource stores its path.
    const std::string own = mA->mGraphicsComponent->GetMesh()->mResourceName;
    ASSERT_FALSE(Has(meshes, own));
    plat::bars::Value value;
    ASSERT_TRUE(plat::fake::ReadBarValue(Bar(), "Mesh", value));
    const std::vector<std::string> shown = plat::fake::BarEnumLabels(Bar(), "Mesh");
    // The value read from the bar is an index into the labels. It is checked against their number
    // before it is used to look one up.
    ASSERT_LT(value.number, shown.size());
    EXPECT_EQ(own, shown[static_cast<size_t>(value.number)]);
    // The added name goes to the end, so the indices of the meshes already listed stay as they
    // were.
    EXPECT_EQ(own, shown.back());
}

TEST_F(InspectorActionsTest, TheSpawnersObjectFileIsChosenFromTheObjectList)
{
    nox::GameObjectHandle spawner = Make("HazardSpawner.xml", "Spawner", glm::vec3(1200.0f, 1000.0f, 0.0f));
    // The list is replaced before the selection is made, so the choices on the bar come from these
    // two names.
    Editor().mObjectFiles = {"RewindCrate.xml", "RewindBall.xml"};
    Select({spawner});
    ASSERT_TRUE(plat::fake::ChooseBarEntry(Bar(), "ObjectXML", "RewindBall.xml"));
    EXPECT_EQ("RewindBall.xml", spawner->FindComponent<SpawnerComponent>()->GetObjectXML());
    EXPECT_EQ(1, Snapshots());
}
} // namespace
