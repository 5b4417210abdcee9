// The boss loses a point of health to every explosive the stream gun is rewinding into it,
// logs each point it loses, moves through its three phases as the health drops, switching its
// machines, steering, ball, kill plane and collider, and skips only the switch whose part it
// lacks.
#include "game/setpieces/BossComponent.h"

#include "ai/AIComponent.h"
#include "ai/AIManager.h"
#include "ai/StateMachine.h"
#include "core/Input.h"
#include "core/Logger.h"
#include "core/MemoryPool.h"
#include "game/hazards/GamePlayDataComponent.h"
#include "game/rewind/TimeRewindComponent.h"
#include "nox/Config.h"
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
std::string& DebugText()
{
    static std::string text;
    return text;
}

void CollectDebugText(const std::string& text)
{
    DebugText() += text;
}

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
    DebugText().clear();
    nox::SetDebugTextSink(&CollectDebugText);
    const std::string logBefore = test::LogFile();
    nox::GameObjectHandle bounced = HitWith(boss, false);
    Step();
    EXPECT_TRUE(bounced.IsValid()) << "it bounces off unharmed";
    EXPECT_EQ(10.0f, Health(boss));
    EXPECT_EQ(0, Count("ExplosionTimeCube.xml"));

    // Anything that is not an explosive with a timeline is ignored without a word.
    nox::GameObjectHandle crate = Make("Crate.xml", glm::vec3(3.0f));
    boss->GetComponent<BossComponent>().OnCollision(&crate);
    boss->GetComponent<BossComponent>().OnCollision(nullptr);

    nox::GameObjectHandle rewound = HitWith(boss, true, glm::vec3(5.0f, 1.0f, 0.0f));
    nox::SetDebugTextSink(nullptr);
    // The touches are on-screen debug text of the editor-enabled build; the log holds only
    // what the hit cost.
    const std::vector<std::string> touches = test::LinesStartingWith(test::Lines(DebugText()), "is rewinding flag");
#if NOX_EDITOR
    EXPECT_EQ((std::vector<std::string>{"is rewinding flag : 0", "is rewinding flag : 1"}), touches);
#else
    EXPECT_TRUE(touches.empty());
#endif
    EXPECT_EQ(std::vector<std::string>{"HP: 9"}, LinesSince(logBefore));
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

TEST_F(BossTest, EveryChargeThatReachesTheBossCostsOnePoint)
{
    nox::GameObjectHandle boss = Make("Boss.xml");
    BossComponent& fight = boss->GetComponent<BossComponent>();
    const std::string logBefore = test::LogFile();

    // Two charges in one step, both sent back: two points, though the first hit set the
    // boss blinking.
    nox::GameObjectHandle first = HitWith(boss, true);
    nox::GameObjectHandle second = HitWith(boss, true, glm::vec3(-3.0f));
    // The first touches again in the same step, before it is gone: no second point.
    fight.OnCollision(&first);
    EXPECT_EQ(8.0f, Health(boss));
    Step();
    EXPECT_FALSE(first.IsValid());
    EXPECT_FALSE(second.IsValid());
    EXPECT_EQ(2, Count("ExplosionTimeCube.xml")) << "one time explosion each";

    // The O key, still within the blinking time, and another charge a few steps later.
    nox::Input& input = *nox::System::Instance()->mInput;
    input.OnKeyDown(BossComponent::kDamageKey);
    Step();
    input.OnKeyUp(BossComponent::kDamageKey);
    input.Update();
    Step(5);
    HitWith(boss, true);
    Step();
    EXPECT_EQ(6.0f, Health(boss));
    EXPECT_EQ((std::vector<std::string>{"HP: 9", "HP: 8", "HP: 7", "HP: 6"}), LinesSince(logBefore))
        << "one line for each point, nothing for the touch that cost none";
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
