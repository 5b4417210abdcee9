// A pick-up leaves a copy rolling after its agent with a constant pull and takes what hangs
// on it along; without a look it leaves no copy. Its grant of the rewind waits on
// mCollected, which nothing in the game sets.
#include "game/pickups/CollectComponent.h"

#include "ai/TriggerRegionMessage.h"
#include "core/HashString.h"
#include "game/movers/RollAndChaseTargetComponent.h"
#include "graphics/GraphicsComponent.h"
#include "objects/AttachmentComponent.h"
#include "support/MechanicsTestWorld.h"

#include <gtest/gtest.h>

namespace
{
class CollectTest : public mechtest::MechanicsTest
{
protected:
    // Sends the trigger's message straight to the object, so no trigger region has to be set up.
    // The agent goes along by name and not by handle, which lets a test name one that does not
    // exist.
    static void Message(nox::GameObjectHandle object, const char* agent)
    {
        nox::TriggerRegionMessage message("Orb", MULTI_ENTER, 0, agent, GAME_GOT_PLAYER, "", 0);
        object->SendMessage(message);
    }
    // Searches the live handles by archetype name and returns the first match, or an empty handle
    // when there is none. With several copies alive the map's order decides which one comes back,
    // so the tests call it only while there is one.
    nox::GameObjectHandle Copy()
    {
        for (const auto& entry : mAll->mHandles)
            if (entry.second.IsValid() && entry.second->GetArchetypeName() == "DeadChasingObject.xml")
                return entry.second;
        return nox::GameObjectHandle();
    }
};
} // namespace

TEST_F(CollectTest, ThePickUpRollsAfterItsAgentAndTakesItsAttachmentsAlong)
{
    nox::GameObjectHandle hero = Make("Runner.xml", glm::vec3(3.0f, 0.0f, 0.0f), "Hero");
    nox::GameObjectHandle orb = Make("Orb.xml", glm::vec3(0.0f, 1.0f, 0.0f));
    nox::GameObjectHandle glow = Make("Rock.xml");
    orb->GetAttachmentComponent()->Attach(glow, HashString("glow"));
    // No step follows before the checks: the pick-up, its attachment and the copy must all have
    // changed hands by the time the message returns.
    Message(orb, "Hero");
    EXPECT_FALSE(orb.IsValid());
    EXPECT_FALSE(glow.IsValid()) << "what hung on the pick-up goes with it";
    nox::GameObjectHandle copy = Copy();
    ASSERT_TRUE(copy.IsValid());
    EXPECT_EQ(200, copy->mGraphicsComponent->GetColor().g);
    const auto& chaser = copy->GetComponent<RollAndChaseTargetComponent>();
    EXPECT_EQ(hero.GetID(), chaser.mTarget.GetID());
    EXPECT_EQ(100.0f, chaser.mBasePull);
    EXPECT_EQ(0.0f, chaser.mNearPullBonus);
}

TEST_F(CollectTest, NoAgentNoLookAndASecondMessage)
{
    SCOPED_TRACE("an agent no object bears: the copy chases nothing");
    nox::GameObjectHandle orb = Make("Orb.xml");
    Message(orb, "Nobody");
    ASSERT_TRUE(Copy().IsValid());
    EXPECT_EQ(0u, Copy()->GetComponent<RollAndChaseTargetComponent>().mTarget.GetID());

    SCOPED_TRACE("a second message in the same step makes no second copy");
    orb = Make("Orb.xml");
    // The first message ends the handle's validity, so the second has to go through the plain
    // pointer, taken beforehand and used before the next step.
    nox::GameObject* object = orb.mObject;
    for (int i = 0; i < 2; ++i)
    {
        nox::TriggerRegionMessage message("Orb", MULTI_ENTER, 0, "Nobody", GAME_GOT_PLAYER, "", 0);
        object->SendMessage(message);
    }
    Step();
    // One copy is left from the first part and one comes from this pair of messages; a second copy
    // for the repeated message would make it 3.
    EXPECT_EQ(2, Count("DeadChasingObject.xml"));

    SCOPED_TRACE("without a look: gone without a copy");
    orb = Make("Orb.xml");
    orb->RemoveComponent(NOX_CT_GRAPHICS);
    Message(orb, "Nobody");
    EXPECT_FALSE(orb.IsValid());
    // Still the two copies from before, so this pick-up added none.
    EXPECT_EQ(2, Count("DeadChasingObject.xml"));
    EXPECT_EQ(std::vector<std::string>(), test::Caught().asserts);
}

TEST_F(CollectTest, TheGrantWaitsOnCollectedThenAllowsTheRewindEveryStep)
{
    nox::GameObjectHandle orb = Make("Orb.xml");
    CollectComponent& collect = orb->GetComponent<CollectComponent>();
    EXPECT_FALSE(collect.mCollected) << "starts false";
    EXPECT_EQ(0.5f, collect.mAbilityTimer);
    // Twice the 30 steps that the 0.5 seconds take at 60 steps a second, which shows that the
    // timer does not run down before mCollected is set.
    Step(60);
    EXPECT_FALSE(mRewind->IsRewindAllowed());
    collect.mCollected = true;
    // 29 steps are 0.483 seconds, just short of the timer's 0.5. The two steps after them make
    // 0.517, so the test does not depend on how rounding falls at step 30 itself.
    Step(29);
    EXPECT_FALSE(mRewind->IsRewindAllowed());
    Step(2);
    EXPECT_TRUE(mRewind->IsRewindAllowed());
    // Locked again by hand, so that the next check sees a new grant and not the one left from
    // before.
    mRewind->SetRewindAllowed(false);
    Step();
    EXPECT_TRUE(mRewind->IsRewindAllowed()) << "again in every step";
}
