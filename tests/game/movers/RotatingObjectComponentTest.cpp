// The rotation as a function of its elapsed time: the angle after a second, the axis in the
// initial frame, switching off and on, the pose after a rewind and the settings written.
#include "game/movers/RotatingObjectComponent.h"
#include "objects/GameObject.h"
#include "support/GameplayTestWorld.h"
#include "support/MathExpect.h"

#include <glm/gtc/quaternion.hpp>
#include <tinyxml2.h>

namespace
{
using gameplaytest::GameplayWorld;

// The expected angle is speed times the time the component has counted, whether that time comes
// from direct updates or from a rewind. The tests therefore compare orientations with a turn built
// from scratch and never with an earlier pose.
class RotatingObjectComponentTest : public GameplayWorld
{
protected:
    static RotatingObjectComponent& Rotation(nox::GameObject& object)
    {
        return object.GetComponent<RotatingObjectComponent>();
    }
    // Only this component is updated, at 1/60 second a call, so the count divided by 60 is the
    // time in seconds.
    static void Steps(nox::GameObject& object, int count)
    {
        for (int i = 0; i < count; ++i)
            Rotation(object).Update();
    }
};

// Takes degrees, as the component's speed does, and needs an axis of unit length.
glm::quat Turn(float degrees, const glm::vec3& axis)
{
    return glm::angleAxis(glm::radians(degrees), axis);
}

void ExpectSameRotation(const glm::quat& expected, const glm::quat& actual)
{
    // q and -q are the same rotation.
    EXPECT_NEAR(1.0f, std::fabs(glm::dot(expected, actual)), 1e-5f);
}
} // namespace

TEST_F(RotatingObjectComponentTest, TurnsBySpeedTimesElapsedTimeFromItsInitialOrientation)
{
    struct Case
    {
        const char* what;
        glm::quat initial;
        glm::vec3 axis;
        bool local;
        float speed;
        int steps;
        glm::quat expected;
    };
    const glm::quat tilted = Turn(90.0f, glm::vec3(1, 0, 0));
    // A world turn is multiplied on the left of the initial orientation. The tilt of 90 degrees
    // about x takes the object's y to the world's z, which is why the local case expects a turn
    // about z. Backwards, -45 degrees a second for 120 updates makes -90. A zero axis has no
    // direction, so it must leave the pose alone instead of spoiling it.
    const Case cases[] = {
        {"a quarter turn about y after one second", glm::quat(1, 0, 0, 0), {0, 1, 0}, false, 90.0f, 60,
         Turn(90.0f, {0, 1, 0})},
        {"backwards at a negative speed", glm::quat(1, 0, 0, 0), {0, 1, 0}, false, -45.0f, 120,
         Turn(-90.0f, {0, 1, 0})},
        {"a world axis turns a tilted object about the world axis", tilted, {0, 1, 0}, false, 90.0f, 60,
         Turn(90.0f, {0, 1, 0}) * tilted},
        {"a local axis is the object's own y, the world's z", tilted, {0, 1, 0}, true, 90.0f, 60,
         Turn(90.0f, {0, 0, 1}) * tilted},
        {"a zero axis leaves the orientation", tilted, {0, 0, 0}, false, 90.0f, 30, tilted},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        nox::GameObject* object = Spawn("Turntable.xml", glm::vec3(0.0f));
        object->mOrientation = c.initial;
        RotatingObjectComponent& rotation = Rotation(*object);
        // Init comes after the orientation is set, so that the turn starts from it. Axis, frame
        // and speed are set afterwards and still take effect, as the updates read them.
        rotation.Init();
        rotation.mAxisAngle = c.axis;
        rotation.mLocalRotation = c.local;
        rotation.mSpeed = c.speed;
        Steps(*object, c.steps);
        ExpectSameRotation(c.expected, object->mOrientation);
        // The updates must leave the world matrix marked as out of date, or the object would go on
        // being placed by its old orientation.
        EXPECT_EQ(0, object->mWorldMatrixValid);
    }
}

TEST_F(RotatingObjectComponentTest, SwitchedOffItKeepsItsAngleAndGoesOnFromThere)
{
    nox::GameObject* object = Spawn("Turntable.xml", glm::vec3(0.0f));
    RotatingObjectComponent& rotation = Rotation(*object);
    Steps(*object, 30);
    rotation.mActive = false;
    Steps(*object, 45);
    // The 45 updates made while switched off add neither angle nor time.
    ExpectSameRotation(Turn(45.0f, {0, 1, 0}), object->mOrientation);
    rotation.mActive = true;
    Steps(*object, 30);
    // 30 and 30 active updates make 90 degrees. Had the pause counted, as it does for the pivoting
    // swing, the 105 updates would make 157.5.
    ExpectSameRotation(Turn(90.0f, {0, 1, 0}), object->mOrientation);
}

TEST_F(RotatingObjectComponentTest, ARewindShowsTheAngleOfTheRestoredTime)
{
    PlayLevel("Movers.xml");
    nox::GameObject* table = Named("Turntable");
    ASSERT_NE(nullptr, table);
    Step(120);
    Hold(NOX_KEY_Q);
    Step(40);
    Release(NOX_KEY_Q);
    Step();
    ASSERT_TRUE(rewind().IsRewinding());
    const float elapsed = Rotation(*table).mElapsed;
    // 120 steps had brought the time to about 2 seconds, so the rewind must have taken back more
    // than a tenth of a second. The loose bound avoids relying on its exact speed.
    EXPECT_LT(elapsed, 1.9f);
    ExpectSameRotation(Turn(90.0f * elapsed, {0, 1, 0}), table->mOrientation);

    Hold(NOX_KEY_W);
    Step();
    Release(NOX_KEY_W);
    Step(10);
    // After the tap on W and ten more steps the angle must still match the counted time. A table
    // that kept its angle from before the rewind would fail here.
    ExpectSameRotation(Turn(90.0f * Rotation(*table).mElapsed, {0, 1, 0}), table->mOrientation);
}

TEST_F(RotatingObjectComponentTest, WritesTheSettingsThatDifferFromItsArchetype)
{
    nox::GameObject* master = objects().LoadObject("Turntable.xml", false);
    ASSERT_NE(nullptr, master);
    nox::GameObject* instance = Spawn("Turntable.xml", glm::vec3(0.0f));
    nox::GameObject* bare = Spawn("Bare.xml", glm::vec3(0.0f));
    struct Case
    {
        const char* what;
        nox::GameObject* archetype;
        float speed;
        bool kept;
        std::vector<std::string> tags;
    };
    // The first case sets the archetype's speed to 90, the value it already has. The later ones
    // compare the instance with that, so 90 writes nothing and 30 writes Speed alone. Without the
    // component in the archetype nothing is written, even at 30.
    const Case cases[] = {
        {"the archetype's own writes everything", master, 90.0f, true,
         {"AxisAngle", "Speed", "LocalRotation", "Active"}},
        {"an unchanged instance writes nothing", master, 90.0f, false, {}},
        {"a changed speed alone", master, 30.0f, false, {"Speed"}},
        {"an archetype without the component", bare, 30.0f, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Here kept also picks the object: only the case that expects true saves the archetype
        // itself, and the others save the instance.
        RotatingObjectComponent& rotation = Rotation(c.archetype == master && c.kept ? *master : *instance);
        rotation.mSpeed = c.speed;
        // A new document for each case keeps the elements of one from showing up in the next.
        tinyxml2::XMLDocument document;
        tinyxml2::XMLElement* element = document.NewElement("Component");
        document.InsertEndChild(element);
        EXPECT_EQ(c.kept, rotation.SaveXML(element, &document, c.archetype));
        std::vector<std::string> tags;
        for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child;
             child = child->NextSiblingElement())
            tags.push_back(child->Name());
        EXPECT_EQ(c.tags, tags);
    }
}
