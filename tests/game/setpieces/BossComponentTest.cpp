// The boss loses a point of health to an explosive the stream gun is rewinding into it (none
// while it still blinks from the last), logs the ghost flag of each contact with an explosive
// and the health after every charge that bursts on it, moves through its three phases as the
// health drops, switching its machines, steering, ball, kill plane and collider, and skips
// only the switch whose part it lacks.
#include "game/setpieces/BossComponent.h"

#include "ai/AIComponent.h"
#include "ai/AIManager.h"
#include "ai/StateMachine.h"
#include "core/Input.h"
#include "core/Logger.h"
#include "core/MemoryPool.h"
#include "game/hazards/GamePlayDataComponent.h"
#include "game/rewind/TimeRewindComponent.h"
#include "physics/CollisionDetComponent.h"
#include "physics/PhysicsComponent.h"
#include "physics/SteeringGenerator.h"
#include "support/SetPieceTestWorld.h"
#include "support/SystemLogLines.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <string>
#include <vector>

namespace
{
class BossTest : public settest::SetPieceTest
{
protected:
    void SetUp() override
    {
        settest::SetPieceTest::SetUp();
        nox::System::Instance()->mAIManager = new nox::AIManager();
        RegisterAIStates();
        test::Caught().Clear();
    }

    void TearDown() override
    {
        // The objects give their machines and states back to the AI manager first.
        nox::AIManager* ai = nox::System::Instance()->mAIManager;
        settest::SetPieceTest::TearDown();
        delete ai;
    }

    // An explosive at `at`, in ghost mode (rewound by the stream gun) or not, touching the
    // boss.
    nox::GameObjectHandle HitWith(const nox::GameObjectHandle& boss, bool ghost, const glm::vec3& at = glm::vec3(3.0f))
    {
        nox::GameObjectHandle explosive = Make("Explosive.xml", at);
        explosive->GetComponent<TimeRewindComponent>().mGhost = ghost;
        boss->GetComponent<BossComponent>().OnCollision(&explosive);
        return explosive;
    }

    // The O key pressed for one step, as the world's input rolls at the start of a step.
    void PressO()
    {
        nox::Input& input = *nox::System::Instance()->mInput;
        input.OnKeyDown(BossComponent::kDamageKey);
        Step();
        input.OnKeyUp(BossComponent::kDamageKey);
        input.Update();
    }

    // The boss's lines (health and touches) the log gained since it held `before`.
    static std::vector<std::string> LinesSince(const std::string& before)
    {
        std::vector<std::string> lines;
        for (const std::string& line : test::Lines(test::LogFile().substr(before.size())))
            if (line.rfind("HP: ", 0) == 0 || line.find("is rewinding flag") != std::string::npos)
                lines.push_back(line);
        return lines;
    }

    static float Health(const nox::GameObjectHandle& boss)
    {
        return boss->GetComponent<GamePlayDataComponent>().mHealth;
    }
    static bool Running(const nox::GameObjectHandle& boss, const char* machine)
    {
        return boss->GetComponent<nox::AIComponent>().GetStateMachine(machine)->mActive;
    }
    static bool Steering(const nox::GameObjectHandle& boss, int type)
    {
        return boss->mPhysicsComponent->FindSteerGen(type)->mActive != 0;
    }
    // A second and a half and more between hits, past the blinking a hit starts.
    void Recover() { Step(95); }
};
} // namespace

TEST_F(BossTest, OnlyARewoundExplosiveHurtsAndIsBlownUp)
{
    nox::GameObjectHandle boss = Make("Boss.xml");
    BossComponent& fight = boss->GetComponent<BossComponent>();
    nox::GameObjectHandle bounced = Make("Explosive.xml", glm::vec3(3.0f));
    const std::string logBefore = test::LogFile();
    // Against the boss for three steps, with two contacts in the first: a line for each.
    fight.OnCollision(&bounced);
    for (int i = 0; i < 3; ++i)
    {
        fight.OnCollision(&bounced);
        Step();
    }
    EXPECT_TRUE(bounced.IsValid()) << "it bounces off unharmed";
    EXPECT_EQ(10.0f, Health(boss));
    EXPECT_EQ(0, Count("ExplosionTimeCube.xml"));
    EXPECT_EQ(std::vector<std::string>(4, "is rewinding flag : 0"),
              test::Lines(test::LogFile().substr(logBefore.size())))
        << "the contacts' lines, and nothing else";

    // Anything that is not an explosive with a timeline is ignored without a word.
    nox::GameObjectHandle crate = Make("Crate.xml", glm::vec3(3.0f));
    fight.OnCollision(&crate);
    fight.OnCollision(nullptr);

    const std::string rewoundBefore = test::LogFile();
    nox::GameObjectHandle rewound = HitWith(boss, true, glm::vec3(5.0f, 1.0f, 0.0f));
    // It touches again in the same step, before it is gone: it has had its hit.
    fight.OnCollision(&rewound);
    EXPECT_EQ((std::vector<std::string>{"is rewinding flag : 1", "HP: 9"}), LinesSince(rewoundBefore));
    Step();
    EXPECT_FALSE(rewound.IsValid()) << "the explosive is removed";
    EXPECT_EQ(9.0f, Health(boss));
    ASSERT_EQ(1, Count("ExplosionTimeCube.xml")) << "a time explosion shaped like the box";
    for (const auto& entry : mAll->mHandles)
    {
        if (entry.second.IsValid() && entry.second->GetArchetypeName() == "ExplosionTimeCube.xml")
        {
            EXPECT_EQ(glm::vec3(5.0f, 1.0f, 0.0f), entry.second->mPosition) << "where the explosive was";
        }
    }
}

TEST_F(BossTest, HitsWithinTheBlinkCostOnePointAndEveryChargeIsLogged)
{
    // A first hit (a charge sent back, or the O key), a second charge that many steps later,
    // the health that leaves and the boss's lines. The blinking a hit starts lasts 90 steps.
    const struct
    {
        bool firstByKey;
        int steps;
        float health;
        std::vector<std::string> lines;
    } cases[] = {
        {false, 0, 9, {"is rewinding flag : 1", "HP: 9", "is rewinding flag : 1", "HP: 9"}},
        {false, 45, 9, {"is rewinding flag : 1", "HP: 9", "is rewinding flag : 1", "HP: 9"}},
        {false, 80, 9, {"is rewinding flag : 1", "HP: 9", "is rewinding flag : 1", "HP: 9"}},
        {false, 100, 8, {"is rewinding flag : 1", "HP: 9", "is rewinding flag : 1", "HP: 8"}},
        {true, 45, 9, {"is rewinding flag : 1", "HP: 9"}},
        {true, 100, 8, {"is rewinding flag : 1", "HP: 8"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.firstByKey ? "O key" : "charge") + ", then a charge " + std::to_string(c.steps) +
                     " steps later");
        nox::GameObjectHandle boss = Make("Boss.xml");
        const int explosions = Count("ExplosionTimeCube.xml");
        const std::string before = test::LogFile();
        nox::GameObjectHandle first;
        if (c.firstByKey)
            PressO();
        else
            first = HitWith(boss, true);
        EXPECT_EQ(9.0f, Health(boss));
        Step(c.steps - (c.firstByKey ? 1 : 0));
        nox::GameObjectHandle second = HitWith(boss, true, glm::vec3(-3.0f));
        Step();
        EXPECT_EQ(c.health, Health(boss));
        EXPECT_FALSE(first.IsValid() || second.IsValid()) << "each charge blows up, whatever it cost";
        EXPECT_EQ(explosions + (c.firstByKey ? 1 : 2), Count("ExplosionTimeCube.xml"));
        EXPECT_EQ(c.lines, LinesSince(before));
        Objects().DestroyObject(boss);
        Step();
    }
}

TEST_F(BossTest, PhasesFollowTheHealthOverHits)
{
    nox::GameObjectHandle boss = Make("Boss.xml");
    nox::GameObjectHandle plane = Make("Rail.xml", glm::vec3(0.0f, -10.0f, 0.0f), "KillPlane");
    BossComponent& fight = boss->GetComponent<BossComponent>();
    Step();
    EXPECT_FALSE(Steering(boss, NOX_SG_SEEK)) << "phase 0 keeps seeking off";

    // Health after each hit, and the phase it leaves the boss in.
    const struct
    {
        float health;
        int phase;
    } hits[] = {{9, 1}, {8, 1}, {7, 1}, {6, 1}, {5, 1}, {4, 2}, {3, 2}};
    int hit = 0;
    for (const auto& h : hits)
    {
        SCOPED_TRACE(++hit);
        HitWith(boss, true);
        HitWith(boss, true); // within the blinking time: costs nothing
        Step();
        EXPECT_EQ(h.health, Health(boss));
        EXPECT_EQ(h.phase, fight.mPhase);
        EXPECT_EQ(h.phase == 0, Running(boss, "Phase0 SM"));
        EXPECT_EQ(h.phase == 1, Running(boss, "Phase1 SM"));
        EXPECT_EQ(h.phase == 2, Running(boss, "Phase2 SM"));
        EXPECT_EQ(h.phase == 2, Running(boss, "Phase3 SM"));
        EXPECT_EQ(h.phase == 1, Steering(boss, NOX_SG_SEEK));
        EXPECT_EQ(h.phase != 1, Steering(boss, NOX_SG_ARRIVE));
        EXPECT_EQ(h.phase == 2, boss->mCollisionDetComponent->IsEthereal());
        EXPECT_EQ(h.phase == 2 ? 1 : 0, Count("KillOnTouchBall.xml")) << "released once";
        EXPECT_EQ(h.phase < 2, plane.IsValid());
        Recover();
    }
    EXPECT_EQ("First", boss->GetComponent<nox::AIComponent>().GetStateMachine("Phase3 SM")->GetCurrentState()->mName)
        << "the last machine starts over";

    // The last points: the boss dies like any object with health.
    for (int i = 0; i < 3 && boss.IsValid(); ++i)
    {
        HitWith(boss, true);
        Step();
        Recover();
    }
    EXPECT_FALSE(boss.IsValid());
}

TEST_F(BossTest, TheRecordRestoresThePhaseAndTheOKeyHurts)
{
    nox::GameObjectHandle boss = Make("Boss.xml");
    BossComponent& fight = boss->GetComponent<BossComponent>();
    const BossComponent* master = boss->mMaster->FindComponent<BossComponent>();
    nox::MemoryPool pool(64);
    fight.SaveState(&pool, master, true);
    EXPECT_EQ(1, pool.mWritePos - pool.mBegin);

    // The world's own input, rolled at the start of each step as the game does.
    nox::Input& input = *nox::System::Instance()->mInput;
    input.OnKeyDown(BossComponent::kDamageKey);
    Step();
    EXPECT_EQ(9.0f, Health(boss)) << "O pressed this step";
    for (int i = 0; i < 120; ++i)
    {
        input.Update();
        Step();
    }
    EXPECT_EQ(9.0f, Health(boss)) << "held past the blinking time, not pressed again";
    input.OnKeyUp(BossComponent::kDamageKey);
    input.Update();
    input.OnKeyDown(BossComponent::kDamageKey);
    Step();
    EXPECT_EQ(8.0f, Health(boss)) << "pressed again";
    input.OnKeyUp(BossComponent::kDamageKey);
    input.Update();
    EXPECT_EQ(1, fight.mPhase);

    pool.mWritePos = pool.mBegin;
    fight.SaveState(&pool, master, true);
    EXPECT_EQ(1 + 4, pool.mWritePos - pool.mBegin) << "the phase differs from the archetype's";
    fight.mPhase = 0;
    pool.mReadPos = pool.mBegin;
    fight.LoadState(&pool, master);
    EXPECT_EQ(1, fight.mPhase);

    BossComponent reader;
    reader.ParseXMLElement("HealthPhase1", "7", nullptr);
    reader.ParseXMLElement("HealthPhase2", "2", nullptr);
    EXPECT_EQ(7u, reader.mHealthPhase1);
    EXPECT_EQ(5u, reader.mHealthPhase2) << "no setting changes it";
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* element = document.NewElement("Component");
    fight.mHealthPhase1 = 7;
    EXPECT_FALSE(fight.SaveXML(element, &document, boss->mMaster));
    EXPECT_STREQ("7", element->FirstChildElement("HealthPhase1")->GetText());
}

TEST_F(BossTest, ABossMissingAPartSkipsOnlyWhatNeedsIt)
{
    // The boss with an AI component that holds no machine.
    std::string archetype = test::ReadText(mFolder.mWorld + "/assets/objects/Boss.xml");
    archetype.replace(archetype.find("    <StateMachine"),
                      archetype.rfind("</StateMachine>") + 16 - archetype.find("    <StateMachine"), "");
    mFolder.Write("/assets/objects/MachinelessBoss.xml", archetype);
    const struct
    {
        const char* what;
        const char* archetype;
        int removed; // a component type, or -1
        bool noSteering;
        int phaseAfter; // after six hits
    } cases[] = {
        {"no health", "Boss.xml", GAME_CT_GAMEPLAYDATA, false, 0}, {"no AI", "Boss.xml", NOX_CT_AI, false, 0},
        {"no machines", "MachinelessBoss.xml", -1, false, 2},      {"no steering", "Boss.xml", -1, true, 2},
        {"no collider", "Boss.xml", NOX_CT_COLLISION, false, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        nox::GameObjectHandle boss = Make(c.archetype);
        if (c.removed >= 0)
            boss->RemoveComponent(static_cast<u32>(c.removed));
        if (c.noSteering)
            boss->mPhysicsComponent->DestroySteerGens();
        for (int i = 0; i < 6; ++i)
        {
            HitWith(boss, true);
            Step();
            Recover();
        }
        EXPECT_EQ(c.phaseAfter, boss->GetComponent<BossComponent>().mPhase);
        EXPECT_TRUE(test::Caught().asserts.empty());
        Objects().DestroyObject(boss);
        Step();
    }
}
