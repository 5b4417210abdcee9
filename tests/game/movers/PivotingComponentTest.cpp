// The swing about a pivot as a function of its elapsed time: world, local and parent
// pivots, switching off and on, a lost parent, the pose after a rewind and the settings
// written.
#include "core/HashString.h"
#include "game/movers/PivotingComponent.h"
#include "objects/AttachmentComponent.h"
#include "objects/GameObject.h"
#include "support/GameplayTestWorld.h"
#include "support/MathExpect.h"

#include <glm/gtc/quaternion.hpp>
#include <tinyxml2.h>

namespace
{
using gameplaytest::GameplayWorld;

// Most tests drive the component alone through Steps, so the expected pose can be worked out from
// the number of updates. The rewind test instead plays a whole level, because recording and
// restoring need the running world.
class PivotingComponentTest : public GameplayWorld
{
protected:
    static PivotingComponent& Pivot(nox::GameObject& object) { return object.GetComponent<PivotingComponent>(); }
    // Updates this one component and nothing else in the world. An update counts as 1/60 second,
    // so 60 of them at 90 degrees a second make a quarter turn.
    static void Steps(nox::GameObject& object, int count)
    {
        for (int i = 0; i < count; ++i)
            Pivot(object).Update();
    }
};

// The axis must have unit length, as angleAxis does not normalise it. A positive quarter turn
// about y takes x to -z and z to x.
glm::quat Turn(float degrees, const glm::vec3& axis)
{
    return glm::angleAxis(glm::radians(degrees), axis);
}

void ExpectSameRotation(const glm::quat& expected, const glm::quat& actual)
{
    // For unit quaternions the dot product is the cosine of half the angle between them, and its
    // sign carries no meaning. The tolerance of 1e-5 therefore lets about half a degree pass.
    EXPECT_NEAR(1.0f, std::fabs(glm::dot(expected, actual)), 1e-5f);
}
} // namespace

TEST_F(PivotingComponentTest, SwingsAboutItsPivotBySpeedTimesElapsedTime)
{
    const glm::quat facingX = Turn(90.0f, {0, 1, 0}); // its own z axis is the world's x
    struct Case
    {
        const char* what;
        glm::vec3 start;
        glm::quat initial;
        glm::vec3 origin;
        u32 flags;
        glm::vec3 position; // after one second at 90 degrees a second about y
    };
    // Each position is the pivot plus the turned offset from it. In the first case the offset (5,
    // 0, 0) becomes (0, 0, -5), giving (5, 0, -5). In the second the local (0, 0, 5) points along
    // the world's x, so the pivot is (15, 0, 0), and the offset (-5, 0, 0) becomes (0, 0, 5),
    // giving (15, 0, 5).
    const Case cases[] = {
        {"about a world point", {10, 0, 0}, glm::quat(1, 0, 0, 0), {5, 0, 0}, PivotingComponent::kPivoting,
         {5, 0, -5}},
        {"about a point 5 units along its own initial z axis", {10, 0, 0}, facingX, {0, 0, 5},
         PivotingComponent::kPivoting | PivotingComponent::kLocalOrigin, {15, 0, 5}},
        {"a local origin of zero turns it in place", {10, 2, 0}, facingX, {0, 0, 0},
         PivotingComponent::kPivoting | PivotingComponent::kLocalOrigin, {10, 2, 0}},
        {"a local axis: its own y is the world's y here", {0, 0, 3}, facingX, {0, 0, 0},
         PivotingComponent::kPivoting | PivotingComponent::kLocalRotation, {3, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        nox::GameObject* object = Spawn("Swing.xml", c.start);
        object->mOrientation = c.initial;
        PivotingComponent& pivot = Pivot(*object);
        pivot.mOrigin = c.origin;
        pivot.mFlags = c.flags;
        // Pose, origin and flags were changed after Spawn, so Init runs again to take them as the
        // start of the swing.
        pivot.Init();
        Steps(*object, 60);
        test::ExpectVecNear(c.position, object->mPosition, 1e-4f);
        // The world turn stands on the left of the initial orientation. It suits the local axis
        // case too, since facingX is itself a turn about y and leaves that axis where it was.
        ExpectSameRotation(Turn(90.0f, {0, 1, 0}) * c.initial, object->mOrientation);
    }
}

TEST_F(PivotingComponentTest, SwitchedOnAgainItJumpsToTheAngleOfAllTheTimeThatPassed)
{
    nox::GameObject* object = Spawn("Swing.xml", glm::vec3(4.0f, 0.0f, 0.0f));
    PivotingComponent& pivot = Pivot(*object);
    Steps(*object, 30);
    pivot.SetFlag(PivotingComponent::kPivoting, false);
    Steps(*object, 30);
    // 30 updates give 45 degrees, and the 30 made while switched off must not move the object,
    // although its time runs on.
    test::ExpectVecNear(glm::vec3(4.0f, 0.0f, 0.0f) * std::cos(glm::radians(45.0f)) +
                            glm::vec3(0.0f, 0.0f, -4.0f) * std::sin(glm::radians(45.0f)),
                        object->mPosition, 1e-4f);
    pivot.SetFlag(PivotingComponent::kPivoting, true);
    Steps(*object, 1);
    // All 61 updates count, including those made while off. The angle is thus 91.5 degrees, not
    // the 46.5 that the 31 active ones would give.
    EXPECT_FLOAT_EQ(61.0f / 60.0f, pivot.mElapsed);
    ExpectSameRotation(Turn(90.0f * pivot.mElapsed, {0, 1, 0}), object->mOrientation);
}

TEST_F(PivotingComponentTest, SwingsAboutItsParentAndStaysWhereItIsOnceTheParentIsGone)
{
    nox::GameObject* hub = Spawn("Hub.xml", glm::vec3(0.0f, 5.0f, 0.0f));
    nox::GameObject* object = Spawn("Swing.xml", glm::vec3(2.0f, 5.0f, 0.0f));
    PivotingComponent& pivot = Pivot(*object);
    pivot.SetFlag(PivotingComponent::kPivotObject, true);
    // The hub becomes the parent after the object was spawned, and Init is not called again, so
    // the pivot has to be taken from the parent during the updates.
    hub->GetAttachmentComponent()->Attach(nox::GameObjectHandle(object->GetID(), object), HashString("default"));
    Steps(*object, 60);
    test::ExpectVecNear(glm::vec3(0.0f, 5.0f, -2.0f), object->mPosition, 1e-4f);

    objects().DestroyObject(hub);
    // Recycling after the destruction makes sure the parent is really gone before the next update
    // looks for it.
    objects().RecycleDestroyedObjects();
    const glm::vec3 left = object->mPosition;
    const glm::quat turned = object->mOrientation;
    Steps(*object, 30);
    // The comparison is exact, because without its parent the object must not be moved at all, not
    // even by rounding.
    EXPECT_EQ(left, object->mPosition);
    EXPECT_EQ(turned, object->mOrientation);
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(PivotingComponentTest, ARewindShowsThePoseOfTheRestoredTime)
{
    PlayLevel("Movers.xml");
    nox::GameObject* swing = Named("Swing");
    ASSERT_NE(nullptr, swing);
    Step(100);
    Hold(NOX_KEY_Q);
    Step(30);
    Release(NOX_KEY_Q);
    Step();
    ASSERT_TRUE(rewind().IsRewinding());
    // The expected pose is built from the restored time, so the test need not know how far the
    // rewind went. A restored time of 1 second, for example, would put the swing at (0, 0, -4).
    const float elapsed = Pivot(*swing).mElapsed;
    EXPECT_LT(elapsed, 100.0f / 60.0f);
    const float angle = glm::radians(90.0f * elapsed);
    test::ExpectVecNear(glm::vec3(4.0f * std::cos(angle), 0.0f, -4.0f * std::sin(angle)), swing->mPosition, 1e-4f);
}

TEST_F(PivotingComponentTest, WritesTheSettingsThatDifferFromItsArchetype)
{
    nox::GameObject* master = objects().LoadObject("Swing.xml", false);
    ASSERT_NE(nullptr, master);
    nox::GameObject* instance = Spawn("Swing.xml", glm::vec3(0.0f));
    nox::GameObject* bare = Spawn("Bare.xml", glm::vec3(0.0f));
    struct Case
    {
        const char* what;
        nox::GameObject* owner;
        nox::GameObject* archetype;
        u32 flags;
        bool kept;
        std::vector<std::string> tags;
    };
    const u32 usual = PivotingComponent::kPivoting;
    // The flags are set anew for each case, so nothing carries over on the shared instance. In the
    // third case kPivotObject replaces kPivoting: one flag is gained and one lost, and both
    // differences are written.
    const Case cases[] = {
        {"the archetype's own writes everything", master, master, usual, true,
         {"AxisAngle", "Speed", "LocalRotation", "LocalOrigin", "Origin", "Pivoting", "PivotObject"}},
        {"an unchanged instance writes nothing", instance, master, usual, false, {}},
        {"flags each under their own tag", instance, master, PivotingComponent::kPivotObject, false,
         {"Pivoting", "PivotObject"}},
        {"an archetype without the component", instance, bare, usual, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Pivot(*c.owner).mFlags = c.flags;
        tinyxml2::XMLDocument document;
        tinyxml2::XMLElement* element = document.NewElement("Component");
        document.InsertEndChild(element);
        EXPECT_EQ(c.kept, Pivot(*c.owner).SaveXML(element, &document, c.archetype));
        std::vector<std::string> tags;
        for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child;
             child = child->NextSiblingElement())
            tags.push_back(child->Name());
        // Comparing whole lists fixes the order of the elements as well as their names.
        EXPECT_EQ(c.tags, tags);
    }
}
