// A marked object completes the level in every step in which the stream gun holds it
// ghosted, locks the gun on it when there is a hero with a gun, and completes the level
// even without a hero.
#include "game/setpieces/CinematicOnRewindComponent.h"

#include "ai/TriggerRegionMessage.h"
#include "game/rewind/TimeRewindComponent.h"
#include "game/rewind/TimeRewindStreamGunComponent.h"
#include "states/GameState.h"
#include "states/GameStateManager.h"
#include "support/SetPieceTestWorld.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <vector>

namespace
{
// A state that only notes the level completions it is told about.
class CompletionState : public nox::GameState
{
public:
    CompletionState() : nox::GameState("", kGameplay) {}
    // Repeated completions of one level are kept as separate entries, so the size of the list
    // counts the calls.
    void OnLevelComplete(const std::string& level) override { mLevels.push_back(level); }
    std::vector<std::string> mLevels;
};

// The fixture puts a recording state under a real state manager, so a completion sent through the
// manager ends up in mLevels. The fixture owns both objects and has to take them apart in the
// order used in TearDown.
class CinematicOnRewindTest : public settest::SetPieceTest
{
protected:
    void SetUp() override
    {
        settest::SetPieceTest::SetUp();
        mState = new CompletionState();
        nox::System::Instance()->mStateManager = new nox::GameStateManager(mState);
    }

    void TearDown() override
    {
        nox::GameStateManager* states = nox::System::Instance()->mStateManager;
        // The stack is emptied first, so the manager's destructor finds no state on it and the
        // fixture can delete the state itself further down.
        states->mStateStack.clear();
        delete states;
        nox::System::Instance()->mStateManager = nullptr;
        delete mState;
        settest::SetPieceTest::TearDown();
    }

    CompletionState* mState = nullptr;
};
} // namespace

// Three updates per case tell a completion in each step (3) from one that fires once (1). The rows
// switch off one condition at a time: the ghosting, the type bit, the hero, then the hero's gun.
// The last two still complete the level, so the gun matters for the lock alone.
TEST_F(CinematicOnRewindTest, TheLevelCompletesInEveryGhostedStep)
{
    const struct
    {
        const char* what;
        bool ghost;
        bool singleRewind;
        const char* hero; // archetype of the object named "Hero", or null
        size_t completions;
        bool gunLocked;
    } cases[] = {
        {"ghosted, hero with a gun", true, true, "Gunner", 3, true},
        {"not ghosted", false, true, "Gunner", 0, false},
        {"not marked for single rewind", true, false, "Gunner", 0, false},
        {"no hero", true, true, nullptr, 3, false},
        {"a hero without a gun", true, true, "Crate.xml", 3, false},
    };
    // The archetype is written before the loop because the rows that name Gunner create their hero
    // from it. It holds nothing but the gun.
    mFolder.Write("/assets/objects/Gunner", "<Object><Component Type=\"GAME_CT_TIMEREWINDSTREAMGUN\"/></Object>");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        mState->mLevels.clear();
        nox::GameObjectHandle hero;
        if (c.hero)
            hero = Make(c.hero, glm::vec3(0.0f), "Hero");
        // The clearing has to come after the hero is made, or reports from the gun's own setup
        // would fail the assert check at the end of the case.
        test::Caught().Clear(); // the gun finds no beam archetypes in this world
        nox::GameObjectHandle keepsake = Make("Keepsake.xml");
        // This clears the one bit and leaves the other type bits of the object as they were.
        if (!c.singleRewind)
            keepsake->mTypeMask &= ~static_cast<u32>(GAME_GOT_CAN_SINGLE_REWIND);
        // The ghost flag is set by hand, so no beam has to hit the object.
        keepsake->GetComponent<TimeRewindComponent>().mGhost = c.ghost;
        // Update is called directly, which fixes the number of updates at three whatever a world
        // step would do.
        for (int i = 0; i < 3; ++i)
            keepsake->GetComponent<CinematicOnRewindComponent>().Update();
        ASSERT_EQ(c.completions, mState->mLevels.size());
        for (const std::string& level : mState->mLevels)
            EXPECT_EQ("level2.xml", level);
        // The gun is null both without a hero and with the crate as hero. The lock is then not
        // checked.
        const TimeRewindStreamGunComponent* gun =
            hero.IsValid() ? hero->FindComponent<TimeRewindStreamGunComponent>() : nullptr;
        if (gun)
        {
            // A locked gun is one that no longer lets go when the button comes up, so the expected
            // flag is the opposite of gunLocked.
            EXPECT_EQ(!c.gunLocked, gun->mReleaseOnButtonUp);
        }
        EXPECT_TRUE(test::Caught().asserts.empty());
        // Both objects go before the next row, so that a row never meets the Hero of the row
        // before it.
        Objects().DestroyObject(keepsake);
        if (hero.IsValid())
            Objects().DestroyObject(hero);
        Step();
    }
}

TEST_F(CinematicOnRewindTest, SettingsTakeTheFirstWordAndMessagesChangeNothing)
{
    CinematicOnRewindComponent reader;
    reader.ParseXMLElement("TargetLevel", "level3.xml and more", nullptr);
    // Leading blanks are skipped and the word ends at the next blank, so " Intro  Camera" gives
    // "Intro".
    reader.ParseXMLElement("CinematicCamera", " Intro  Camera", nullptr);
    reader.ParseXMLElement("CompleteDelay", "2.5", nullptr);
    // An unknown tag is passed over without an error box, as the check below shows.
    reader.ParseXMLElement("Whatever", "1", nullptr);
    EXPECT_EQ("level3.xml", reader.mTargetLevel);
    EXPECT_EQ("Intro", reader.mCinematicCamera);
    EXPECT_EQ(2.5f, reader.mCompleteDelay);
    EXPECT_TRUE(test::Caught().errorBoxes.empty());

    nox::GameObjectHandle keepsake = Make("Keepsake.xml");
    CinematicOnRewindComponent& cinematic = keepsake->GetComponent<CinematicOnRewindComponent>();
    // The message names this very object, yet neither its target level nor its cinematic state may
    // change.
    nox::TriggerRegionMessage message("Hall", 1, 0, "Hero", 0, "Keepsake", 0);
    keepsake->SendMessage(message);
    EXPECT_EQ("level2.xml", cinematic.mTargetLevel);
    EXPECT_EQ(0u, cinematic.mCinematicState);

    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* element = document.NewElement("Component");
    // Only the delay is moved away from the archetype, so it is the one setting expected in the
    // XML. The false result therefore does not mean that nothing was written.
    cinematic.mCompleteDelay = 1.5f;
    EXPECT_FALSE(cinematic.SaveXML(element, &document, keepsake->mMaster));
    EXPECT_STREQ("1.5", element->FirstChildElement("CompleteDelay")->GetText());
    EXPECT_EQ(nullptr, element->FirstChildElement("TargetLevel"));
}
