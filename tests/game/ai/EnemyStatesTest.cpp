// The game's enemy states on small scenes: range tests at their boundaries, the pursuit's
// aim, shooting, patrols, and their records.
#include "core/System.h"
#include "game/GameEnums.h"
#include "game/ai/AIEnemyIdleState.h"
#include "game/ai/AIEnemyPursuitState.h"
#include "game/ai/AIEnemyShootState.h"
#include "game/ai/AIPatrolState.h"
#include "game/ai/AIStateTypes.h"
#include "physics/PhysicsComponent.h"
#include "physics/SteeringGenerator.h"
#include "support/AITestWorld.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

namespace
{
// Scenes for the enemy states: a test spawns archetypes, enters a state by name or keeps the
// starting one, and calls the AI component's Update by hand, one call per step. It then reads the
// state's fields, the steering generator and the live objects. No physics step is run, so objects
// stay where they were put and a steering target can be checked without the walker moving towards
// it.
class EnemyWorld : public aitest::AIWorld
{
protected:
    void RegisterStates() override
    {
        // The enum tables let the XML name a state type by string, such as GAME_AI_PATROL; the
        // second call registers the states themselves.
        AddGameEnumTables(*nox::System::Instance()->mStringToEnum);
        RegisterEnemyAIStates();
    }

    static void Place(nox::GameObject* object, const glm::vec3& position)
    {
        // The position is written straight into the field, so both cached matrices have to be
        // marked stale, or they would still describe the old place.
        object->mPosition = position;
        object->mWorldMatrixValid = 0;
        object->mInvWorldMatrixValid = 0;
    }

    static nox::StateMachine* Machine(nox::GameObject* object, const char* name)
    {
        // State and Current use the result without a null test, so the name must be one the
        // archetype defines: "Brain" for the walker, "Route" for the patroller.
        return object->GetComponent<nox::AIComponent>().GetStateMachine(name);
    }

    template <class T> static T* State(nox::GameObject* object, const char* machine, const char* state)
    {
        // States are found by the hash of their name, not by type. A state of another class gives
        // null here, and most callers dereference the result at once, so T has to match the
        // archetype.
        return dynamic_cast<T*>(Machine(object, machine)->FindState(HashString(state)));
    }

    static std::string Current(nox::GameObject* object, const char* machine = "Brain")
    {
        // A machine without a current state reads as an empty string, so a comparison fails with a
        // readable message instead of crashing.
        nox::AIState* state = Machine(object, machine)->GetCurrentState();
        return state ? state->mName : "";
    }

    static nox::SteeringGenerator* Steer(nox::GameObject* object, int type)
    {
        return object->GetComponent<nox::PhysicsComponent>().FindSteerGen(type);
    }

    static glm::vec3 SeekTarget(nox::GameObject* object)
    {
        // The cast is unchecked: it relies on the generator stored under NOX_SG_SEEK being a
        // SeekSteeringGenerator.
        return static_cast<nox::SeekSteeringGenerator*>(Steer(object, NOX_SG_SEEK))->mTargetPosition;
    }

    // The live instances of an archetype.
    static int Count(const std::string& archetype)
    {
        int count = 0;
        for (const auto& entry : objects()->mActiveObjects)
            count += entry.second->GetArchetypeName() == archetype;
        return count;
    }
};

glm::quat FacingMinusZ()
{
    // Half a turn about y takes +z to -z, so a target placed ahead of the walker on +z looks back
    // at it.
    return glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f));
}
} // namespace

TEST_F(EnemyWorld, IdleSeesItsTargetOnlyStrictlyInsideItsRange)
{
    struct Case
    {
        float distance;
        const char* state;
    };
    // The walker's range is 5: at exactly 5 it stays idle, at 4.99 it starts the chase, and 40 is
    // plainly out of reach.
    const Case cases[] = {{5.0f, "Idle"}, {4.99f, "Chase"}, {40.0f, "Idle"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.distance);
        nox::GameObject* target = Spawn("Target.xml", glm::vec3(c.distance, 0.0f, 0.0f), "Target");
        nox::GameObject* walker = Spawn("Walker.xml");
        walker->GetComponent<nox::AIComponent>().Update();
        EXPECT_EQ(c.state, Current(walker));
        // Entering the pursuit switches the seek generator on.
        EXPECT_EQ(std::string(c.state) == "Chase" ? 1 : 0, Steer(walker, NOX_SG_SEEK)->mActive);
        // Both objects are recycled before the next case. Otherwise two objects would bear the
        // name "Target" and the next walker could see the old one.
        objects()->DestroyObject(target);
        objects()->DestroyObject(walker);
        objects()->RecycleDestroyedObjects();
    }
}

TEST_F(EnemyWorld, IdleWithoutATargetDoesNothing)
{
    nox::GameObject* walker = Spawn("Walker.xml");
    auto* idle = State<AIEnemyIdleState>(walker, "Brain", "Idle");
    // An ID of 0 is the empty handle: no object named "Target" exists in this scene. The update
    // has to cope with that without changing state or raising a box.
    EXPECT_EQ(0u, idle->mTarget.GetID());
    walker->GetComponent<nox::AIComponent>().Update();
    EXPECT_EQ("Idle", Current(walker));
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

TEST_F(EnemyWorld, PursuitWithinBothRangesTakesTheWithinTransition)
{
    nox::GameObject* target = Spawn("Target.xml", glm::vec3(1.5f, 0.0f, 0.0f), "Target");
    nox::GameObject* walker = Spawn("Walker.xml");
    auto* chase = State<AIEnemyPursuitState>(walker, "Brain", "Chase");
    // The squared distance is 1.5 * 1.5 = 2.25, beyond the outside bound of 1 set here and still
    // near enough to fire. Both range tests hold, so the resulting state shows which one wins.
    chase->mOutsideRangeSquared = 1.0f;
    Machine(walker, "Brain")->ChangeStateByName("Chase");
    walker->GetComponent<nox::AIComponent>().Update();
    EXPECT_EQ("Fire", Current(walker));
    // Leaving the chase switches the seek generator off, the counterpart of switching it on at
    // entry.
    EXPECT_EQ(0, Steer(walker, NOX_SG_SEEK)->mActive);
    // The aim still ran in the step of the change.
    EXPECT_EQ(target->GetPosition(), SeekTarget(walker));
}

TEST_F(EnemyWorld, PursuitAimsWhereTheTargetWillBe)
{
    struct Case
    {
        const char* what;
        glm::quat targetFacing;
        glm::vec3 velocity;
        float maxSpeed;
        glm::vec3 expected;
    };
    // Target 6 ahead of the walker (which faces +z); the walker's top speed is 4.
    const glm::vec3 at(0.0f, 0.0f, 6.0f);
    // The identity rotation, w first: the target faces +z like the walker, so it looks away from
    // it and the prediction applies.
    const glm::quat away(1.0f, 0.0f, 0.0f, 0.0f);
    // The look-ahead time is the distance divided by the sum of the target's speed and the
    // walker's top speed, and the aim is the target's position plus its velocity times that time.
    // At rest this is 6 / (0 + 4) = 1.5 seconds times a zero velocity, which adds nothing.
    const Case cases[] = {
        {"at rest", away, glm::vec3(0.0f), 4.0f, at},
        // 6 / (2 + 4) = 1 second ahead.
        {"moving sideways", away, glm::vec3(2.0f, 0.0f, 0.0f), 4.0f, at + glm::vec3(2.0f, 0.0f, 0.0f)},
        // Head-on: the target's position itself, however it moves.
        {"head-on", FacingMinusZ(), glm::vec3(2.0f, 0.0f, 0.0f), 4.0f, at},
        // Nothing can close the distance: no prediction, no division by zero.
        {"neither can move", away, glm::vec3(0.0f), 0.0f, at},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        nox::GameObject* target = Spawn("Target.xml", at, "Target");
        target->mOrientation = c.targetFacing;
        target->GetComponent<nox::PhysicsComponent>().mVelocity = c.velocity;
        nox::GameObject* walker = Spawn("Walker.xml");
        // The pursuit takes the walker's top speed from the seek generator, so setting it to 0
        // here makes the sum of speeds zero in the last case.
        static_cast<nox::SeekSteeringGenerator*>(Steer(walker, NOX_SG_SEEK))->mMaxSpeed = c.maxSpeed;
        Machine(walker, "Brain")->ChangeStateByName("Chase");
        walker->GetComponent<nox::AIComponent>().Update();
        // At a distance of 6 neither transition is due, so the seek generator must still be active
        // below.
        EXPECT_EQ("Chase", Current(walker));
        const glm::vec3 aim = SeekTarget(walker);
        EXPECT_NEAR(c.expected.x, aim.x, 1e-5f);
        EXPECT_NEAR(c.expected.y, aim.y, 1e-5f);
        EXPECT_NEAR(c.expected.z, aim.z, 1e-5f);
        EXPECT_EQ(1, Steer(walker, NOX_SG_SEEK)->mActive);
        objects()->DestroyObject(target);
        objects()->DestroyObject(walker);
        objects()->RecycleDestroyedObjects();
    }
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(EnemyWorld, PursuitOfATargetWithoutBodyKeepsItsAim)
{
    nox::GameObject* marker = Spawn("Marker.xml", glm::vec3(3.0f, 0.0f, -6.0f), "Target");
    nox::GameObject* walker = Spawn("Walker.xml");
    Machine(walker, "Brain")->ChangeStateByName("Chase");
    walker->GetComponent<nox::AIComponent>().Update();
    // A marker has no velocity to predict from. The aim stays at its initial zero vector rather
    // than falling back to the marker's position at (3, 0, -6), and the state logs why.
    EXPECT_EQ(glm::vec3(0.0f), SeekTarget(walker));
    EXPECT_EQ(1, Logged("AIPursuit::UpdateState | Target has no phy component"));
    (void)marker;
}

TEST_F(EnemyWorld, ShootFiresLeadingBulletsAtItsRate)
{
    nox::GameObject* target = Spawn("Target.xml", glm::vec3(0.0f, 0.0f, 2.0f), "Target");
    target->GetComponent<nox::PhysicsComponent>().mVelocity = glm::vec3(6.0f, 0.0f, 0.0f);
    nox::GameObject* walker = Spawn("Walker.xml");
    Machine(walker, "Brain")->ChangeStateByName("Fire");
    auto& ai = walker->GetComponent<nox::AIComponent>();
    auto* fire = State<AIEnemyShootState>(walker, "Brain", "Fire");

    // 0.5 s between shots: the 30th step fires, up to float rounding of the timer.
    int steps = 0;
    // The cap of 40 steps ends the loop when nothing is fired, and the step count below then fails
    // the test.
    while (Count("Pellet.xml") == 0 && steps < 40)
    {
        ai.Update();
        ++steps;
    }
    EXPECT_NEAR(30, steps, 1);
    // The shot sets the timer back to exactly zero; time beyond the half second is not carried
    // over to the next shot.
    EXPECT_EQ(0.0f, fire->mShootTimer);

    nox::GameObject* pellet = nullptr;
    for (const auto& entry : objects()->mActiveObjects)
        if (entry.second->GetArchetypeName() == "Pellet.xml")
            pellet = entry.second;
    ASSERT_NE(nullptr, pellet);
    // Aimed at the collider's centre (one above the target) one step ahead.
    const glm::vec3 aim = glm::vec3(0.0f, 1.0f, 2.0f) + glm::vec3(6.0f, 0.0f, 0.0f) / 60.0f;
    // The walker stands at the origin, so the aim point is also the vector to it: (0.1, 1, 2),
    // about 2.238 long, which gives a direction of about (0.045, 0.447, 0.894).
    const glm::vec3 direction = glm::normalize(aim);
    const glm::vec3 velocity = pellet->GetComponent<nox::PhysicsComponent>().mVelocity;
    // The pellet flies at 10 units a second. Measuring the length of the difference catches a
    // wrong speed and a wrong direction in one check.
    EXPECT_NEAR(0.0f, glm::length(velocity - direction * 10.0f), 1e-4f);
    // Half its length out of the walker, its z axis along the flight (roughly: the basis it
    // is turned by has an unnormalised side axis).
    EXPECT_NEAR(0.0f, glm::length(pellet->mPosition - direction * 0.2f), 1e-5f);
    EXPECT_NEAR(1.0f, glm::dot(glm::normalize(pellet->mOrientation * glm::vec3(0.0f, 0.0f, 1.0f)), direction), 1e-3f);
}

TEST_F(EnemyWorld, AShootRateOfZeroFiresEveryStepWhileTheTargetHasABody)
{
    nox::GameObject* target = Spawn("Target.xml", glm::vec3(0.0f, 0.0f, 2.0f), "Target");
    nox::GameObject* walker = Spawn("Walker.xml");
    Machine(walker, "Brain")->ChangeStateByName("Fire");
    // With a rate of zero a shot is due in each update, with no timer to wait for, so three
    // updates leave three pellets.
    State<AIEnemyShootState>(walker, "Brain", "Fire")->mShootRate = 0.0f;
    auto& ai = walker->GetComponent<nox::AIComponent>();
    for (int i = 0; i < 3; ++i)
        ai.Update();
    EXPECT_EQ(3, Count("Pellet.xml"));

    // A target without a body is aimed at but never shot.
    target->RemoveComponent(NOX_CT_PHYSICS);
    ai.Update();
    EXPECT_EQ(3, Count("Pellet.xml"));
    EXPECT_EQ(1, Logged("AIEnemyShoot::UpdateState | Target has no phy component"));
}

TEST_F(EnemyWorld, AShotAtItsOwnPositionKeepsTheTinyDirection)
{
    nox::GameObject* walker = Spawn("Walker.xml", glm::vec3(1.0f, 2.0f, 3.0f));
    auto* fire = State<AIEnemyShootState>(walker, "Brain", "Fire");
    // The aim point is 0.0005 away, too short to be normalised. The direction keeps that length,
    // so the pellet gets a speed of about 0.0005 * 10 = 0.005 instead of the full 10.
    fire->Shoot(glm::vec3(1.0f, 2.0f, 3.0005f));
    ASSERT_EQ(1, Count("Pellet.xml"));
    for (const auto& entry : objects()->mActiveObjects)
    {
        if (entry.second->GetArchetypeName() != "Pellet.xml")
            continue;
        const float speed = glm::length(entry.second->GetComponent<nox::PhysicsComponent>().mVelocity);
        EXPECT_LE(speed, 0.001f * 10.0f);
        // The offset out of the shooter scales with the same tiny direction, so the pellet starts
        // practically at the shooter's own position.
        EXPECT_NEAR(0.0f, glm::length(entry.second->mPosition - glm::vec3(1.0f, 2.0f, 3.0f)), 1e-3f);
    }
}

TEST_F(EnemyWorld, AShooterWhoseTargetIsGoneFallsSilent)
{
    nox::GameObject* target = Spawn("Target.xml", glm::vec3(0.0f, 0.0f, 2.0f), "Target");
    nox::GameObject* walker = Spawn("Walker.xml");
    Machine(walker, "Brain")->ChangeStateByName("Fire");
    auto* fire = State<AIEnemyShootState>(walker, "Brain", "Fire");
    // A shot is due at once, so the missing pellet below can only come from the lost target, not
    // from a timer still running.
    fire->mShootRate = 0.0f;
    // The target goes after the state was entered, so the state has to notice the loss during its
    // own update.
    objects()->DestroyObject(target);
    walker->GetComponent<nox::AIComponent>().Update();
    EXPECT_FALSE(fire->mHasTarget);
    EXPECT_EQ(0, Count("Pellet.xml"));
}

TEST_F(EnemyWorld, ShootLeavesForItsOutsideStateButStillShootsThatStep)
{
    Spawn("Target.xml", glm::vec3(0.0f, 0.0f, 5.0f), "Target");
    nox::GameObject* walker = Spawn("Walker.xml");
    Machine(walker, "Brain")->ChangeStateByName("Fire");
    State<AIEnemyShootState>(walker, "Brain", "Fire")->mShootRate = 0.0f;
    walker->GetComponent<nox::AIComponent>().Update();
    // The target at 5 is too far for the shooter, so the machine is back in the chase after one
    // update. The change does not cut the rest of that update short, which is why a pellet exists
    // as well.
    EXPECT_EQ("Chase", Current(walker));
    EXPECT_EQ(1, Count("Pellet.xml"));
}

TEST_F(EnemyWorld, APatrolWithoutRepeatStopsAfterItsLastNode)
{
    const glm::vec3 nodes[] = {glm::vec3(0.0f), glm::vec3(20.0f, 0.0f, 0.0f), glm::vec3(20.0f, 0.0f, 20.0f)};
    Spawn("Marker.xml", nodes[0], "NodeA");
    Spawn("Marker.xml", nodes[1], "NodeB");
    Spawn("Marker.xml", nodes[2], "NodeC");
    // The start is 30 units from the first node, a squared distance of 900, so the first update
    // must not count the node as reached.
    nox::GameObject* patroller = Spawn("Patroller.xml", glm::vec3(0.0f, 0.0f, 30.0f));
    auto* patrol = State<AIPatrolState>(patroller, "Route", "Patrol");
    auto* arrive = static_cast<nox::ArriveSteeringGenerator*>(Steer(patroller, NOX_SG_ARRIVE));
    auto& ai = patroller->GetComponent<nox::AIComponent>();
    ASSERT_EQ(3u, patrol->mNodes.size());
    // Spawning alone has already aimed the arrive generator at the first node and switched it on;
    // no update has run yet.
    EXPECT_EQ(nodes[0], arrive->mTargetPosition);
    EXPECT_EQ(1, arrive->mActive);

    // Far from the node nothing changes.
    ai.Update();
    EXPECT_EQ(0u, patrol->mNodeIndex);

    // Where the patroller is put before one update, and what the patrol and its arrive generator
    // must show after it.
    struct Step
    {
        glm::vec3 at;
        u32 index;
        glm::vec3 aim;
        bool active;
    };
    // Reached within a squared distance below 10 (3 units off is 9).
    const Step steps[] = {
        {nodes[0] + glm::vec3(3.0f, 0.0f, 0.0f), 1, nodes[1], true},
        {nodes[1], 2, nodes[2], true},
        {nodes[2], 0, nodes[0], false},
        // Ended: even on a node nothing moves any more.
        {nodes[0], 0, nodes[0], false},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.index);
        // Nothing steers the patroller in this test, so it is moved by hand before each update.
        Place(patroller, step.at);
        ai.Update();
        EXPECT_EQ(step.index, patrol->mNodeIndex);
        EXPECT_EQ(step.aim, arrive->mTargetPosition);
        // After the last node the index wraps to 0 and the aim returns to the first node, but the
        // patrol and its generator go inactive together. The last case stands on that node and
        // still does not advance.
        EXPECT_EQ(step.active, patrol->mActive);
        EXPECT_EQ(step.active ? 1 : 0, arrive->mActive);
    }
}

TEST_F(EnemyWorld, APatrolNeverPassesANodeNoObjectBears)
{
    Spawn("Marker.xml", glm::vec3(0.0f), "NodeA");
    nox::GameObject* patroller = Spawn("Patroller.xml");
    auto* patrol = State<AIPatrolState>(patroller, "Route", "Patrol");
    auto& ai = patroller->GetComponent<nox::AIComponent>();
    ai.Update();
    // The patroller starts on the first node, so one update moves on to the second, which no
    // object bears. That is logged, and the index then stays at 1 through the further updates.
    EXPECT_EQ(1u, patrol->mNodeIndex);
    EXPECT_EQ(1, Logged("AIPatrolState::UpdateSeekGeneratorTargetPos | No such node object by that name"));
    for (int i = 0; i < 5; ++i)
        ai.Update();
    EXPECT_EQ(1u, patrol->mNodeIndex);
}

TEST_F(EnemyWorld, APatrolWithoutNodesIsInactiveAfterInit)
{
    nox::GameObject* patroller = Spawn("Patroller.xml");
    auto* patrol = State<AIPatrolState>(patroller, "Route", "Patrol");
    // The archetype brings its own nodes, so they are cleared and the state is reset to make it
    // meet an empty list.
    patrol->mNodes.clear();
    patrol->Reset();
    EXPECT_FALSE(patrol->mActive);
    EXPECT_EQ(1, Logged("Loaded an empty empty Patrol nodes container, setting to inactive \n"));
}

TEST_F(EnemyWorld, BadStateSettingsAreLoggedPerState)
{
    tinyxml2::XMLDocument document;
    ASSERT_EQ(tinyxml2::XML_SUCCESS,
              document.Parse("<Component><StateMachine Name=\"M\">"
                             "<State Type=\"GAME_AI_ENEMY_IDLE\"><StateName>I</StateName><Speed/></State>"
                             "<State Type=\"GAME_AI_ENEMY_PURSUIT\"><StateName>P</StateName><Speed/></State>"
                             "<State Type=\"GAME_AI_ENEMY_SHOOT\"><StateName>S</StateName><Speed/></State>"
                             "<State Type=\"GAME_AI_PATROL\"><StateName>W</StateName><Speed/>"
                             "<Node><Name>A</Name><Place>B</Place></Node></State>"
                             "</StateMachine></Component>"));
    nox::AIComponent component;
    // The first FirstChildElement is the Component element, the second its StateMachine, which is
    // where Load starts reading.
    component.Load(document.FirstChildElement()->FirstChildElement());
    EXPECT_EQ(1, Logged("Incorrect data for AI Idle State"));
    EXPECT_EQ(1, Logged("Incorrect data for AI Pursuit State"));
    EXPECT_EQ(1, Logged("Incorrect data for AI Shoot State"));
    // Two messages: one for the Speed element of the state and one for the Place element inside
    // its Node.
    EXPECT_EQ(2, Logged("Incorrect data for AI Patrol State"));
    auto* patrol = dynamic_cast<AIPatrolState*>(component.GetStateMachine("M")->FindState(HashString("W")));
    ASSERT_NE(nullptr, patrol);
    // The unknown Place does not cost the node its name, which is stored as a hash.
    EXPECT_EQ(std::vector<u32>{HashString("A")}, patrol->mNodes);
}

TEST_F(EnemyWorld, StateRecordsRoundTripAgainstTheArchetype)
{
    nox::GameObject* target = Spawn("Target.xml", glm::vec3(0.0f, 0.0f, 2.0f), "Target");
    nox::GameObject* walker = Spawn("Walker.xml");
    Spawn("Marker.xml", glm::vec3(0.0f), "NodeA");
    nox::GameObject* patroller = Spawn("Patroller.xml");
    auto* fire = State<AIEnemyShootState>(walker, "Brain", "Fire");
    auto* patrol = State<AIPatrolState>(patroller, "Route", "Patrol");
    // These values differ from the archetype's, so the records have something to carry besides the
    // defaults.
    fire->mShootTimer = 0.25f;
    fire->mHasTarget = false;
    patrol->mNodeIndex = 2;
    patrol->mNodes.push_back(HashString("NodeD"));

    nox::MemoryPool pool(2048);
    for (nox::GameObject* object : {walker, patroller})
        object->GetComponent<nox::AIComponent>().SaveState(
            &pool, objects()->FindMaster(object->mArchetypeHash)->FindComponent<nox::AIComponent>(), true);

    // Everything saved is overwritten first, so the values checked below can only come from the
    // records.
    fire->mShootTimer = 0.0f;
    fire->mHasTarget = true;
    fire->mTarget = nox::GameObjectHandle();
    patrol->mNodeIndex = 0;
    patrol->mNodes.clear();
    // Both objects share one pool, so they are loaded in the order they were saved.
    for (nox::GameObject* object : {walker, patroller})
        object->GetComponent<nox::AIComponent>().LoadState(
            &pool, objects()->FindMaster(object->mArchetypeHash)->FindComponent<nox::AIComponent>());

    EXPECT_EQ(0.25f, fire->mShootTimer);
    EXPECT_FALSE(fire->mHasTarget);
    EXPECT_EQ(target->GetID(), fire->mTarget.GetID());
    // The rate was never changed, so it must still have its archetype value after the load.
    EXPECT_EQ(0.5f, fire->mShootRate);
    EXPECT_EQ(2u, patrol->mNodeIndex);
    EXPECT_EQ((std::vector<u32>{HashString("NodeA"), HashString("NodeB"), HashString("NodeC"), HashString("NodeD")}),
              patrol->mNodes);
    // Loading consumed exactly what saving wrote; a field handled on one side only would leave the
    // two positions apart.
    EXPECT_EQ(pool.mWritePos, pool.mReadPos);
}
