// Every component inspector on an object of the game that has its component: the variables it
// puts into its group, which of them Stop mode makes read-only, and the setters that clamp.
#include "core/EngineEnums.h"
#include "editor/InspectorTestWorld.h"
#include "game/GameEnums.h"
#include "graphics/GeometryComponent.h"
#include "graphics/Graphs.h"
#include "graphics/ParticleEmitterComponent.h"
#include "physics/CollisionDetComponent.h"
#include "physics/CollisionPrimitives.h"
#include "physics/ForceGenerator.h"
#include "physics/PhysicsComponent.h"
#include "support/TestSupport.h"

#include <tinyxml2.h>

#include <set>

namespace
{
// One inspector: an object that has its component (a file, and a component added to it
// when no file of the game has one), its group, and its variables as the bar lists them
// (group path inside the inspector's group, then the label), each read-only in Stop mode
// or not; the display-only ones are read-only in every mode.
struct InspectorCase
{
    const char* file;
    // Zero when the file's object already has the component. Any other value is a component type
    // that Place adds to the object before it is selected.
    u32 addedType;
    // Also the first part of every path that ExpectAccess builds, so it has to match the bar's
    // group name letter for letter.
    const char* group;
    // Compared as exact strings, down to the case of a single letter ("Vel y" beside "Vel X").
    // Each one listed must be shown, but a variable that the bar shows beyond these fails nothing.
    std::vector<std::string> variables;
    // Looked up with the same strings as in variables. An entry spelled differently from its
    // variable would never be found here, and that variable would be expected to be writable in
    // Stop mode.
    std::set<std::string> readOnlyInStop;
    // Counts in both passes, so a variable listed here needs no entry in readOnlyInStop.
    std::set<std::string> displayOnly;
};

// The table is built at the first call and handed out by reference, so both passes of ExpectAccess
// walk the same rows in the same order.
const std::vector<InspectorCase>& Cases()
{
    // Some files appear in several rows, such as RewindCrate.xml for its physics, attachment and
    // rewind groups. Each row still gets an object of its own, so the pivoting component added for
    // one row does not turn up on the object of another.
    static const std::vector<InspectorCase> cases = {
        {"RewindCrate.xml",
         0,
         "Physics Component",
         {"Awake", "Can Sleep", "Mass", "Vel X", "Vel y", "Vel Z", "Lock Pos X", "Lock Pos y", "Lock Pos Z",
          "Lock Rot X", "Lock Rot Y", "Lock Rot Z"},
         {"Awake", "Can Sleep"},
         {"Vel X", "Vel y", "Vel Z"}},
        {"Pad.xml",
         0,
         "Collision Component",
         {"AutoResolve", "StaticFriction", "DynamicFriction", "Ethereal", "Primitive/Type", "Primitive/OffsetX",
          "Primitive/OffsetY", "Primitive/OffsetZ", "Primitive/Plane/NormalX", "Primitive/Sphere/Radius",
          "Primitive/Box/Halfsize X", "Primitive/Box/Halfsize Z", "Primitive/Hexagon/Height",
          "Primitive/Hexagon/Width"},
         {"AutoResolve", "Primitive/OffsetX", "Primitive/OffsetY", "Primitive/OffsetZ", "Primitive/Plane/NormalX",
          "Primitive/Sphere/Radius", "Primitive/Box/Halfsize X", "Primitive/Box/Halfsize Z", "Primitive/Hexagon/Height",
          "Primitive/Hexagon/Width"},
         {}},
        {"Beacon.xml",
         0,
         "Light Component",
         {"Light Active", "Light Type", "Diffuse", "Specular", "Intensity Multiplier", "Spot Light/Inner Angle",
          "Spot Light/Outer Angle", "Spot Light/Falloff", "LightNear", "LightFar", "ShadowLightNear", "ShadowLightFar",
          "ShadowLightBias", "ShadowLightOffset", "ShadowLightZoom"},
         {},
         {}},
        {"Hero.xml",
         0,
         "Hero Component",
         {"Forward Force", "Up Force", "Sensitivity"},
         {"Forward Force", "Up Force", "Sensitivity"},
         {}},
        {"Blast.xml", 0, "Explosion Component", {"Explosion Force"}, {}, {}},
        {"HazardSpawner.xml",
         0,
         "Spawner Component",
         {"Spawner Active", "Destroy Earlier Spawn", "ObjectXML", "Object Spawn Name", "Amount per Spawn", "Spawn Rate",
          "Initial Timer", "Max Alive", "Current Timer", "SpawnMinOffset/Spawn Min Offset X",
          "SpawnMinOffset/Spawn Min Offset Y", "SpawnMinOffset/Spawn Min Offset Z", "SpawnMaxOffset/Spawn Max Offset X",
          "SpawnMaxOffset/Spawn Max Offset Y", "SpawnMaxOffset/Spawn Max Offset Z"},
         {},
         {"Current Timer"}},
        {"Blast.xml", 0, "Life Time Component", {"Life Time"}, {}, {}},
        {"ExplosionDissolver.xml",
         0,
         "Scaling Component",
         {"Kill On End", "Life Time", "Scale Rate/X", "Scale Rate/Y", "Scale Rate/Z"},
         {"Kill On End", "Scale Rate/X", "Scale Rate/Y", "Scale Rate/Z"},
         {}},
        {"Devourer.xml",
         0,
         "Random Resize Component",
         {"Scale Rate Y", "Scale Rate Z"},
         {"Scale Rate Y", "Scale Rate Z"},
         {}},
        {"RewindCrate.xml",
         GAME_CT_PIVOTING,
         "Pivoting Component",
         {"Is Pivoting", "Pivoting Parent", "Is Local Rotation", "Rotation Axis", "Rotation Speed", "Is Local Origin",
          "Origin X", "Origin Y", "Origin Z"},
         {},
         {}},
        {"DeadObject.xml",
         0,
         "Particle Component",
         {"Emitter Type", "Particle System", "Spawn Interval", "Spawn Number", "Fixed Seed", "Min Life Time",
          "Max Life Time", "Min Spawn Radius", "Max Spawn Radius", "Min Position/Min Spawn Pos X",
          "Min Position/Min Spawn Pos Y", "Min Position/Min Spawn Pos Z", "Max Position/Max Spawn Pos X",
          "Max Position/Max Spawn Pos Y", "Max Position/Max Spawn Pos Z"},
         {},
         {}},
        {"RewindCrate.xml", 0, "Attachment Component", {"Attachment ID"}, {}, {"Attachment ID"}},
        {"RewindCrate.xml", 0, "Time Rewind Component", {"Time Offset"}, {}, {"Time Offset"}},
        {"BreakableBox.xml", 0, "Fracture Component", {"Fracture Limit"}, {}, {}},
        {"Tinker.xml",
         0,
         "Animation Component",
         {"Speed", "Has Ended", "Is Looped"},
         {},
         {"Speed", "Has Ended", "Is Looped"}},
        {"Banner.xml",
         0,
         "Cloth Component",
         {"GravityX", "GravityY", "GravityZ", "WindX", "WindY", "WindZ", "Spring Constant", "Time Multiplier",
          "Integrator Type"},
         {"GravityX", "GravityY", "GravityZ", "WindX", "WindY", "WindZ", "Spring Constant", "Time Multiplier"},
         {}},
        {"DoorSlide.xml",
         0,
         "Door Component",
         {"Door Type", "Is Dissolve", "Is Button", "Randomize Open Time", "Randomize Trigger Time", "Force Initial Pos",
          "Offset X", "Offset Y", "Offset Z", "Open Move Time", "Close Move Time", "Trigger Delay", "Close Delay",
          "Rand Open Min", "Rand Open Max", "Rand Trigger Min", "Rand Trigger Max", "Trigger Name"},
         {},
         {}},
        {"CameraSpline.xml",
         0,
         "BSpline Component",
         {"Active", "Control Point Size", "Animation Time", "Spline Time", "Interpolate to Cinematic",
          "Interpolate To Cinematic Duration", "Interpolate to Player", "Interpolate To Player Duration",
          "Min Quit Timer", "Looped Spline", "Spline Setting/Radius", "Spline Setting/Segment", "Spline Setting/Side"},
         {"Animation Time", "Spline Time"},
         {"Active", "Control Point Size"}},
        {"Pad.xml", 0, "Trigger Component", {"Region Name", "Strict Agents"}, {}, {}},
    };
    return cases;
}

class InspectorsTest : public test::InspectorTestWorld
{
protected:
    // Makes the object of one row and hands back an invalid handle if it could not be made;
    // checking that is left to the caller.
    nox::GameObjectHandle Place(const InspectorCase& c, const std::string& name)
    {
        nox::GameObjectHandle handle = Make(c.file, name, glm::vec3(1000.0f, 1000.0f, 0.0f));
        // Validity is tested first because adding the component goes through the handle.
        if (handle.IsValid() && c.addedType)
            handle->AddComponent(c.addedType);
        return handle;
    }

    // The access of every variable of every case in the current mode.
    void ExpectAccess(bool stop)
    {
        // Restarts at 0 with each call, so the names Inspected0, Inspected1 and so on are distinct
        // within one pass but are used again by the next.
        int index = 0;
        for (const InspectorCase& c : Cases())
        {
            SCOPED_TRACE(c.group);
            nox::GameObjectHandle object = Place(c, "Inspected" + std::to_string(index++));
            // A failed ASSERT returns from this helper only. The remaining rows of the pass are
            // skipped, while the test that called it carries on.
            ASSERT_TRUE(object.IsValid());
            // The object is selected alone, so the group read next can hold only this object's
            // variables.
            Select({object});
            const std::vector<std::string> shown = InGroup(c.group);
            for (const std::string& variable : c.variables)
            {
                SCOPED_TRACE(variable);
                // This looks the variable up by its full path inside the group; the lookup of its
                // item below uses a shorter path and would not notice a wrong outer group.
                EXPECT_NE(shown.end(), std::find(shown.begin(), shown.end(), variable));
                // The item by its label and the group right above it.
                const std::string path = std::string(c.group) + "/" + variable;
                // Keeps at most the last two parts of the path. "Scaling Component/Scale Rate/X"
                // has its last slash before X and the one before it after "Component", which
                // leaves "Scale Rate/X". "Explosion Component/Explosion Force" has a single slash,
                // so the second search finds nothing, and npos + 1 wraps to 0 and keeps the whole
                // path.
                const size_t last = path.rfind('/');
                const plat::bars::Item* item = Item(path.substr(path.rfind('/', last - 1) + 1));
                // Fatal because the item is dereferenced below.
                ASSERT_NE(nullptr, item);
                // For the crate, "Vel X" is expected to be read-only in both passes, "Awake" only
                // when stop is true, and "Mass" in neither.
                const bool readOnly =
                    c.displayOnly.count(variable) > 0 || (stop && c.readOnlyInStop.count(variable) > 0);
                EXPECT_EQ(readOnly, item->readOnly);
            }
        }
    }
};

// The same table is walked once outside Stop mode and once in it. A variable that is wrongly
// read-only everywhere fails in the first pass, and one that stays writable fails in the second.
TEST_F(InspectorsTest, EveryInspectorShowsItsVariablesAndStopModeFixesTheListedOnes)
{
    ExpectAccess(false);
    // The mode changes before the second pass selects anything, so the access it reads comes from
    // selections made in Stop mode.
    EnterMode(LevelEditor::kStopMode);
    Step();
    ExpectAccess(true);
}

// Every row goes the whole way round: the state is written into the component, a value is typed on
// the bar, a step applies it through the setter, and the result is read back from the bar.
TEST_F(InspectorsTest, TheParticleSettersKeepTheLifeTimesOrderedAndTheRadiiApart)
{
    nox::GameObjectHandle emitter = Make("DeadObject.xml", "Emitter", glm::vec3(1000.0f, 1000.0f, 0.0f));
    // Bound by reference, so the rows write straight into the live component that the bar shows.
    nox::ParticleEmitterComponent& c = *emitter->FindComponent<nox::ParticleEmitterComponent>();
    Select({emitter});
    struct ClampCase
    {
        const char* variable;
        // Both ends of each range are set in every row, because the limit for one end depends on
        // the value of the other.
        float minLife, maxLife, minRadius, maxRadius; // before
        double typed;
        // A float on purpose. 0.01f widened to double equals the widened float on the bar, while
        // the double 0.01 would not pass the exact comparison.
        float stored;
    };
    // The spawn interval has a floor of 0.01. A life time stops at its partner: a maximum of 2
    // against a minimum of 3 becomes 3, a minimum of 6 against a maximum of 5 becomes 5, and -1
    // becomes 0. The radii keep 5 between them: a minimum of 10 under a maximum of 12 becomes 7,
    // and a maximum of 6 over a minimum of 3 becomes 8. The other rows are within the limits and
    // pass unchanged.
    const ClampCase cases[] = {
        {"Spawn Interval", 1.0f, 2.0f, 0.0f, 10.0f, 0.0, 0.01f},
        {"Spawn Interval", 1.0f, 2.0f, 0.0f, 10.0f, 0.5, 0.5f},
        {"Max Life Time", 3.0f, 5.0f, 0.0f, 10.0f, 2.0, 3.0f},
        {"Max Life Time", 3.0f, 5.0f, 0.0f, 10.0f, 9.0, 9.0f},
        {"Min Life Time", 3.0f, 5.0f, 0.0f, 10.0f, 6.0, 5.0f},
        {"Min Life Time", 3.0f, 5.0f, 0.0f, 10.0f, -1.0, 0.0f},
        {"Min Spawn Radius", 1.0f, 2.0f, 0.0f, 12.0f, 10.0, 7.0f},
        {"Min Spawn Radius", 1.0f, 2.0f, 0.0f, 12.0f, 4.0, 4.0f},
        {"Max Spawn Radius", 1.0f, 2.0f, 3.0f, 12.0f, 6.0, 8.0f},
    };
    for (const ClampCase& clamp : cases)
    {
        SCOPED_TRACE(testing::Message() << clamp.variable << " " << clamp.typed);
        // Reset for every row, since the rows for the spawn interval change it and would otherwise
        // hand their result on to the next.
        c.mSpawnTime = 1.0f;
        c.mMinLifetime = clamp.minLife;
        c.mMaxLifetime = clamp.maxLife;
        c.mMinSpawnRadius = clamp.minRadius;
        c.mMaxSpawnRadius = clamp.maxRadius;
        // Lets the bindings reload what was just written. They take it as a load and not as an
        // edit, so the typed value is then compared with this row's state.
        Step();
        ASSERT_TRUE(plat::fake::EditBarValue(Bar(), clamp.variable, clamp.typed));
        // Typing changes only the value held for the bar. The setter, and with it the clamp, runs
        // in this step.
        Step();
        // Read from the bar and not from the component, so the clamped value must also have come
        // back to where the user typed.
        EXPECT_DOUBLE_EQ(clamp.stored, Number(Bar(), clamp.variable));
    }
}

// The crate is tried twice, with the generators from its file and with none, so that the presence
// of generators is the only difference.
TEST_F(InspectorsTest, ForceGeneratorsGetAGroupOnlyWhenThereAreAny)
{
    nox::GameObjectHandle crate = Make("RewindCrate.xml", "Crate", glm::vec3(1000.0f, 1000.0f, 0.0f));
    Select({crate});
    const std::vector<std::string> gravity = InGroup("Physics Component/ForceGenerator/Gravity");
    // Compares the whole list, so an extra entry or another order fails as well.
    EXPECT_EQ((std::vector<std::string>{"GravityX", "GravityY", "GravityZ"}), gravity);
    EXPECT_TRUE(test::Caught().errorBoxes.empty());

    nox::GameObjectHandle bare = Make("RewindCrate.xml", "Bare", glm::vec3(1100.0f, 1000.0f, 0.0f));
    ASSERT_TRUE(bare->mPhysicsComponent);
    // Done before the selection, so the bar is filled from a physics component that has no
    // generators left.
    bare->mPhysicsComponent->DestroyForceGens();
    Select({bare});
    // Shows that the inspector did fill its group. Without this check an empty bar would satisfy
    // the next line too.
    EXPECT_FALSE(InGroup("Physics Component").empty());
    EXPECT_TRUE(InGroup("Physics Component/ForceGenerator").empty());
}

TEST_F(InspectorsTest, TheSpawnersVelocityStandsInAGroupOfItsOwnAndItsOffsetsAreCollapsed)
{
    nox::GameObjectHandle spawner = Make("HazardSpawner.xml", "Spawner", glm::vec3(1000.0f, 1000.0f, 0.0f));
    Select({spawner});
    // Asked for by its bare name, not as a path below "Spawner Component", because the group
    // stands beside that one.
    EXPECT_EQ((std::vector<std::string>{"Spawn Velocity X", "Spawn Velocity Y", "Spawn Velocity Z"}),
              InGroup("SpawnVel"));
    plat::bars::Bar* bar = plat::bars::Model::Get().FindBar(Bar());
    ASSERT_NE(nullptr, bar);
    for (const char* group : {"SpawnMinOffset", "SpawnMaxOffset"})
    {
        const plat::bars::Item* found = bar->FindGroup(group);
        // Fatal, since both checks below read through the pointer.
        ASSERT_NE(nullptr, found) << group;
        EXPECT_FALSE(found->opened) << group;
        // Groups are tied together by id, so the parent is compared with the id of the spawner's
        // group and not with its name.
        EXPECT_EQ(bar->FindGroup("Spawner Component")->id, found->parent) << group;
    }
    EXPECT_TRUE(bar->FindGroup("SpawnVel")->opened);
    // A parent of 0 means that the group hangs directly from the bar.
    EXPECT_EQ(0, bar->FindGroup("SpawnVel")->parent);
}

// A contrast to the value bindings, which write to the whole selection and take a snapshot: here
// two beams are selected and only the shown one may change.
TEST_F(InspectorsTest, GraphEditsReachOnlyTheShownObjectAndTakeNoSnapshot)
{
    nox::GameObjectHandle a = Make("GunBeam3.xml", "BeamA", glm::vec3(1000.0f, 1000.0f, 0.0f));
    nox::GameObjectHandle b = Make("GunBeam3.xml", "BeamB", glm::vec3(1100.0f, 1000.0f, 0.0f));
    nox::GeometryComponent& geometryA = *a->FindComponent<nox::GeometryComponent>();
    nox::GeometryComponent& geometryB = *b->FindComponent<nox::GeometryComponent>();
    tinyxml2::XMLDocument document;
    // One parsed element serves both objects. The document owns it, so it has to live until both
    // components have read it.
    ASSERT_EQ(tinyxml2::XML_SUCCESS, document.Parse("<AddGraph Type=\"NOX_GRAPH_HELIX\"><Speed>2</Speed></AddGraph>"));
    geometryA.ParseXMLElement("AddGraph", "", document.RootElement());
    geometryB.ParseXMLElement("AddGraph", "", document.RootElement());
    // Exactly one graph means that the added one has index 0, the number that ends the group's
    // name and every label below.
    ASSERT_EQ(1u, geometryA.mGraphs.size());
    // The untouched beam's speed is the reference for both results. With a speed of 2 the bar is
    // given 5, after which the first beam must have 5 and the second still 2.
    const float speedB = geometryB.mGraphs[0]->Speed;
    Select({a, b});
    EXPECT_EQ((std::vector<std::string>{"Active0", "GraphSpeed0", "Amplitude0", "Period0", "Offset0"}),
              InGroup("Geometry Component/Graph0"));
    ASSERT_TRUE(plat::fake::EditBarValue(Bar(), "GraphSpeed0", speedB + 3.0));
    Step();
    EXPECT_FLOAT_EQ(speedB + 3.0f, geometryA.mGraphs[0]->Speed);
    EXPECT_FLOAT_EQ(speedB, geometryB.mGraphs[0]->Speed);
    // Checked after the step that applied the edit, so the graph did change and still cost no
    // snapshot.
    EXPECT_EQ(0, Snapshots());
}
} // namespace

namespace
{
TEST_F(InspectorsTest, ThePrimitiveAndGeneratorEntriesShowTheShownObjectsValues)
{
    nox::GameObjectHandle crate = Make("RewindCrate.xml", "Crate", glm::vec3(1000.0f, 1000.0f, 0.0f));
    Select({crate});
    plat::bars::Bar* bar = plat::bars::Model::Get().FindBar(Bar());
    ASSERT_NE(nullptr, bar);
    // The shape groups start hidden; the type's get callback shows the box's.
    EXPECT_DOUBLE_EQ(NOX_PR_BOX, Number(Bar(), "Type"));
    // Runs after the type has been read above, because that read is what makes the Box group
    // visible. The other three must still be hidden.
    for (const char* shape : {"Plane", "Sphere", "Box", "Hexagon"})
        EXPECT_EQ(std::string(shape) == "Box", bar->FindGroup(shape)->visible) << shape;
    EXPECT_EQ(bar->FindGroup("Primitive")->id, bar->FindGroup("Box")->parent);
    // The cast is unchecked and relies on the type compared with NOX_PR_BOX above.
    const auto* box = static_cast<const nox::CollisionBox*>(crate->mCollisionDetComponent->mPrimitive);
    // The table of cases lists only the X and Z half sizes of the box, so this is where Y is
    // covered.
    EXPECT_DOUBLE_EQ(box->mHalfSize.y, Number(Bar(), "Halfsize Y"));
    EXPECT_DOUBLE_EQ(box->mOffsetMatrix[3][0], Number(Bar(), "OffsetX"));

    // Gives null both when there is no such generator and when it is of another class; the
    // assertion below catches either.
    const auto* gravity =
        dynamic_cast<const nox::GravityForceGenerator*>(crate->mPhysicsComponent->FindForceGen(NOX_FG_GRAVITY));
    ASSERT_NE(nullptr, gravity);
    EXPECT_DOUBLE_EQ(gravity->GetGravity().y, Number(Bar(), "GravityY"));
}
} // namespace

namespace
{
// The hero's capsule has no shape group. The bar asks for the type at every draw, and each
// answer used to raise a box, back as fast as it was closed: it is said once per editor,
// whichever object showed the Primitive group before and however often the hero comes back.
TEST_F(InspectorsTest, ACapsuleWithoutAShapeGroupIsReportedOnceAndLocksNothing)
{
    // The full text with its line break. It is compared whole with the error box and also counted
    // in the log.
    const std::string said =
        "Forgot to add new primitive to GetPrimitiveCB(), their stats cannot be displayed properly\n";
    struct SelectCase
    {
        const char* what;
        // Selected in turn, each for a few steps with its Primitive group open.
        std::vector<const char*> shown;
    };
    // The second case brings the hero back after a crate, so a report remembered per selection or
    // per object shown would appear twice.
    const SelectCase cases[] = {
        {"the hero selected", {"Hero"}},
        {"the group open on a crate, then the hero, the crate and the hero again", {"Crate", "Hero", "Crate", "Hero"}},
    };
    for (const SelectCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case on an editor of its own.
        TearDown();
        // Leaves the fixture set up again, so the TearDown that gtest runs after the test body
        // still has its match.
        SetUp();
        // Only the crate is made here; the hero is looked up by name in the level that the fixture
        // loaded.
        Make("RewindCrate.xml", "Crate", glm::vec3(1000.0f, 1000.0f, 0.0f));
        // The count before anything is selected. Comparing against it leaves out whatever the log
        // already held, such as the line from the previous case.
        const size_t logged = test::Count(test::LogFile(), said);
        for (const char* name : c.shown)
        {
            nox::GameObjectHandle shown = mSystem->mObjectManager->FindObjectByName(name);
            ASSERT_TRUE(shown.IsValid()) << name;
            Select({shown});
            // Repeated after every selection, so that the group is open for each object in turn
            // and its type is asked for.
            ASSERT_TRUE(plat::TwDefine("ObjectInformation/Primitive opened=true"));
            // Several steps, because a single one could not tell a report made once from a report
            // made at every draw.
            for (int step = 0; step < 5; ++step)
                Step();
        }
        // Both cases end on the hero, so the type on the bar is the capsule's.
        EXPECT_DOUBLE_EQ(NOX_PR_CAPSULE, Number(Bar(), "Type")) << "the hero's type still shows";
        // Comparing the whole list demands exactly one box and no other error beside it.
        EXPECT_EQ(std::vector<std::string>{said}, test::Caught().errorBoxes);
        EXPECT_EQ(logged + 1, test::Count(test::LogFile(), said));
    }
}
} // namespace
