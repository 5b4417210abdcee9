// The keeper's arena under the whole engine on the scripted platform, with the game's own
// archetypes: the keeper fires its charges, which touch it only in the step they are fired,
// each charge sent back along its flight (ghost mode, as the stream gun does it) blows up in
// the keeper on its one touch and costs it a point of health, the last phase lifts the
// barrier and drops the deadly ball, and sending the fallen obelisk back up completes the
// level. The keeper and its charges never harm the hero. Played as a
// player plays it, with the keys and the left button only: a hero who stays in the yard
// behind its wall holding the button never gets at a charge, while one who runs out through
// the arch and up the ramp onto the arena floor, fights there with the stream gun, and then
// takes the sunken lane along the west wall down to the dais sends the obelisk back up and
// ends the level.
#include "game/hazards/GamePlayDataComponent.h"
#include "game/rewind/TimeRewindComponent.h"
#include "game/setpieces/BossComponent.h"
#include "physics/CollisionDetComponent.h"
#include "states/GameStateManager.h"
#include "support/StartLevelWorld.h"
#include "support/SystemLogLines.h"

#include "platform/fake/FakePlatform.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
constexpr int kSecond = 60;
// The arena floor ends here to the south, where the ramp from the yard comes up.
constexpr float kFloorSouthEdge = 120.0f;

class BossLevelTest : public test::StartLevelWorld
{
protected:
    std::string Level() const override { return "levelboss.xml"; }

    // The newest live object of the archetype that is not being sent back, or null.
    nox::GameObject* Newest(const std::string& archetype) const
    {
        nox::GameObject* newest = nullptr;
        for (const auto& entry : mSystem->mObjectManager->mActiveObjects)
        {
            nox::GameObject* object = entry.second;
            const TimeRewindComponent* time = object->FindComponent<TimeRewindComponent>();
            if (object->mDestroyPending || object->GetArchetypeName() != archetype || (time && time->IsGhost()))
                continue;
            if (!newest || object->GetID() > newest->GetID())
                newest = object;
        }
        return newest;
    }

    // Steps until `done` holds, at most `limit` steps.
    template <class Done> bool StepUntil(Done done, int limit)
    {
        for (int i = 0; i < limit && !done(); ++i)
            Step();
        return done();
    }

    // The health of the named object; 0 once it is gone.
    float Health(const char* name) const
    {
        nox::GameObject* object = Named(name);
        return object ? object->GetComponent<GamePlayDataComponent>().mHealth : 0.0f;
    }

    // Waits for a charge fired after the last one taken, lets it fly out and sends it back,
    // until one blows up in the keeper and its health drops below `before`. A charge fired
    // while the keeper travelled goes back to where it was then and misses it.
    void SendBackACharge(float before)
    {
        for (int attempt = 0; attempt < 4 && !(Health("Keeper") < before); ++attempt)
        {
            nox::GameObject* charge = nullptr;
            ASSERT_TRUE(
                StepUntil([&] { return (charge = Newest("BossCharge.xml")) && charge->GetID() > mLastCharge; }, 10 * kSecond))
                << "the keeper fires";
            mLastCharge = charge->GetID();
            const nox::GameObjectHandle taken(charge->GetID(), charge);
            for (int i = 0; i < 60; ++i)
                Step();
            ASSERT_TRUE(taken.IsValid()) << "it hangs in the air";
            charge->GetComponent<TimeRewindComponent>().EnterGhostMode();
            if (StepUntil([&] { return Health("Keeper") < before; }, 240))
            {
                EXPECT_FALSE(taken.IsValid()) << "it blew up in the keeper";
            }
        }
        ASSERT_LT(Health("Keeper"), before) << "a charge went back into it";
    }

    u32 mLastCharge = 0;

    // Puts the hero at `at`, as if it had walked there.
    void PutHero(const glm::vec3& at)
    {
        nox::GameObject& hero = *Named("Hero");
        hero.mPosition = at;
        hero.mWorldMatrixValid = 0;
        hero.mInvWorldMatrixValid = 0;
    }

    // The level started afresh, its first moments run.
    void Restart()
    {
        mSystem->mStateManager->Restart();
        for (int i = 0; i < 40; ++i)
            Step();
    }

    // How many times the stream gun has taken one of the keeper's charges.
    static size_t ChargesHeld()
    {
        return test::Count(test::LogFile(), "TimeRewindStreamGunComponent::Update | Holding #");
    }

    // Holds the keys (with the left button when `button`) until `done` holds, at most
    // `limit` steps, then lets go of them.
    template <class Done> bool HoldUntil(std::initializer_list<int> keys, bool button, Done done, int limit)
    {
        for (int key : keys)
            plat::fake::PushKey(key, true);
        if (button)
            plat::fake::PushMouseButton(0, true);
        const bool reached = StepUntil(done, limit);
        for (int key : keys)
            plat::fake::PushKey(key, false);
        if (button)
            plat::fake::PushMouseButton(0, false);
        Step();
        return reached;
    }

    // The hero stands on a floor lower than `y` (its origin is about one unit above it).
    bool HeroBelow(float y) const
    {
        const nox::GameObject* hero = Named("Hero");
        return hero && hero->GetPosition().y < y + 1.5f;
    }

    // The hero stands on the arena floor, north of the ramp up from the yard.
    bool HeroOnTheFloor() const
    {
        const nox::GameObject* hero = Named("Hero");
        return hero && hero->GetPosition().z < kFloorSouthEdge && std::abs(hero->GetPosition().y - 1.0f) < 1.0f;
    }

    // The keeper's health lines since the log's `from`th character, one for each point lost.
    static std::vector<std::string> HealthFalls(size_t from = 0)
    {
        return test::KeeperHealthFalls(test::Lines(test::LogFile().substr(from)));
    }

    size_t Completed() const
    {
        return test::Count(test::LogFile(), "GameplayState::OnLevelComplete | levelboss.xml completed, next MenuMain.xml");
    }
};
} // namespace

TEST_F(BossLevelTest, TheKeeperFallsToItsOwnChargesAndTheObeliskEndsTheLevel)
{
    Step();
    ASSERT_TRUE(Named("Keeper") && Named("KillPlane") && Named("Obelisk") && Named("Hero"));
    // Where a hero who ran up the ramp lands on the arena floor.
    PutHero(glm::vec3(0.0f, 1.0f, 90.0f));
    const BossComponent& keeper = Named("Keeper")->GetComponent<BossComponent>();
    const size_t logBefore = test::LogFile().size();

    // Ten health points: the first hit starts the chase, the sixth the last phase.
    const struct
    {
        float health;
        int phase;
    } expected[] = {{9, 1}, {8, 1}, {7, 1}, {6, 1}, {5, 1}, {4, 2}};
    for (const auto& hit : expected)
    {
        SCOPED_TRACE(hit.health);
        SendBackACharge(hit.health + 1.0f);
        ASSERT_EQ(hit.health, Health("Keeper"));
        // A second and a half between hits, as a player takes them.
        for (int i = 0; i < 95; ++i)
            Step();
        EXPECT_EQ(hit.phase, keeper.mPhase);
        EXPECT_EQ(hit.phase < 2, Named("KillPlane") != nullptr) << "the barrier goes with the last phase";
        EXPECT_EQ(hit.phase == 2 ? 1 : 0, Live("KillOnTouchBall.xml"));
        ASSERT_EQ(3.0f, Health("Hero")) << "the keeper keeps its distance and the charges pass through";
    }
    EXPECT_TRUE(Named("Keeper")->mCollisionDetComponent->IsEthereal());
    EXPECT_EQ((std::vector<std::string>{"HP: 9", "HP: 8", "HP: 7", "HP: 6", "HP: 5", "HP: 4"}), HealthFalls(logBefore))
        << "a line for each point lost";

    // Its last points, then the obelisk beyond where the barrier stood.
    for (float health = 3.0f; health >= 0.0f; health -= 1.0f)
    {
        SCOPED_TRACE(health);
        SendBackACharge(health + 1.0f);
        for (int i = 0; i < 95 && Named("Keeper"); ++i)
            Step();
    }
    EXPECT_EQ(nullptr, Named("Keeper")) << "no health left";
    EXPECT_EQ(3.0f, Health("Hero"));

    Named("Obelisk")->GetComponent<TimeRewindComponent>().EnterGhostMode();
    Step();
    EXPECT_EQ(1u, test::Count(test::LogFile(),
                              "GameplayState::OnLevelComplete | levelboss.xml completed, next MenuMain.xml"));
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(BossLevelTest, AChargeIsClearOfTheKeeperAfterItsFirstStepAndBurstsOnItsOneTouchBack)
{
    Step();
    PutHero(glm::vec3(0.0f, 1.0f, 90.0f));
    // The keeper's ghost-flag and health lines of the log from its `from`th character.
    const auto keeperLines = [](size_t from)
    {
        std::vector<std::string> lines;
        for (const std::string& line : test::Lines(test::LogFile().substr(from)))
            if (line.rfind("HP: ", 0) == 0 || line.rfind("is rewinding flag : ", 0) == 0)
                lines.push_back(line);
        return lines;
    };
    // A charge of each phase (the last fires them faster), from where the keeper stands when
    // it fires.
    const struct
    {
        int phase;
        float healthBefore; // set before the charge is fired, when above 0
        const char* lineAfter;
    } cases[] = {{0, 0.0f, "HP: 9"}, {1, 0.0f, "HP: 8"}, {2, 4.0f, "HP: 3"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.phase);
        nox::GameObject& keeper = *Named("Keeper");
        if (c.healthBefore > 0.0f)
        {
            keeper.GetComponent<GamePlayDataComponent>().mHealth = c.healthBefore;
            ASSERT_TRUE(StepUntil([&] { return keeper.GetComponent<BossComponent>().mPhase == c.phase; }, 10));
            // Back at its place before it fires.
            ASSERT_TRUE(StepUntil([&] { return glm::length(keeper.mPosition - glm::vec3(0.0f, 47.0f, -20.0f)) < 0.5f; },
                                  20 * kSecond));
            // Charges it fired on its way there start from elsewhere.
            if (const nox::GameObject* earlier = Newest("BossCharge.xml"))
                mLastCharge = earlier->GetID();
        }
        size_t fired = test::LogFile().size();
        nox::GameObject* charge = nullptr;
        ASSERT_TRUE(StepUntil(
            [&]
            {
                if ((charge = Newest("BossCharge.xml")) && charge->GetID() > mLastCharge)
                    return true;
                fired = test::LogFile().size();
                return false;
            },
            10 * kSecond));
        ASSERT_EQ(c.phase, keeper.GetComponent<BossComponent>().mPhase);
        mLastCharge = charge->GetID();
        const nox::GameObjectHandle taken(charge->GetID(), charge);
        for (int i = 0; i < kSecond; ++i)
            Step();
        ASSERT_TRUE(taken.IsValid());
        EXPECT_EQ(std::vector<std::string>{"is rewinding flag : 0"}, keeperLines(fired))
            << "it touches the keeper only in the step it is fired";

        const size_t sent = test::LogFile().size();
        charge->GetComponent<TimeRewindComponent>().EnterGhostMode();
        EXPECT_TRUE(StepUntil([&] { return !taken.IsValid(); }, 4 * kSecond)) << "it burst on the keeper";
        EXPECT_EQ((std::vector<std::string>{"is rewinding flag : 1", c.lineAfter}), keeperLines(sent));
        for (int i = 0; i < 95; ++i)
            Step();
    }
}

TEST_F(BossLevelTest, StandingInTheYardWithTheButtonHeldWinsNothing)
{
    Step();
    ASSERT_TRUE(Named("Keeper") && Named("Hero"));
    const glm::vec3 start = Named("Hero")->GetPosition();
    // Three minutes behind the wall: the keeper fires all the while, but the gun's aim meets
    // the wall above the arch and never a charge.
    const bool won = HoldUntil({}, true, [&] { return Completed() > 0; }, 180 * kSecond);
    EXPECT_FALSE(won);
    ASSERT_NE(nullptr, Named("Keeper"));
    EXPECT_EQ(10.0f, Health("Keeper"));
    EXPECT_TRUE(HealthFalls().empty());
    EXPECT_GT(Live("BossCharge.xml"), 0) << "it fires at the hero all the same";
    EXPECT_EQ(3.0f, Health("Hero"));
    const glm::vec3 end = Named("Hero")->GetPosition();
    EXPECT_LT(glm::length(glm::vec2(end.x - start.x, end.z - start.z)), 1.0f) << "still on its spot in the yard";
    EXPECT_EQ(0u, Completed());
}

// The yard and the ramp keep the hero in: walked west, south or east from the start, or
// along the ramp's sides, jumping or not, the hero stays on them, alive, and only the ramp's
// top end leads down, onto the arena floor.
TEST_F(BossLevelTest, NoWalkFromTheYardOrUpTheRampLeavesThem)
{
    Step();
    const struct
    {
        const char* what;
        std::vector<int> keys;
        bool upTheRampFirst;
    } cases[] = {{"west", {NOX_KEY_A}, false},
                 {"south", {NOX_KEY_S}, false},
                 {"east", {NOX_KEY_D}, false},
                 {"south-west", {NOX_KEY_S, NOX_KEY_A}, false},
                 {"south-east", {NOX_KEY_S, NOX_KEY_D}, false},
                 {"up the ramp's west side", {NOX_KEY_W, NOX_KEY_A}, true},
                 {"up the ramp's east side", {NOX_KEY_W, NOX_KEY_D}, true},
                 {"down the ramp's west side", {NOX_KEY_S, NOX_KEY_A}, true},
                 {"down the ramp's east side", {NOX_KEY_S, NOX_KEY_D}, true}};
    for (const bool jumps : {false, true})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.what) + (jumps ? ", jumping" : ""));
            Restart();
            ASSERT_NE(nullptr, Named("Hero"));
            if (c.upTheRampFirst)
            {
                ASSERT_TRUE(HoldUntil({NOX_KEY_W}, false, [&] { return Named("Hero")->GetPosition().z < 150.0f; },
                                      5 * kSecond))
                    << "onto the ramp";
            }
            for (int key : c.keys)
                plat::fake::PushKey(key, true);
            float lowest = Named("Hero")->GetPosition().y;
            bool outside = false;
            // Up the ramp, the walk ends where the hero comes down onto the arena floor.
            for (int step = 0; step < 4 * kSecond && Named("Hero") && !HeroOnTheFloor(); ++step)
            {
                if (jumps)
                    plat::fake::PushKey(NOX_KEY_SPACE, step % 40 < 25);
                Step();
                if (const nox::GameObject* hero = Named("Hero"))
                {
                    const glm::vec3 at = hero->GetPosition();
                    lowest = std::min(lowest, at.y);
                    // Behind the arch the yard, 40 wide; north of it the ramp, 16 wide, up to
                    // the floor's edge.
                    if (at.z > kFloorSouthEdge)
                        outside |= std::abs(at.x) > (at.z > 166.0f ? 20.0f : 8.0f);
                }
            }
            for (int key : c.keys)
                plat::fake::PushKey(key, false);
            plat::fake::PushKey(NOX_KEY_SPACE, false);
            Step();
            ASSERT_NE(nullptr, Named("Hero")) << "alive";
            EXPECT_FALSE(outside);
            EXPECT_GT(lowest, -21.0f) << "never below the yard's floor";
            const glm::vec3 end = Named("Hero")->GetPosition();
            EXPECT_TRUE(end.z > kFloorSouthEdge || end.y > -1.0f) << end.x << " " << end.y << " " << end.z;
        }
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(BossLevelTest, RunningOutThroughTheArchAndFightingWithTheStreamGunLeadsToTheObelisk)
{
    Step();
    ASSERT_TRUE(Named("Keeper") && Named("Hero") && Named("Obelisk"));

    // North through the arch, up the ramp and down from its end onto the arena floor.
    ASSERT_TRUE(HoldUntil({NOX_KEY_W}, false, [&] { return HeroOnTheFloor(); }, 10 * kSecond));

    // The left button held on each charge the gun aims at, until it has gone back into the
    // keeper and blown up there; one that misses (the keeper was moving when it fired it) is
    // let go after a while, and the next one taken.
    const size_t holding = test::Count(test::LogFile(), "TimeRewindStreamGunComponent::Update | Holding ");
    for (int attempt = 0; attempt < 60 && Named("Keeper"); ++attempt)
    {
        const float before = Health("Keeper");
        HoldUntil({}, true, [&] { return !Named("Keeper") || Health("Keeper") < before; }, 12 * kSecond);
        for (int i = 0; i < 2 * kSecond && Named("Keeper"); ++i)
            Step();
    }
    ASSERT_EQ(nullptr, Named("Keeper")) << "the keeper fell to its own charges";
    EXPECT_GE(test::Count(test::LogFile(), "TimeRewindStreamGunComponent::Update | Holding "), holding + 10);
    EXPECT_EQ(nullptr, Named("KillPlane")) << "the barrier went with its last phase";
    EXPECT_EQ(3.0f, Health("Hero"));
    EXPECT_EQ(0u, Completed());

    // West down into the lane, then north along its wall down the step before the dais.
    ASSERT_TRUE(HoldUntil({NOX_KEY_A}, false, [&] { return HeroBelow(-6.0f); }, 10 * kSecond));
    ASSERT_TRUE(HoldUntil({NOX_KEY_W, NOX_KEY_A}, false, [&] { return HeroBelow(-12.0f); }, 20 * kSecond));
    EXPECT_GT(Named("Hero")->GetPosition().z, Named("Obelisk")->GetPosition().z + 20.0f) << "short of the dais";

    // There the gun aims at the obelisk: held, it goes back up and the level is complete.
    EXPECT_TRUE(HoldUntil({}, true, [&] { return Completed() > 0; }, 5 * kSecond));
    EXPECT_EQ(1u, Completed());
    EXPECT_EQ(3.0f, Health("Hero"));
    EXPECT_TRUE(test::Caught().asserts.empty());
}

// The gun's aim runs north, level, from above the hero, and the keeper fires its charges at
// the hero from its place, to hang thirty units out: a hero in the keeper's line has the next
// charge in its aim and takes it, one standing twenty units east of it aims past every
// charge, which hang to its west, however long it holds the button. So whoever fights the
// keeper while it keeps to its place (its first and its last phase) without turning the aim
// fights from the line before it.
TEST_F(BossLevelTest, OnlyAHeroInTheKeepersLineHasItsChargesInTheAim)
{
    Step();
    const struct
    {
        int phase;
        float east;
        bool takes;
    } cases[] = {{0, 0.0f, true}, {0, 20.0f, false}, {2, 0.0f, true}, {2, 20.0f, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.phase) + ", " + std::to_string(c.east) + " east");
        Restart();
        nox::GameObject& keeper = *Named("Keeper");
        if (c.phase == 2)
        {
            keeper.GetComponent<GamePlayDataComponent>().mHealth = 4.0f;
            ASSERT_TRUE(StepUntil([&] { return keeper.GetComponent<BossComponent>().mPhase == 2; }, 10));
            ASSERT_TRUE(StepUntil([&] { return glm::length(keeper.mPosition - glm::vec3(0.0f, 47.0f, -20.0f)) < 0.5f; },
                                  20 * kSecond));
        }
        PutHero(glm::vec3(c.east, 1.0f, 90.0f));
        Steps(10);
        const size_t held = ChargesHeld();
        EXPECT_EQ(c.takes, HoldUntil({}, true, [&] { return ChargesHeld() > held; }, 15 * kSecond));
        ASSERT_NE(nullptr, Named("Hero"));
    }
    EXPECT_TRUE(test::Caught().asserts.empty());
}

// At the turn to its last phase the keeper lets its deadly ball drop where it hovers: a hero
// standing under the keeper's place dies, one standing some sixty units south of it, in its
// line, lives on.
TEST_F(BossLevelTest, TheKeepersBallFallsWhereItHoversOntoAHeroUnderIt)
{
    Step();
    const struct
    {
        float z;
        bool dies;
    } cases[] = {{-18.0f, true}, {40.0f, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.z);
        Restart();
        PutHero(glm::vec3(0.0f, 1.0f, c.z));
        Steps(10);
        Named("Keeper")->GetComponent<GamePlayDataComponent>().mHealth = 4.0f;
        Steps(3 * kSecond);
        EXPECT_EQ(1, Live("KillOnTouchBall.xml"));
        EXPECT_EQ(c.dies, Named("Hero") == nullptr);
    }
}

// A hero that fights from under the keeper stands where the ball of its last phase falls:
// the charge it sends back costs the keeper its fifth point, and the hero dies with the
// button held. Q held past its return brings back the keeper's chase and a gun that holds
// nothing and is free to take: let go and pressed again where the hero stood, or after a run
// back south along the keeper's line, the button takes the next charge. After a step aside
// east, as far as a key held for under half a second carries the hero, no charge comes into
// the aim in a minute of holding: the keeper fires at the hero from west of the line the aim
// runs along, north from the hero.
TEST_F(BossLevelTest, AfterTheKeepersBallAndARewindTheGunTakesChargesOnlyInTheKeepersLine)
{
    Step();
    const struct
    {
        const char* what;
        int key; // held for 24 steps after the rewind; 0: none
        bool takes;
    } cases[] = {{"where it stood", 0, true}, {"back south", NOX_KEY_S, true}, {"aside east", NOX_KEY_D, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Restart();
        // Where a release that came late leaves a hero that ran up onto the floor.
        PutHero(glm::vec3(0.0f, 1.0f, -17.5f));
        nox::GameObject& keeper = *Named("Keeper");
        keeper.GetComponent<GamePlayDataComponent>().mHealth = 5.0f;
        plat::fake::PushMouseButton(0, true);
        const size_t taken = ChargesHeld();
        ASSERT_TRUE(StepUntil([&] { return ChargesHeld() > taken; }, 10 * kSecond))
            << "it fights from under the keeper";
        ASSERT_TRUE(StepUntil([&] { return Health("Keeper") < 5.0f; }, 10 * kSecond)) << "the charge goes back into it";
        ASSERT_TRUE(StepUntil([&] { return Named("Hero") == nullptr; }, 5 * kSecond)) << "the ball falls on it";
        plat::fake::PushMouseButton(0, false);
        Steps(2 * kSecond);

        const auto returns = [] { return test::Count(test::LogFile(), "GameplayState::UpdateDeath | Hero is back"); };
        const size_t before = returns();
        plat::fake::PushKey(NOX_KEY_Q, true);
        ASSERT_TRUE(StepUntil([&] { return returns() > before; }, 30 * kSecond));
        Steps(kSecond);
        plat::fake::PushKey(NOX_KEY_Q, false);
        Step();
        ASSERT_NE(nullptr, Named("Hero"));
        ASSERT_NE(nullptr, Named("Keeper"));
        EXPECT_EQ(1, Named("Keeper")->GetComponent<BossComponent>().mPhase) << "back before the last phase";
        if (c.key != 0)
            HoldUntil({c.key}, false, [] { return false; }, 24);

        const size_t held = ChargesHeld();
        EXPECT_EQ(c.takes, HoldUntil({}, true, [&] { return ChargesHeld() > held; }, 60 * kSecond))
            << Named("Hero")->GetPosition().x << " " << Named("Hero")->GetPosition().z;
    }
    EXPECT_TRUE(test::Caught().asserts.empty());
}
