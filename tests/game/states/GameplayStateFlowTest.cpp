// The gameplay state as a player meets it, on small levels written by the tests: death and
// the hint to resume, the in-game menu, level completion with its saved progress and fade,
// the cinematic bars, a restart, and the level elements it reads and writes back.
#include "audio/SoundManager.h"
#include "game/EditorMode.h"
#include "game/audio/GameSoundManager.h"
#include "game/gameplay/HeroControlComponent.h"
#include "game/postpro/GamePostPro.h"
#include "game/rewind/TimeRewindManager.h"
#include "game/setpieces/UITriggerComponent.h"
#include "game/states/GameplayState.h"
#include "graphics/AnimationComponent.h"
#include "graphics/CameraManager.h"
#include "graphics/Font.h"
#include "graphics/GraphicsComponent.h"
#include "graphics/GraphicsManager.h"
#include "nox/Config.h"
#include "objects/AttachmentComponent.h"
#include "physics/CollisionDetComponent.h"
#include "physics/PhysicsComponent.h"
#include "support/FlowTestWorld.h"
#include "support/StandingPicture.h"
#include "support/TestSupport.h"
#include "ui/TextComponent.h"
#include "world/TileManager.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// A player's body with what the hero's controller steers (a gravity and a drag generator):
// without gravity's pull it rests where the level puts it.
const char* const kWalker = R"(<Object>
  <Type>GAME_GOT_PLAYER</Type>
  <Type>GAME_GOT_CAN_REWIND</Type>
  <Component Type="NOX_CT_PHYSICS"><Mass>1</Mass><CanSleep>0</CanSleep>
    <ForceGen Type="NOX_FG_GRAVITY"><Gravity>0 0 0</Gravity></ForceGen>
    <ForceGen Type="NOX_FG_DRAG"><k1>0</k1><k2>0.002</k2></ForceGen></Component>
  <Component Type="NOX_CT_COLLISION"><Primitive Type="NOX_PR_SPHERE"><Radius>0.5</Radius></Primitive></Component>
  <Component Type="GAME_CT_TIMEREWIND"/>
  <Component Type="GAME_CT_HEROCONTROL"/>
</Object>)";

// A hero with no body, collider or controller.
const char* const kStatue = "<Object><Type>GAME_GOT_PLAYER</Type></Object>";

// A level holding `objects` (instance elements) and depending on the test archetypes.
std::string Level(const std::string& objects, const std::string& elements = "")
{
    return "<Level><Dependencies><Object>Walker.xml</Object><Object>Statue.xml</Object>"
           "<Object>LevelGoal.xml</Object></Dependencies>" +
           elements + "<Init><Objects>" + objects + "</Objects></Init></Level>";
}

std::string Instance(const std::string& archetype, const std::string& name, const std::string& position,
                     const std::string& extra = "")
{
    return "<Object Type=\"" + archetype + "\"><Name>" + name + "</Name><Position>" + position + "</Position>" + extra +
           "</Object>";
}

std::string Goal(const std::string& position, const std::string& target)
{
    return Instance("LevelGoal.xml", "Exit", position,
                    "<Component Type=\"GAME_CT_LEVELGOAL\"><TargetLevel>" + target + "</TargetLevel></Component>");
}

class GameplayStateFlowTest : public flowtest::FlowWorld
{
protected:
    void SetUp() override
    {
        flowtest::FlowWorld::SetUp();
        WriteAsset("objects/Walker.xml", kWalker);
        WriteAsset("objects/Statue.xml", kStatue);
        WriteAsset("levels/Field.xml", Level(Instance("Walker.xml", "Hero", "0 0.5 0")));
        WriteAsset("levels/Next.xml", Level(Instance("Walker.xml", "Hero", "0 0.5 0")));
    }

    // Starts the game on the level `name`, or changes the running game to it.
    void PlayLevel(const std::string& name)
    {
        if (!mSystem)
            Start(new GameplayState(name));
        else
        {
            mSystem->mStateManager->ChangeState<GameplayState>(name);
            Step();
        }
    }

    GameplayState& Play() { return *static_cast<GameplayState*>(Top()); }
    TimeRewindManager& Rewind() { return Play().GetRewindManager(); }

    // Live objects made from the archetype.
    // The centre of the line of text hanging from the hint `hint` as the text pass draws it
    // (the pen at the line's top left, the glyphs' advances scaled by the text's size over
    // the font's), in UI space; NaN without that line.
    glm::vec2 HintCentre(const nox::GameObjectHandle& hint) const
    {
        const glm::vec2 none(std::nanf(""));
        const auto* attachments = hint.IsValid() ? hint->FindComponent<nox::AttachmentComponent>() : nullptr;
        if (!attachments)
            return none;
        for (const auto& group : attachments->mGroups)
            for (const nox::AttachedObject* record : group.second)
            {
                const nox::TextComponent* text =
                    record && record->mObj.IsValid() ? record->mObj->FindComponent<nox::TextComponent>() : nullptr;
                if (!text)
                    continue;
                nox::Font font;
                font.Parse(test::ReadText("assets/fonts/" + text->mFont));
                const float g = text->GetTextSize() / font.mSize;
                float width = 0.0f;
                for (const char letter : text->mText)
                    width += font.GetGlyph(static_cast<unsigned char>(letter)).xadvance * g;
                const glm::vec3 pen = record->mObj->mPosition;
                return glm::vec2(pen.x + width * 0.5f, pen.y - font.mLineHeight * g * 0.5f);
            }
        return none;
    }

    size_t CountOf(const std::string& archetype) const
    {
        size_t count = 0;
        for (const auto& entry : mSystem->mObjectManager->mActiveObjects)
            count += entry.second->GetArchetypeName() == archetype;
        return count;
    }

    bool Paused(plat::ChannelHandle channel) const
    {
        bool paused = false;
        mSystem->mSoundManager->GetSystem().GetPaused(channel, &paused);
        return paused;
    }

    // Steps until the state on top is no longer `state`, at most `limit`; the steps taken or -1.
    int StepsUntilChangedFrom(const nox::GameState* state, int limit)
    {
        for (int step = 1; step <= limit; ++step)
        {
            Step();
            if (Top() != state)
                return step;
        }
        return -1;
    }
};
} // namespace

TEST_F(GameplayStateFlowTest, TheGoalSavesTheProgressAtOnceAndTheFadeLeadsIntoTheNextLevel)
{
    // The hero starts inside the goal: the first step completes the level.
    WriteAsset("levels/Start.xml", Level(Instance("Walker.xml", "Hero", "0 0.5 0") + Goal("0 1.5 0", "Next.xml")));
    Start(new GameplayState("Start.xml"));
    GameplayState* start = &Play();
    ASSERT_TRUE(start->IsLeavingLevel());
    ASSERT_NE(nullptr, Named("LevelGoal")) << "the goal names its object";
    // The progress is in the file before the fade has even begun.
    EXPECT_NE(std::string::npos, SaveFileText().find("<LastCompletedLevel>Start.xml</LastCompletedLevel>"))
        << SaveFileText();
    EXPECT_FALSE(mSystem->mUIManager->mInputEnabled);
    EXPECT_FALSE(Rewind().IsRewindAllowed());
    EXPECT_FALSE(start->mCrosshair->mGraphicsComponent->GetVisible());
    nox::GameObject* hero = Named("Hero");
    ASSERT_NE(nullptr, hero);
    EXPECT_FALSE(hero->GetComponent<HeroControlComponent>().HasControl());
    EXPECT_TRUE(hero->mCollisionDetComponent->IsEthereal());
    EXPECT_FALSE(hero->mPhysicsComponent->IsEnabled());

    // A second completion while the fade runs changes nothing.
    start->OnLevelComplete("Elsewhere.xml");
    EXPECT_EQ("Next.xml", start->mNextLevel);
    const glm::quat turned = hero->mOrientation;
    Step();
    EXPECT_NE(turned, hero->mOrientation) << "the hero spins on its way to the goal";

    // The slow fade takes two and a half seconds to become opaque.
    const int steps = StepsUntilChangedFrom(start, 4 * 60);
    EXPECT_NEAR(2.5 * 60.0, steps, 3.0);
    EXPECT_EQ(nox::GameState::kGameplay, Top()->GetStateKind());
    EXPECT_EQ("Next.xml", Top()->GetLevelName());
    EXPECT_TRUE(mSystem->mUIManager->mInputEnabled);
    EXPECT_EQ(std::vector<std::string>(), test::Caught().asserts);
    EXPECT_EQ(std::vector<std::string>(), test::Caught().errorBoxes);
}

// A next level that cannot be loaded (an empty name names no file) is never played: the
// title menu comes instead, after the loader's complaint, and is seen as the goal's own way
// to it shows it (the failed level leaves the fog as it found it).
TEST_F(GameplayStateFlowTest, TheNextLevelIsTheMenuForMenuMainAndAnyOtherNameALevel)
{
    struct Case
    {
        const char* next;
        int kind;
        const char* shown; // the level of the state that comes
        size_t errors;     // the level loader's complaint about a file that is not there
    };
    const Case cases[] = {
        {"MenuMain.xml", nox::GameState::kMainMenu, "MenuMain.xml", 0},
        {"Next.xml", nox::GameState::kGameplay, "Next.xml", 0},
        {"", nox::GameState::kMainMenu, "MenuMain.xml", 1},
    };
    glm::vec2 menuFog(-1.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.next);
        PlayLevel("Field.xml");
        test::Caught().Clear();
        nox::GameState* field = Top();
        Play().OnLevelComplete(c.next);
        ASSERT_GT(StepsUntilChangedFrom(field, 4 * 60), 0);
        // A failed level gives way at its own step; the menu comes in the next one.
        if (!Top())
            Step();
        ASSERT_NE(nullptr, Top());
        EXPECT_EQ(c.kind, Top()->GetStateKind());
        EXPECT_EQ(c.shown, Top()->GetLevelName());
        EXPECT_EQ(test::Boxes(c.errors), test::Caught().errorBoxes.size());
        EXPECT_TRUE(mSystem->mRunning);
        const glm::vec2 fog(mSystem->mGraphicsManager->mFogNear, mSystem->mGraphicsManager->mFogFar);
        if (c.kind != nox::GameState::kMainMenu)
            continue;
        if (menuFog.x < 0.0f)
            menuFog = fog;
        EXPECT_EQ(menuFog, fog);
    }
}

TEST_F(GameplayStateFlowTest, AHeroWithoutBodyColliderOrControllerStillLeavesTheLevel)
{
    WriteAsset("levels/Still.xml", Level(Instance("Statue.xml", "Hero", "0 0 0") + Goal("30 1.5 0", "Next.xml")));
    Start(new GameplayState("Still.xml"));
    nox::GameState* still = Top();
    Play().OnLevelComplete("Next.xml");
    EXPECT_TRUE(Play().IsLeavingLevel());
    EXPECT_GT(StepsUntilChangedFrom(still, 4 * 60), 0);
    EXPECT_EQ("Next.xml", Top()->GetLevelName());
    EXPECT_EQ(std::vector<std::string>(), test::Caught().asserts);
    EXPECT_EQ(std::vector<std::string>(), test::Caught().errorBoxes);
}

// Leaving the level, the game's own hero loops its exit clip at speed 1: the shot in a
// level holding "GobblerRewind", else the fall.
TEST_F(GameplayStateFlowTest, TheLeavingHeroLoopsItsExitClip)
{
    struct Case
    {
        std::string others;
        const char* clip;
    };
    const Case cases[] = {{"", "fall"}, {Instance("Statue.xml", "GobblerRewind", "0 0 -40"), "shoot"}};
    int level = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.clip);
        const std::string name = "Exit" + std::to_string(level++) + ".xml";
        WriteAsset("levels/" + name, Level(Instance("Hero.xml", "Hero", "0 0 0") + c.others));
        PlayLevel(name);
        ASSERT_EQ(name, Top()->GetLevelName());
        Play().OnLevelComplete("Next.xml");
        const nox::AnimationComponent& animation = Named("Hero")->GetComponent<nox::AnimationComponent>();
        EXPECT_EQ(HashString(c.clip), animation.mClipId);
        EXPECT_TRUE(animation.mLoop);
        EXPECT_EQ(1.0f, animation.mSpeed);
        EXPECT_FALSE(Named("Hero")->GetComponent<HeroControlComponent>().HasControl());
    }
}

TEST_F(GameplayStateFlowTest, WithoutItsHeroTheLevelRewindsAfterASecondAndSaysSo)
{
    WriteAsset("levels/Empty.xml", Level(""));
    Start(new GameplayState("Empty.xml"));
    // The start's own update was the first second's first step; a second of steps adds up to
    // 1 s in the 60th or (by the float sum) the 61st.
    int step = 1;
    while (!Rewind().IsRewinding() && step < 70)
    {
        EXPECT_EQ(0u, CountOf("DeathText.xml"));
        Step();
        ++step;
    }
    EXPECT_GE(step, 60);
    EXPECT_LE(step, 61);
    EXPECT_EQ(1u, CountOf("DeathText.xml")) << "shown in the step the rewind starts";
    EXPECT_TRUE(Top()->mUIObjects.Find(Play().mDeathText.GetID()).IsValid());
    const glm::vec2 centre = HintCentre(Play().mDeathText);
    EXPECT_NEAR(0.0f, centre.x, 1.0f) << "its words centred over the crosshair, clear of it";
    EXPECT_NEAR(72.0f, centre.y, 1.0f);
    EXPECT_EQ(1u, test::Count(test::LogFile(), "GameplayState::UpdateDeath | DeathText.xml shows \"Lost in time: hold Q\""))
        << "the log tells what the screen says";
    const auto rewindLines = [] { return test::Count(test::LogFile(), "TimeRewindManager::StartRewind | Rewinding"); };
    const size_t started = rewindLines();
    EXPECT_GE(started, 1u);
    // No respawn, one text: the rewind is started again in every step, the text stays one.
    Step(120);
    EXPECT_TRUE(Rewind().IsRewinding());
    EXPECT_EQ(1u, CountOf("DeathText.xml"));
    EXPECT_EQ(0u, CountOf("ResumeText.xml")) << "no hint over the death text";
    // The log told of the rewind as it started, and not again in every step since.
    EXPECT_EQ(started, rewindLines());
}

TEST_F(GameplayStateFlowTest, TheTextGoesOnceTheRewoundWorldHoldsTheHeroAgain)
{
    Start(new GameplayState("Field.xml"));
    Step(30);
    mSystem->mObjectManager->DestroyObject(mSystem->mObjectManager->FindObjectByName("Hero"));
    Step(61);
    ASSERT_TRUE(Rewind().IsRewinding());
    ASSERT_EQ(1u, CountOf("DeathText.xml"));
    // Q plays the history back to where the hero lived.
    plat::fake::PushKey(NOX_KEY_Q, true);
    for (int step = 0; step < 6 * 60 && !Named("Hero"); ++step)
        Step();
    ASSERT_NE(nullptr, Named("Hero"));
    EXPECT_EQ(1u, CountOf("DeathText.xml"));
    EXPECT_EQ(1u, CountOf("DeathTextLine.xml"));
    const std::string back = "GameplayState::UpdateDeath | Hero is back; DeathText.xml goes";
    EXPECT_EQ(0u, test::Count(test::LogFile(), back));
    Step();
    EXPECT_EQ(0u, CountOf("DeathText.xml"));
    EXPECT_EQ(0u, CountOf("DeathTextLine.xml")) << "its words go with it";
    Step(30);
    EXPECT_EQ(1u, test::Count(test::LogFile(), back)) << "the log tells of the hero's return once";
    plat::fake::PushKey(NOX_KEY_Q, false);
}

TEST_F(GameplayStateFlowTest, FiveIdleSecondsOfRewindingBringTheHintWhichQEOrRunningTimeTakeAway)
{
    struct Case
    {
        const char* name;
        int key; // held to take the hint away; 0: time resumes instead
    };
    const Case cases[] = {{"Q", NOX_KEY_Q}, {"E", NOX_KEY_E}, {"running time", 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlayLevel("Field.xml");
        Step(30);
        Rewind().StartRewind();
        Step(5 * 60 - 2);
        EXPECT_EQ(0u, CountOf("ResumeText.xml"));
        Step(2);
        ASSERT_EQ(1u, CountOf("ResumeText.xml"));
        EXPECT_EQ(glm::vec3(0.0f, 128.0f, 4.0f), Play().mResumeText->mPosition);
        const glm::vec2 centre = HintCentre(Play().mResumeText);
        EXPECT_NEAR(0.0f, centre.x, 1.0f) << "its words centred on the screen";
        EXPECT_NEAR(128.0f, centre.y, 1.0f);
        EXPECT_NE(std::string::npos, test::LogFile().find("GameplayState::UpdateRewound | ResumeText.xml shows \"Hold E "
                                                          "to play forward, move to play on\""));
        if (c.key)
        {
            plat::fake::PushKey(c.key, true);
            Step();
            plat::fake::PushKey(c.key, false);
        }
        else
        {
            plat::fake::PushKey(NOX_KEY_W, true);
            Step(2);
            plat::fake::PushKey(NOX_KEY_W, false);
            ASSERT_FALSE(Rewind().IsRewinding());
        }
        Step();
        EXPECT_EQ(0u, CountOf("ResumeText.xml"));
        EXPECT_EQ(0u, CountOf("ResumeTextLine.xml")) << "its words go with it";
    }
}

// Q in a level that withholds the rewind does nothing at all: a stone falling meanwhile
// ends where it would have without the key, the level's clock is where it would have been,
// and nothing in the level hears of it (a sign named "RewindLockedSign" stays hidden). Once
// the rewind is granted, the same Q turns time back.
TEST_F(GameplayStateFlowTest, QWhileTheRewindIsWithheldChangesNothing)
{
    WriteAsset("objects/Faller.xml",
               "<Object><Type>GAME_GOT_CAN_REWIND</Type><Component Type=\"NOX_CT_PHYSICS\"><Mass>1</Mass>"
               "<CanSleep>0</CanSleep><ForceGen Type=\"NOX_FG_GRAVITY\"><Gravity>0 -10 0</Gravity></ForceGen>"
               "</Component><Component Type=\"NOX_CT_COLLISION\"><Primitive Type=\"NOX_PR_SPHERE\"><Radius>0.5"
               "</Radius></Primitive></Component><Component Type=\"GAME_CT_TIMEREWIND\"/></Object>");
    WriteAsset("objects/LockSign.xml", "<Object><Component Type=\"GAME_CT_TRIGGERUI\"><TriggerUIType>"
                                       "GAME_TRIGGERUI_FULLPERSIST</TriggerUIType></Component></Object>");
    WriteAsset("levels/Locked.xml",
               "<Level><Dependencies><Object>Walker.xml</Object><Object>Faller.xml</Object><Object>LockSign.xml"
               "</Object></Dependencies><TimeRewind><GlobalRewindEnabled>0</GlobalRewindEnabled></TimeRewind>"
               "<Init><Objects>" +
                   Instance("Walker.xml", "Hero", "0 0.5 0") + Instance("Faller.xml", "Stone", "10 50 0") +
                   Instance("LockSign.xml", "RewindLockedSign", "0 0 5") + "</Objects></Init></Level>");
    struct Outcome
    {
        glm::vec3 stone;
        float clock;
        bool rewinding;
        bool signShown;
    };
    // A second of the level, with Q tapped and then held for half a second in its middle
    // when `q`, and with the rewind granted first when `granted`.
    const auto run = [&](bool q, bool granted)
    {
        PlayLevel("Locked.xml");
        if (granted)
            Rewind().SetRewindAllowed(true);
        Step(20);
        if (q)
        {
            plat::fake::PushKey(NOX_KEY_Q, true);
            Step();
            plat::fake::PushKey(NOX_KEY_Q, false);
            Step();
            plat::fake::PushKey(NOX_KEY_Q, true);
        }
        Step(q ? 28 : 30);
        plat::fake::PushKey(NOX_KEY_Q, false);
        Step(10);
        const UITriggerComponent& sign = Named("RewindLockedSign")->GetComponent<UITriggerComponent>();
        return Outcome{Named("Stone")->mPosition, mSystem->mFrameRateController->mLevelClock, Rewind().IsRewinding(),
                       sign.mTarget == UITriggerComponent::kShown || sign.mCurrent == UITriggerComponent::kShown};
    };

    const Outcome without = run(false, false);
    const Outcome withheld = run(true, false);
    EXPECT_LT(without.stone.y, 49.0f) << "the stone fell";
    EXPECT_EQ(without.stone, withheld.stone);
    EXPECT_EQ(without.clock, withheld.clock);
    EXPECT_FALSE(withheld.rewinding);
    EXPECT_FALSE(withheld.signShown);

    const Outcome granted = run(true, true);
    EXPECT_TRUE(granted.rewinding);
    EXPECT_GT(granted.stone.y, without.stone.y) << "time went back";
    EXPECT_FALSE(granted.signShown);
}

TEST_F(GameplayStateFlowTest, EscOrF10OpenTheInGameMenuOverTheFrozenLevelWithItsSoundsPaused)
{
    for (const int key : {NOX_KEY_ESC, NOX_KEY_F10})
    {
        SCOPED_TRACE(key);
        PlayLevel("Field.xml");
        GameplayState* level = &Play();
        const float clock = mSystem->mFrameRateController->mLevelClock;
        Tap(key);
        // The rest of the step ran: the world moved on once more.
        EXPECT_FLOAT_EQ(clock + mSystem->mFrameRateController->mStep, mSystem->mFrameRateController->mLevelClock);
        ASSERT_NE(nullptr, mSystem->mStateManager->mNextState);
        EXPECT_EQ("MenuInGameMain.xml", mSystem->mStateManager->mNextState->GetLevelName());
        Step();
        ASSERT_EQ(2u, mSystem->mStateManager->mStateStack.size());
        ASSERT_FALSE(level->GetGameSoundManager()->GetInstances().empty()) << "the wind at least";
        for (const auto& sound : level->GetGameSoundManager()->GetInstances())
            EXPECT_TRUE(Paused(sound.second->mChannel)) << sound.second->mName << " pauses under the menu";
        // Frozen below the page.
        const float frozen = mSystem->mFrameRateController->mLevelClock;
        Step(10);
        EXPECT_FLOAT_EQ(frozen, mSystem->mFrameRateController->mLevelClock);
        Tap(key);
        Step();
        ASSERT_EQ(1u, mSystem->mStateManager->mStateStack.size());
        for (const auto& sound : level->GetGameSoundManager()->GetInstances())
            EXPECT_FALSE(Paused(sound.second->mChannel)) << sound.second->mName;
    }
}

// Esc while the rewind plays the level back or forwards, or while E fast-forwards it: under
// the menu time stands still, whatever key is still down. The picture behind the menu
// neither swirls on nor keeps its tint: the swirl dies away, and a rewound world turns grey
// as it does when time stands still in a rewind; the menu's steps run at their own pace.
// Closed again, the level goes on as the key still down says.
TEST_F(GameplayStateFlowTest, PausedWhileTimeMovesTheLevelStandsStillUnderTheMenu)
{
    struct Case
    {
        const char* what;
        int back;  // held for two seconds of rewinding first (0: no rewind)
        int key;   // held when Esc goes down and while the menu is up
        bool grey; // the picture loses its colour under the menu
    };
    const Case cases[] = {{"played back", 0, NOX_KEY_Q, true},
                          {"played forwards", NOX_KEY_Q, NOX_KEY_E, true},
                          {"fast-forwarded", 0, NOX_KEY_E, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PlayLevel("Field.xml");
        GameplayState* level = &Play();
        ASSERT_NE(nullptr, level->GetPostPro());
        Step(240);
        if (c.back)
        {
            plat::fake::PushKey(c.back, true);
            Step(120);
            plat::fake::PushKey(c.back, false);
            Step();
            ASSERT_TRUE(Rewind().IsRewinding());
        }
        plat::fake::PushKey(c.key, true);
        Step(30);
        ASSERT_NE(0.0f, Rewind().GetAppliedSpeed()) << "time moves when Esc goes down";
        ASSERT_EQ(c.key == NOX_KEY_Q || c.back, Rewind().IsRewinding());
        Tap(NOX_KEY_ESC);
        Step();
        ASSERT_EQ(2u, mSystem->mStateManager->mStateStack.size());

        const TimeRewindManager& rewind = level->GetRewindManager();
        const GamePostPro& picture = *level->GetPostPro();
        EXPECT_EQ(0.0f, rewind.GetAppliedSpeed());
        EXPECT_EQ(1.0f, mSystem->mFrameRateController->mTimeScale);
        ASSERT_NO_FATAL_FAILURE(test::ExpectPictureSettles(
            picture, [&] { Step(); }, c.grey ? 0.1f : 1.0f, "under the menu"));
        Tap(NOX_KEY_ESC);
        Step(2);
        ASSERT_EQ(1u, mSystem->mStateManager->mStateStack.size());
        EXPECT_NE(0.0f, rewind.GetAppliedSpeed());
        plat::fake::PushKey(c.key, false);
        Step();
    }
}

// While the hero lies dead a click of the left button (which resumes time for a step) or a
// press held over Esc and let go under the menu leaves the menu's buttons as they were:
// pointed at, one click on Restart level plays its click sound once and restarts the level.
TEST_F(GameplayStateFlowTest, AfterAClickWhileDeadOneClickOnRestartLevelRestarts)
{
    struct Case
    {
        const char* what;
        bool heldOverEsc; // the press goes down while dead and comes up under the menu
    };
    const Case cases[] = {{"a click while dead", false}, {"a press while dead let go under the menu", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PlayLevel("Field.xml");
        Step(30);
        mSystem->mObjectManager->DestroyObject(mSystem->mObjectManager->FindObjectByName("Hero"));
        Step(61);
        ASSERT_TRUE(Rewind().IsRewinding());
        Press();
        Step();
        if (!c.heldOverEsc)
        {
            Release();
            Step();
        }
        Step();
        EXPECT_TRUE(Rewind().IsRewinding()) << "time stands still for the dead hero";

        Tap(NOX_KEY_ESC);
        // The page lets the pointer go at the start of the step after the one it opens in.
        Step(2);
        ASSERT_EQ(2u, mSystem->mStateManager->mStateStack.size());
        if (c.heldOverEsc)
        {
            Release();
            Step();
        }
        const size_t clicks = SoundsPlayed("UIClick.xml");
        const size_t restarts = test::Count(test::LogFile(), "GameStateManager::Restart");
        MoveOnto(Named("Restart"));
        Step(2);
        Click();
        Step();
        EXPECT_EQ(clicks + 1, SoundsPlayed("UIClick.xml")) << "the click is heard";
        EXPECT_EQ(restarts + 1, test::Count(test::LogFile(), "GameStateManager::Restart"));
        EXPECT_EQ(1u, mSystem->mStateManager->mStateStack.size()) << "the menu is gone";
        EXPECT_NE(nullptr, Named("Hero")) << "the level starts again";
    }
}

TEST_F(GameplayStateFlowTest, TheBarsSlideInUnderACinematicAndOutAgainWithTheCrosshair)
{
    Start(new GameplayState("Field.xml"));
    GameplayState& level = Play();
    ASSERT_TRUE(level.mBarTop.IsValid());
    ASSERT_TRUE(level.mBarBottom.IsValid());
    const glm::vec3 topRest = level.mBarTop->mPosition;
    const glm::vec3 bottomRest = level.mBarBottom->mPosition;
    EXPECT_TRUE(level.mCrosshair->mGraphicsComponent->GetVisible());

    mSystem->mCameraManager->SetCinematicCamera(true);
    Step(15);
    EXPECT_NEAR(topRest.y - 55.0f, level.mBarTop->mPosition.y, 0.5f) << "half-way in after a quarter second";
    EXPECT_NEAR(bottomRest.y + 55.0f, level.mBarBottom->mPosition.y, 0.5f);
    EXPECT_FALSE(level.mCrosshair->mGraphicsComponent->GetVisible());
    Step(30);
    EXPECT_NEAR(topRest.y - 110.0f, level.mBarTop->mPosition.y, 0.01f) << "in, and no further";

    mSystem->mCameraManager->SetCinematicCamera(false);
    Step(30);
    EXPECT_NEAR(topRest.y, level.mBarTop->mPosition.y, 0.01f);
    EXPECT_NEAR(bottomRest.y, level.mBarBottom->mPosition.y, 0.01f);
    EXPECT_TRUE(level.mCrosshair->mGraphicsComponent->GetVisible());
}

TEST_F(GameplayStateFlowTest, ARestartWithoutLoadBringsTheHeadsUpAndTheMusicBackAndKeepsTheSky)
{
    WriteAsset("levels/Music.xml", Level(Instance("Walker.xml", "Hero", "0 0.5 0"),
                                         "<BGM>BGM_LayerBase.xml</BGM><Skyboxes><Skybox/><Skybox/></Skyboxes>"));
    Start(new GameplayState("Music.xml"));
    GameplayState& level = Play();
    const u32 crosshair = level.mCrosshair.GetID();
    ASSERT_EQ(1u, level.mBGMs.size());
    EXPECT_NE(0u, level.mBGMs[0].mChannel);
    Step(20);
    const size_t loads = test::Count(test::LogFile(), "GameState::Load | Loading Level");

    mSystem->mStateManager->Restart();
    Step();
    EXPECT_EQ(&level, Top()) << "the same state";
    EXPECT_EQ(loads, test::Count(test::LogFile(), "GameState::Load | Loading Level")) << "no new Load";
    EXPECT_TRUE(level.mCrosshair.IsValid());
    EXPECT_NE(crosshair, level.mCrosshair.GetID()) << "fresh heads-up objects";
    EXPECT_EQ(1u, CountOf("UICrosshair.xml"));
    EXPECT_EQ(1u, CountOf("FadeIn.xml"));
    ASSERT_EQ(1u, level.mBGMs.size()) << "the music list stays for the restart and for saving";
    EXPECT_NE(0u, level.mBGMs[0].mChannel);
    EXPECT_EQ(2u, mSystem->mGraphicsManager->mSkyboxes.size());
    EXPECT_EQ(std::vector<std::string>(), test::Caught().errorBoxes);
}

TEST_F(GameplayStateFlowTest, SkyboxesAndMusicAreWrittenBackAsTheyWereRead)
{
    const std::string skies = "<Skyboxes><Skybox/><Skybox><Mesh>Sphere.NOXModel</Mesh><Material>White.xml</Material>"
                              "<Scale>5 6 7</Scale><Multiplier>2.5</Multiplier>"
                              "<InitialAxisAngleRotation>0 1 0 90</InitialAxisAngleRotation>"
                              "<AxisAngleRotation>1 0 0 0.5</AxisAngleRotation><Color>255 128 0 64</Color>"
                              "<BlendMode>NOX_BM_NORMAL</BlendMode><Unknown>1</Unknown></Skybox><Other/></Skyboxes>";
    WriteAsset("levels/Sky.xml",
               Level(Instance("Walker.xml", "Hero", "0 0.5 0"), "<BGM>A.xml</BGM>" + skies + "<BGM>B.xml</BGM>"));
    WriteAsset("levels/Bare.xml", Level(Instance("Walker.xml", "Hero", "0 0.5 0")));
    Start(new GameplayState("Sky.xml"));
    const std::vector<SkyboxDescription> read = Play().mSkyboxDescriptions;
    ASSERT_EQ(2u, read.size());
    // A bare "Skybox": the sky dome with clouds, scale 100, turning at 0.015 degrees a second.
    EXPECT_EQ("SkyDome.NOXModel", read[0].mMesh);
    EXPECT_EQ("SkyboxClouds.xml", read[0].mMaterial);
    EXPECT_EQ(glm::vec3(100.0f), read[0].mScale);
    EXPECT_FLOAT_EQ(0.015f, read[0].mRotationSpeed);
    EXPECT_EQ(NOX_BM_ADD, read[0].mBlendMode);
    EXPECT_NEAR(0.7071068f, read[1].mInitialOrientation.y, 1e-6f);
    EXPECT_NEAR(0.7071068f, read[1].mInitialOrientation.w, 1e-6f);
    EXPECT_EQ(2u, mSystem->mGraphicsManager->mSkyboxes.size());

    tinyxml2::XMLDocument document;
    ASSERT_EQ(tinyxml2::XML_SUCCESS, document.Parse("<Level><BGM>Old.xml</BGM><Skyboxes/><Skyboxes/></Level>"));
    Play().SaveLevelElements(document, *document.RootElement());
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    WriteAsset("levels/Again.xml", std::string(printer.CStr()));
    mSystem->mStateManager->ChangeState<GameplayState>("Again.xml");
    Step();
    const std::vector<SkyboxDescription> again = Play().mSkyboxDescriptions;
    ASSERT_EQ(read.size(), again.size());
    for (size_t i = 0; i < read.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(read[i].mMesh, again[i].mMesh);
        EXPECT_EQ(read[i].mMaterial, again[i].mMaterial);
        EXPECT_EQ(read[i].mScale, again[i].mScale);
        EXPECT_EQ(read[i].mMultiplier, again[i].mMultiplier);
        EXPECT_EQ(read[i].mInitialAxis, again[i].mInitialAxis);
        EXPECT_EQ(read[i].mInitialAngle, again[i].mInitialAngle);
        EXPECT_EQ(read[i].mRotationAxis, again[i].mRotationAxis);
        EXPECT_EQ(read[i].mRotationSpeed, again[i].mRotationSpeed);
        EXPECT_EQ(read[i].mColor, again[i].mColor);
        EXPECT_EQ(read[i].mBlendMode, again[i].mBlendMode);
    }
    ASSERT_EQ(2u, Play().mBGMs.size());
    EXPECT_EQ("A.xml", Play().mBGMs[0].mName);
    EXPECT_EQ("B.xml", Play().mBGMs[1].mName);

    // A level without skies writes an empty list and shows none.
    mSystem->mStateManager->ChangeState<GameplayState>("Bare.xml");
    Step();
    EXPECT_TRUE(mSystem->mGraphicsManager->mSkyboxes.empty());
    tinyxml2::XMLDocument bare;
    ASSERT_EQ(tinyxml2::XML_SUCCESS, bare.Parse("<Level/>"));
    Play().SaveLevelElements(bare, *bare.RootElement());
    const tinyxml2::XMLElement* list = bare.RootElement()->FirstChildElement("Skyboxes");
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(nullptr, list->FirstChildElement());
    EXPECT_EQ(nullptr, bare.RootElement()->FirstChildElement("BGM"));
}

TEST_F(GameplayStateFlowTest, TileFilesAreReadOnlyWhereLevelsAreMade)
{
    // The shipping build draws the tiles from the meshes generated from them.
    WriteAsset("levels/Tiled.xml",
               Level(Instance("Walker.xml", "Hero", "0 0.5 0"), "<HexTile>level0.NOXTile</HexTile>"));
    Start(new GameplayState("Tiled.xml"));
    EXPECT_EQ(NOX_EDITOR != 0, mSystem->mTileManager->GetTileCount() > 0);
}

TEST_F(GameplayStateFlowTest, TheLevelsFogAndAmbientLightGoWithIt)
{
    WriteAsset("levels/Misty.xml", Level(Instance("Walker.xml", "Hero", "0 0.5 0"),
                                         "<FogColor>90 10 20 255</FogColor><GlobalAmbient>1 2 3 4</GlobalAmbient>"));
    Start(new GameplayState("Field.xml"));
    const nox::Color fogBefore = mSystem->mGraphicsManager->mFogColor;
    const nox::Color ambientBefore = mSystem->mGraphicsManager->mGlobalAmbient;
    mSystem->mStateManager->ChangeState<GameplayState>("Misty.xml");
    Step();
    EXPECT_EQ((nox::Color{90, 10, 20, 255}), mSystem->mGraphicsManager->mFogColor);
    EXPECT_EQ((nox::Color{1, 2, 3, 4}), mSystem->mGraphicsManager->mGlobalAmbient);
    Play().OnLevelComplete("MenuMain.xml");
    ASSERT_GT(StepsUntilChangedFrom(Top(), 4 * 60), 0);
    EXPECT_EQ(fogBefore, mSystem->mGraphicsManager->mFogColor);
    EXPECT_EQ(ambientBefore, mSystem->mGraphicsManager->mGlobalAmbient);
}

// 0 rewrites the running level's dependency list from what the game has loaded; the file as
// it was, with the order and comments of its own list, is kept beside it as a backup first,
// and nothing is written where no backup can be kept or the file cannot be replaced.
TEST_F(GameplayStateFlowTest, ZeroKeepsTheLevelFileAsABackupBeforeRewritingItsDependencies)
{
#if !NOX_EDITOR
    GTEST_SKIP() << "the debug keys are the editor-enabled build's";
#else
    namespace fs = std::filesystem;
    const std::string file = "assets/levels/Listed.xml";
    WriteAsset("levels/Listed.xml", "<Level>\n    <!--Kept for the designer: the statue first.-->\n"
                                    "    <Dependencies>\n        <Object>Statue.xml</Object>\n"
                                    "        <Object>Walker.xml</Object>\n    </Dependencies>\n"
                                    "    <Init>\n        <Objects>\n" +
                                        Instance("Walker.xml", "Hero", "0 0.5 0") +
                                        "</Objects>\n    </Init>\n</Level>\n");
    tinyxml2::XMLDocument original;
    const std::string before = test::ReadText(file);
    ASSERT_EQ(tinyxml2::XML_SUCCESS, original.Parse(before.c_str()));
    tinyxml2::XMLPrinter printed;
    original.Print(&printed);
    PlayLevel("Listed.xml");
    test::Caught().Clear();

    Tap(NOX_KEY_0);
    Step();
    EXPECT_EQ(std::vector<std::string>{"Dependencies saved\n"}, test::Caught().errorBoxes);
    EXPECT_EQ(printed.CStr(), test::ReadText(file + ".bak0")) << "the file as it was";
    tinyxml2::XMLDocument saved;
    const std::string after = test::ReadText(file);
    ASSERT_EQ(tinyxml2::XML_SUCCESS, saved.Parse(after.c_str()));
    const tinyxml2::XMLElement* list = saved.RootElement()->FirstChildElement("Dependencies");
    ASSERT_NE(nullptr, list);
    ASSERT_NE(nullptr, list->FirstChild()->ToComment());
    EXPECT_STREQ("TEXTURES", list->FirstChild()->Value()) << "the list the game has loaded";
    Tap(NOX_KEY_0);
    Step();
    EXPECT_EQ(after, test::ReadText(file + ".bak1")) << "one backup a press";

    // A folder that takes no new file: no backup, so no rewrite.
    test::Caught().Clear();
    {
        const test::FileModesBind modes;
        fs::permissions("assets/levels", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        Tap(NOX_KEY_0);
        Step();
        fs::permissions("assets/levels", fs::perms::owner_write, fs::perm_options::add);
    }
    ASSERT_EQ(2u, test::Caught().errorBoxes.size());
    EXPECT_EQ(0u, test::Caught().errorBoxes[0].find(
                      "LevelLoader::BackupFile | Failed to save assets/levels/Listed.xml.bak2: "))
        << test::Caught().errorBoxes[0];
    EXPECT_EQ("LevelLoader::SaveDependencies | No backup of assets\\levels\\Listed.xml could be kept; nothing was "
              "saved\n",
              test::Caught().errorBoxes[1]);
    EXPECT_EQ(after, test::ReadText(file));
    EXPECT_FALSE(fs::exists(file + ".bak2"));

    // A file that cannot be replaced (a folder has taken its place): the write fails, says
    // why, and is not reported as saved.
    test::Caught().Clear();
    fs::remove(file);
    fs::create_directories(file + "/inside");
    Tap(NOX_KEY_0);
    Step();
    ASSERT_EQ(1u, test::Caught().errorBoxes.size());
    EXPECT_EQ(0u, test::Caught().errorBoxes[0].find(
                      "LevelLoader::SaveDependencies | Failed to save assets\\levels\\Listed.xml: "))
        << test::Caught().errorBoxes[0];
    EXPECT_TRUE(fs::is_directory(file + "/inside"));
#endif
}
