// level3 under the whole engine on the scripted platform, played as a player plays it: W
// runs the hero north, the left button holds the stream gun on what the camera looks at,
// Q turns time back. The way asks for both: the slab that drops across the hall is sent
// back up with the stream gun, and the plank over the chasm that a blast breaks is mended
// by the rewind, which the time bomb on the way grants, turned back to before the blast
// fell. Holding W alone ends at the slab,
// and nothing before the time bomb can kill the hero.
#include "core/EngineEnums.h"
#include "game/doors/DoorComponent.h"
#include "game/rewind/TimeRewindComponent.h"
#include "game/rewind/TimeRewindManager.h"
#include "game/rewind/TimeRewindStreamGunComponent.h"
#include "game/spawning/SpawnerComponent.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "states/GameStateManager.h"
#include "support/StartLevelWorld.h"
#include "support/SystemLogLines.h"

#include <functional>
#include <string>

namespace
{
const char* const kCompleted = "GameplayState::OnLevelComplete | level3.xml completed, next levelboss.xml";

class Level3RouteTest : public test::StartLevelWorld
{
protected:
    std::string Level() const override { return "level3.xml"; }

    void SetUp() override
    {
        StartLevelWorld::SetUp();
        Step();
        ASSERT_TRUE(mSystem->mStateManager->IsRunning());
        mLogMark = test::LogFile().size();
        // The hero's control starts after the level's first moments.
        Steps(30);
    }

    static void HoldGun(bool down) { plat::fake::PushMouseButton(NOX_INPUT_MOUSE_1, down); }

    // What the level logged since it started.
    std::string Log() const { return test::LogFile().substr(mLogMark); }
    bool Completed() const { return Log().find(kCompleted) != std::string::npos; }
    bool HeroDied() const { return Log().find("kills Hero") != std::string::npos || !Named("Hero"); }

    nox::GameObject& Hero() const { return *Named("Hero"); }
    TimeRewindManager& Rewind() const { return TimeRewindManager::Global(); }
    const TimeRewindStreamGunComponent& Gun() const { return *Hero().FindComponent<TimeRewindStreamGunComponent>(); }

    size_t mLogMark = 0;
};
} // namespace

TEST_F(Level3RouteTest, TheStreamGunAndTheRewindLeadToTheGoal)
{
    // The slab drops across the hall once the hero is past the first line.
    nox::GameObject& slab = *Named("DropSlab");
    const float hung = slab.GetPosition().y;
    Hold(NOX_KEY_W, true);
    ASSERT_GT(StepUntil([&] { return slab.GetPosition().y < hung - 69.0f; }, 300), 0) << "it falls to the ground";
    Steps(120);
    EXPECT_NEAR(-95.0f, Hero().GetPosition().z, 1.0f) << "the slab shuts the way";
    EXPECT_FALSE(Rewind().IsRewindAllowed()) << "no rewind before the time bomb";

    // The camera looks straight at it: the left button takes it, and it goes back up along
    // its past; let go there, it stays.
    HoldGun(true);
    ASSERT_GT(StepUntil([&] { return Gun().mEngagedTarget.mObject == &slab; }, 30), 0);
    Hold(NOX_KEY_W, false);
    EXPECT_GT(StepUntil([&] { return slab.GetPosition().y >= hung - 0.01f; }, 120), 0) << "back up where it hung";
    HoldGun(false);
    Steps(60);
    EXPECT_NEAR(hung, slab.GetPosition().y, 0.01f) << "it stays up once let go";
    EXPECT_FALSE(slab.GetComponent<TimeRewindComponent>().mGhost);

    // On under it: the pad's turret fires a rewind bullet into the glass wall, which lets the
    // hero through as a ghost; the time bomb in the narrows grants the rewind; the line
    // before the chasm lets the blast fall, which breaks the plank.
    nox::GameObject& glass = *Named("GlassSlab");
    Hold(NOX_KEY_W, true);
    EXPECT_GT(StepUntil([&] { return glass.GetComponent<TimeRewindComponent>().mGhost; }, 300), 0);
    EXPECT_GT(StepUntil([&] { return Hero().GetPosition().z < -200.0f; }, 300), 0) << "over the ghost";
    EXPECT_GT(StepUntil([&] { return Rewind().IsRewindAllowed(); }, 600), 0) << "the bomb grants the rewind";
    ASSERT_GT(StepUntil([&] { return Named("Plank") == nullptr; }, 600), 0) << "the blast breaks the plank";
    Hold(NOX_KEY_W, false);
    Steps(5);
    EXPECT_LT(Hero().GetPosition().z, -250.0f);
    EXPECT_GT(Hero().GetPosition().z, -340.0f) << "the hero stops before the chasm";

    // Q until the plank is whole again: the blast is back too, still falling, and moving on
    // from there it breaks the plank once more.
    Steps(120);
    const SpawnerComponent& dropper = Named("Dropper")->GetComponent<SpawnerComponent>();
    EXPECT_TRUE(dropper.mSpawnedObjList.empty()) << "its blast has burnt out";
    Hold(NOX_KEY_Q, true);
    ASSERT_GT(StepUntil([&] { return Named("Plank") != nullptr; }, 600), 0) << "the rewind mends the plank";
    Hold(NOX_KEY_Q, false);
    Step();
    EXPECT_EQ(1u, dropper.mSpawnedObjList.size()) << "the blast is back as well";
    Hold(NOX_KEY_S, true);
    Step();
    Hold(NOX_KEY_S, false);
    EXPECT_FALSE(Rewind().IsRewinding());
    EXPECT_GT(StepUntil([&] { return Named("Plank") == nullptr; }, 120), 0) << "and breaks it again";
    Steps(120);

    // Further back, until the blast has gone up into the dropper: the line that let it fall
    // springs once only, and the plank bears the hero.
    Hold(NOX_KEY_Q, true);
    ASSERT_GT(StepUntil([&] { return Named("Plank") != nullptr && dropper.mSpawnedObjList.empty(); }, 600), 0);
    Hold(NOX_KEY_Q, false);
    Step();
    EXPECT_TRUE(Rewind().IsRewinding()) << "let go, Q holds the world where it stands";
    Hold(NOX_KEY_W, true);
    Step();
    EXPECT_FALSE(Rewind().IsRewinding()) << "moving resumes time";
    EXPECT_GT(StepUntil([&] { return Hero().GetPosition().z < -510.0f; }, 600), 0) << "over the plank";
    EXPECT_NE(nullptr, Named("Plank")) << "the line, sprung once, lets no blast fall again";
    EXPECT_GT(StepUntil([&] { return Completed(); }, 1200), 0) << Log();
    Hold(NOX_KEY_W, false);
    EXPECT_FALSE(HeroDied()) << Log();
    // On the way to the goal the hero took the orb, and beside it the devourer swallowed the
    // spawner's burning balls.
    EXPECT_EQ(nullptr, Named("TimeOrb"));
    EXPECT_NE(std::string::npos, Log().find("EatOnTouchComponent::OnCollision | Devourer eats HazardBallShort.xml"))
        << Log();
}

// Holding W, with or without jumps, ends at the fallen slab: 60 units high, it shuts the hall
// from wall to wall, and no goal is reached however long the hero runs.
TEST_F(Level3RouteTest, RunningForwardEndsAtTheFallenSlab)
{
    struct Case
    {
        const char* what;
        bool jumps;
    };
    const Case cases[] = {{"W held", false}, {"W held, Space tapped", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Hold(NOX_KEY_W, true);
        for (int step = 0; step < 60 * 60; ++step)
        {
            if (c.jumps && step % 40 == 0)
                Hold(NOX_KEY_SPACE, true);
            if (c.jumps && step % 40 == 20)
                Hold(NOX_KEY_SPACE, false);
            Step();
        }
        Hold(NOX_KEY_W, false);
        Hold(NOX_KEY_SPACE, false);
        Steps(60);
        EXPECT_FALSE(Completed());
        EXPECT_GT(Hero().GetPosition().z, -100.0f) << "held at the slab";
        EXPECT_FALSE(HeroDied());
    }
}

// Before the time bomb the rewind is locked, so nothing there may kill: the hero runs into
// every wall of the hall from where it starts, from under the stone slab (hung again, as the
// stream gun leaves it) and from beyond the glass one, and stays alive, never taken for lost
// in time.
TEST_F(Level3RouteTest, NothingBeforeTheTimeBombKillsTheHero)
{
    // The slabs fall once and are set back where they hung, the glass one as the bullet
    // leaves it.
    Hold(NOX_KEY_W, true);
    Steps(90);
    Hold(NOX_KEY_W, false);
    nox::GameObject& slab = *Named("DropSlab");
    HoldGun(true);
    ASSERT_GT(StepUntil([&] { return Gun().mEngagedTarget.mObject == &slab; }, 30), 0);
    Steps(90);
    HoldGun(false);
    Steps(30);

    struct Case
    {
        float z; // where the hero starts, on the way's middle
        int key;
    };
    const Case cases[] = {
        {20.0f, NOX_KEY_A},   {20.0f, NOX_KEY_D},   {20.0f, NOX_KEY_S},   {20.0f, NOX_KEY_W},   {-120.0f, NOX_KEY_A},
        {-120.0f, NOX_KEY_D}, {-120.0f, NOX_KEY_S}, {-205.0f, NOX_KEY_A}, {-205.0f, NOX_KEY_D}, {-205.0f, NOX_KEY_S},
    };
    for (const Case& c : cases)
    {
        const int key = c.key;
        SCOPED_TRACE(testing::Message() << "from z " << c.z << ", key " << key);
        nox::GameObject& hero = Hero();
        hero.mPosition = glm::vec3(0.0f, 0.2f, c.z);
        hero.mWorldMatrixValid = 0;
        hero.mInvWorldMatrixValid = 0;
        Steps(5);
        Hold(key, true);
        // Jumps on the way: no wall is low enough to clear.
        for (int step = 0; step < 240; ++step)
        {
            Hold(NOX_KEY_SPACE, step % 50 < 25);
            Step();
        }
        Hold(key, false);
        Hold(NOX_KEY_SPACE, false);
        Steps(60);
        ASSERT_FALSE(HeroDied()) << Log();
        EXPECT_GT(Hero().GetPosition().y, -1.0f);
        EXPECT_FALSE(Rewind().IsRewinding());
        EXPECT_FALSE(Rewind().IsRewindAllowed()) << "the time bomb is still ahead";
    }
}
