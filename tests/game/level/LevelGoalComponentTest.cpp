// The level goal in running levels and menus: who completes a level by touching it, how
// often, the swirl while the level is left, and what a level file keeps of it.
#include "game/level/LevelGoalComponent.h"

#include "game/audio/GameSoundManager.h"
#include "game/states/GameplayState.h"
#include "core/HashString.h"
#include "game/states/MainMenuState.h"
#include "graphics/GraphicsComponent.h"
#include "support/FlowTestWorld.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <string>
#include <vector>

namespace
{
// The goal is exercised by calling OnCollision by hand, so the outcome of a touch depends on the
// handle passed in and not on where bodies meet. SetUp writes the archetypes and a level, Start
// runs a state on that level, and the results are read from the state, the log and the sound
// manager.
class LevelGoalComponentTest : public flowtest::FlowWorld
{
protected:
    void SetUp() override
    {
        flowtest::FlowWorld::SetUp();
        // Each archetype holds nothing but its type, so a different answer from the goal comes
        // from the type and not from some component. The file name is the type plus .xml, which is
        // what the tests pass to Make.
        for (const char* type : {"GAME_GOT_PLAYER", "GAME_GOT_ENEMY", "GAME_GOT_ENEMYBULLET", "GAME_GOT_CAN_REWIND"})
            WriteAsset(std::string("objects/") + type + ".xml",
                       std::string("<Object><Type>") + type + "</Type></Object>");
        WriteAsset("levels/Exit.xml", R"(<Level><Init><Objects>
            <Object Type="PatrolNode.xml"><Name>Hero</Name></Object>
            <Object Type="LevelGoal.xml"><Name>Door</Name><Component Type="GAME_CT_LEVELGOAL">
              <TargetLevel>Beyond.xml</TargetLevel><Colour>1</Colour></Component></Object>
            </Objects></Init></Level>)");
    }

    LevelGoalComponent& Goal()
    {
        // The level file calls this object Door, yet it is found as LevelGoal, because the goal
        // gives its object that name. Call this only while a level with a goal is running.
        nox::GameObject* goal = Named("LevelGoal");
        EXPECT_NE(nullptr, goal) << "the goal names its object";
        return goal->GetComponent<LevelGoalComponent>();
    }

    nox::GameObjectHandle Make(const std::string& archetype)
    {
        // glm's quaternion constructor takes w first, so this is no rotation.
        return mSystem->mObjectManager->MakeInstanceAt(archetype, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    }

    // Counting log entries shows a second completion, which the state's own fields would hide:
    // they look the same after one call as after two.
    size_t Completions() const { return test::Count(test::LogFile(), "GameplayState::OnLevelComplete | "); }

    // Counts the instances the sound manager holds at this moment, not the plays so far, and gives
    // 0 when there is no such manager.
    size_t Jingles() const
    {
        size_t count = 0;
        if (const auto* sounds = nox::GameManagerManager::Instance()->FindManager<GameSoundManager>())
            for (const auto& sound : sounds->GetInstances())
                count += sound.second->mName == "Win.xml";
        return count;
    }
};
} // namespace

TEST_F(LevelGoalComponentTest, OnlyAPlayerCompletesTheLevelAndOnlyOnce)
{
    Start(new GameplayState("Exit.xml"));
    LevelGoalComponent& goal = Goal();
    EXPECT_EQ("Beyond.xml", goal.GetTargetLevel());
    // This handle once led to a player, so it checks that a destroyed object does not count as
    // one.
    nox::GameObjectHandle stale = Make("GAME_GOT_PLAYER.xml");
    mSystem->mObjectManager->DestroyObject(stale);
    nox::GameObjectHandle none;
    for (nox::GameObjectHandle other :
         {Make("GAME_GOT_ENEMY.xml"), Make("GAME_GOT_ENEMYBULLET.xml"), Make("GAME_GOT_CAN_REWIND.xml"), stale, none})
    {
        goal.OnCollision(&other);
        // A refused touch must leave the goal armed. This is checked after each handle, since a
        // goal used up too early would otherwise show only as a missing completion once the player
        // comes.
        EXPECT_TRUE(goal.mArmed);
    }
    goal.OnCollision(nullptr);
    EXPECT_FALSE(Top()->IsLeavingLevel());
    EXPECT_EQ(0u, Completions());

    nox::GameObjectHandle player = Make("GAME_GOT_PLAYER.xml");
    goal.OnCollision(&player);
    Step();
    // The second touch comes a step later, while the level is already being left, and must add
    // neither a log entry nor a jingle.
    goal.OnCollision(&player);
    Step();
    EXPECT_EQ(1u, Completions());
    EXPECT_EQ(1u, Jingles());
    EXPECT_EQ("Beyond.xml", static_cast<GameplayState*>(Top())->mNextLevel);
}

TEST_F(LevelGoalComponentTest, AGoalWithoutATargetStillCompletesTheLevel)
{
    WriteAsset("levels/Blank.xml", R"(<Level><Init><Objects>
        <Object Type="PatrolNode.xml"><Name>Hero</Name></Object>
        <Object Type="LevelGoal.xml"><Component Type="GAME_CT_LEVELGOAL"><TargetLevel/></Component></Object>
        </Objects></Init></Level>)");
    Start(new GameplayState("Blank.xml"));
    nox::GameObjectHandle player = Make("GAME_GOT_PLAYER.xml");
    Goal().OnCollision(&player);
    // There is no Step in between: the state is already leaving when OnCollision returns.
    EXPECT_TRUE(Top()->IsLeavingLevel());
    EXPECT_EQ("", static_cast<GameplayState*>(Top())->mNextLevel);
}

TEST_F(LevelGoalComponentTest, TheGoalSwirlsEverMoreWhileTheLevelIsLeft)
{
    Start(new GameplayState("Exit.xml"));
    nox::GraphicsComponent& look = *Named("LevelGoal")->mGraphicsComponent;
    Step(3);
    EXPECT_EQ(1.0f, look.GetDistortionScale()) << "still while the level runs";
    // The state is told directly and nobody touches the goal, so the swirl has to follow from the
    // level being left.
    Top()->OnLevelComplete("Beyond.xml");
    Step();
    EXPECT_FLOAT_EQ(1.02f, look.GetDistortionScale());
    Step();
    // The first step adds 0.02 and the second 0.0202, so the growth itself grows. A constant 0.02
    // would give 1.04 and a factor of 1.02 would give 1.0404, and the comparison is tight enough
    // to tell these apart.
    EXPECT_FLOAT_EQ(1.0402f, look.GetDistortionScale());
}

TEST_F(LevelGoalComponentTest, AGoalInAMenuDoesNothing)
{
    WriteAsset("levels/GoalMenu.xml", R"(<Level><Init><Objects>
        <Object Type="LevelGoal.xml"/></Objects></Init></Level>)");
    Start(new MainMenuState("GoalMenu.xml"));
    nox::GameObjectHandle player = Make("GAME_GOT_PLAYER.xml");
    Goal().OnCollision(&player);
    Step(2);
    EXPECT_FALSE(Top()->IsLeavingLevel());
    EXPECT_EQ(nullptr, mSystem->mStateManager->mNextState);
    EXPECT_EQ(1.0f, Named("LevelGoal")->mGraphicsComponent->GetDistortionScale());
    // Comparing with an empty list, instead of asking whether it is empty, makes a failure print
    // the messages caught.
    EXPECT_EQ(std::vector<std::string>(), test::Caught().asserts);
    EXPECT_EQ(std::vector<std::string>(), test::Caught().errorBoxes);
}

TEST_F(LevelGoalComponentTest, ALevelKeepsATargetOnlyWhereItDiffersFromTheArchetypes)
{
    Start(new GameplayState("Exit.xml"));
    nox::GameObject* master = mSystem->mObjectManager->FindMaster(HashString("LevelGoal.xml"));
    ASSERT_NE(nullptr, master);
    nox::GameObject* other = mSystem->mObjectManager->FindMaster(HashString("PatrolNode.xml"));
    ASSERT_NE(nullptr, other);
    LevelGoalComponent& instance = Goal();
    LevelGoalComponent& own = master->GetComponent<LevelGoalComponent>();
    struct Case
    {
        const char* name;
        LevelGoalComponent* component;
        nox::GameObject* archetype;
        const char* target;
        const char* written; // null: no element
        bool kept;
    };
    // The cases run in order on shared objects. The second writes nothing only because the
    // archetype still has its loaded target, MenuMain.xml, and the third sets that same value
    // again.
    const Case cases[] = {
        {"an instance with its own target", &instance, master, "Beyond.xml", "Beyond.xml", false},
        {"an instance with the archetype's target", &instance, master, "MenuMain.xml", nullptr, false},
        {"the archetype itself", &own, master, "MenuMain.xml", "MenuMain.xml", true},
        {"an instance whose archetype has no goal", &instance, other, "Beyond.xml", nullptr, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.component->mTargetLevel = c.target;
        tinyxml2::XMLDocument document;
        tinyxml2::XMLElement* element = document.NewElement("Component");
        document.InsertEndChild(element);
        EXPECT_EQ(c.kept, c.component->SaveXML(element, &document, c.archetype));
        const tinyxml2::XMLElement* target = element->FirstChildElement("TargetLevel");
        // No child of any name may be written here, which is stricter than a missing TargetLevel.
        if (!c.written)
            EXPECT_EQ(nullptr, element->FirstChildElement());
        else
        {
            ASSERT_NE(nullptr, target);
            // Both sides are C strings, so the text has to be compared and not the pointers.
            EXPECT_STREQ(c.written, target->GetText());
        }
    }
}
