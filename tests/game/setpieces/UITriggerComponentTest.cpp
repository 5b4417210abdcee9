// A text plate fades in and out on trigger messages by its type: toggled, shown for a
// while, or kept shown while triggers keep coming; zero fade times finish at once. The log
// names the plate as it starts to show.
#include "game/setpieces/UITriggerComponent.h"

#include "ai/TriggerRegionMessage.h"
#include "core/HashString.h"
#include "core/MemoryPool.h"
#include "graphics/GraphicsComponent.h"
#include "support/SetPieceTestWorld.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

namespace
{
class UITriggerTest : public settest::SetPieceTest
{
protected:
    // An initialised plate of `type` with the given times (seconds).
    UITriggerComponent& Plate(int type, float fadeIn, float fadeOut, float triggerDelay, float closeDelay)
    {
        mPlate = Make("Plate.xml");
        UITriggerComponent& plate = mPlate->GetComponent<UITriggerComponent>();
        plate.mTriggerUIType = static_cast<u8>(type);
        plate.mFadeInTime = fadeIn;
        plate.mFadeOutTime = fadeOut;
        plate.mTriggerDelay = triggerDelay;
        plate.mCloseDelay = closeDelay;
        mPlate->mGraphicsComponent->SetVisible(false); // as the archetype loads it
        plate.Init();
        return plate;
    }

    // As a firing trigger region delivers it.
    void Trigger()
    {
        nox::TriggerRegionMessage message("Hall", 1, 0, "Hero", 0, "Plate", 0);
        mPlate->SendMessage(message);
    }

    int Alpha() const { return mPlate->mGraphicsComponent->GetColor().a; }

    nox::GameObjectHandle mPlate;
};
} // namespace

TEST_F(UITriggerTest, AToggleWaitsOneStepFadesInOverItsTimeAndTogglesBack)
{
    UITriggerComponent& plate = Plate(GAME_TRIGGERUI_TOGGLE, 1.0f, 0.5f, 0.0f, 0.25f);
    EXPECT_EQ(1, mPlate->mGraphicsComponent->GetVisible()) << "made visible";
    EXPECT_EQ(0, Alpha());
    Trigger();
    Step();
    EXPECT_EQ(0, Alpha()) << "the first update only uses up the delay";
    Step();
    EXPECT_EQ(4, Alpha());
    Step();
    EXPECT_EQ(8, Alpha());
    // A second trigger while fading in only restarts the delay.
    Trigger();
    Step();
    EXPECT_EQ(8, Alpha());
    Step(58);
    EXPECT_LT(Alpha(), 255);
    Step(2);
    EXPECT_EQ(255, Alpha());
    EXPECT_EQ(UITriggerComponent::kShown, plate.mCurrent);
    Step(30);
    EXPECT_EQ(255, Alpha()) << "a toggle stays shown";

    Trigger();
    Step(15);
    EXPECT_EQ(255, Alpha()) << "the close delay";
    Step(2);
    EXPECT_LT(Alpha(), 255);
    Step(30);
    EXPECT_EQ(0, Alpha());
    EXPECT_EQ(UITriggerComponent::kHidden, plate.mCurrent);
}

TEST_F(UITriggerTest, ATimeLimitShowsFirstAndThenHidesAfterItsCloseDelay)
{
    UITriggerComponent& plate = Plate(GAME_TRIGGERUI_TIMELIMIT, 0.0f, 1.0f, 0.0f, 2.0f);
    EXPECT_EQ(0, mPlate->mGraphicsComponent->GetVisible()) << "keeps its loaded visibility";
    Trigger();
    Step(2);
    EXPECT_EQ(255, Alpha()) << "no fade-in time: shown in the first fading step";
    Step();
    EXPECT_EQ(250, Alpha()) << "one fade-out step before the close delay";
    Trigger(); // ignored: not hidden
    Step(110);
    EXPECT_EQ(250, Alpha());
    EXPECT_EQ(UITriggerComponent::kHidden, plate.mTarget);
    // Two seconds of close delay, then the remaining 59 steps of the fade.
    int steps = 0;
    while (plate.mCurrent != UITriggerComponent::kHidden && steps < 200)
    {
        Step();
        ++steps;
    }
    EXPECT_EQ(0, Alpha());
    EXPECT_GE(steps, 10 + 59 - 1);
    EXPECT_LE(steps, 10 + 59 + 2);
}

TEST_F(UITriggerTest, FullPersistStaysWhileTriggersComeAndResumesAFadeOut)
{
    UITriggerComponent& plate = Plate(GAME_TRIGGERUI_FULLPERSIST, 1.0f, 2.0f, 5.0f, 0.5f);
    for (int i = 0; i < 150; ++i)
    {
        Trigger();
        Step();
    }
    EXPECT_GE(Alpha(), 250) << "no trigger delay for this type";
    Step(31);
    EXPECT_LT(Alpha(), 255);
    EXPECT_GT(Alpha(), 240);
    Step(59);
    // Half-way through the two-second fade-out.
    EXPECT_NEAR(127, Alpha(), 3);
    Trigger();
    Step();
    EXPECT_NEAR(131, Alpha(), 3) << "the fade-in goes on from there";
    EXPECT_EQ(UITriggerComponent::kHidden, plate.mCurrent);
}

TEST_F(UITriggerTest, ZeroFadeTimesFinishAtOnceForEveryType)
{
    // The alpha after each of the four updates that follow one trigger.
    const struct
    {
        int type;
        int alphas[4];
    } cases[] = {
        {GAME_TRIGGERUI_TOGGLE, {0, 255, 255, 255}},
        {GAME_TRIGGERUI_TIMELIMIT, {0, 255, 0, 0}},
        {GAME_TRIGGERUI_FULLPERSIST, {255, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        UITriggerComponent& plate = Plate(c.type, 0.0f, 0.0f, 0.0f, 0.0f);
        Trigger();
        for (int expected : c.alphas)
        {
            Step();
            EXPECT_EQ(expected, Alpha());
        }
        if (c.type == GAME_TRIGGERUI_TOGGLE)
        {
            Trigger();
            Step();
            EXPECT_EQ(0, Alpha()) << "toggled off in one step";
        }
        EXPECT_EQ(UITriggerComponent::kHidden, plate.mCurrent);
        Objects().DestroyObject(mPlate);
        Step();
    }

    // A full-persist plate shown with no fade-out time counts as fully shown when the next
    // trigger turns it back towards shown.
    UITriggerComponent& plate = Plate(GAME_TRIGGERUI_FULLPERSIST, 1.0f, 0.0f, 0.0f, 0.0f);
    plate.mTarget = UITriggerComponent::kShown;
    plate.mCurrent = UITriggerComponent::kShown;
    plate.mFadeTimer = 0.0f;
    Trigger();
    EXPECT_EQ(1.0f, plate.mFadeTimer);
    Step();
    EXPECT_EQ(255, Alpha());
}

// A region sends its message every step the hero stands in it: the log names the sign once
// as it starts to show, by its object's name, and again only once it has hidden.
TEST_F(UITriggerTest, TheLogNamesTheSignOnceEachTimeItStartsToShow)
{
    Plate(GAME_TRIGGERUI_FULLPERSIST, 0.25f, 0.25f, 0.0f, 0.25f);
    mPlate->SetName("RewindLockedSign");
    const std::string line = "UITriggerComponent::OnTriggerRegionMessage | \"RewindLockedSign\" fades in\n";
    const size_t logged = test::LogFile().size();
    for (int step = 0; step < 60; ++step)
    {
        Trigger();
        Step();
    }
    ASSERT_EQ(255, Alpha());
    EXPECT_EQ(1u, test::Count(test::LogFile().substr(logged), line)) << test::LogFile().substr(logged);
    Step(60);
    ASSERT_EQ(0, Alpha());
    Trigger();
    EXPECT_EQ(2u, test::Count(test::LogFile().substr(logged), line)) << "shown again once hidden";
}

TEST_F(UITriggerTest, SettingsRecordAndCopyFollowTheirTables)
{
    UITriggerComponent reader;
    reader.ParseXMLElement("TriggerName", "Gate west", nullptr);
    reader.ParseXMLElement("TriggerUIType", "GAME_TRIGGERUI_FULLPERSIST", nullptr);
    reader.ParseXMLElement("StartAlpha", "300", nullptr);
    reader.ParseXMLElement("FadeInTime", "1.5", nullptr);
    reader.ParseXMLElement("SomeTagWithChildren", "", nullptr);
    EXPECT_EQ("Gate", reader.mTriggerName);
    EXPECT_EQ(HashString("Gate"), reader.mTriggerHash);
    EXPECT_EQ(GAME_TRIGGERUI_FULLPERSIST, reader.mTriggerUIType);
    EXPECT_EQ(300 & 0xFF, reader.mStartAlpha);
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
    reader.ParseXMLElement("FadeTime", "2", nullptr);
    EXPECT_EQ(static_cast<int>(test::Boxes(1u)),
              test::BoxesContaining("UITriggerComponent::ParseXMLElement| Invalid data"));
    EXPECT_EQ(1.5f, reader.mFadeInTime);

    UITriggerComponent& plate = Plate(GAME_TRIGGERUI_TOGGLE, 1.0f, 1.0f, 0.0f, 0.0f);
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* element = document.NewElement("Component");
    EXPECT_FALSE(plate.SaveXML(element, &document, mPlate->mMaster));
    EXPECT_STREQ("1", element->FirstChildElement("FadeInTime")->GetText());
    EXPECT_EQ(nullptr, element->FirstChildElement("TriggerName")) << "as the archetype";
    EXPECT_EQ(nullptr, element->FirstChildElement("TriggerUIType")) << "as the archetype";
    tinyxml2::XMLElement* own = document.NewElement("Component");
    UITriggerComponent* archetype = mPlate->mMaster->FindComponent<UITriggerComponent>();
    EXPECT_TRUE(archetype->SaveXML(own, &document, mPlate->mMaster));
    EXPECT_STREQ("Hall", own->FirstChildElement("TriggerName")->GetText());
    EXPECT_STREQ("GAME_TRIGGERUI_TOGGLE", own->FirstChildElement("TriggerUIType")->GetText());
    EXPECT_STREQ("0", own->FirstChildElement("EndAlpha")->GetText());

    // The record brings back the timers and the situation; a copy takes none of them.
    Trigger();
    Step(10);
    const UITriggerComponent* master = mPlate->mMaster->FindComponent<UITriggerComponent>();
    nox::MemoryPool pool(256);
    plate.SaveState(&pool, master, true);
    const float fade = plate.mFadeTimer;
    plate.Init();
    pool.mReadPos = pool.mBegin;
    plate.LoadState(&pool, master);
    EXPECT_EQ(fade, plate.mFadeTimer);
    EXPECT_EQ(UITriggerComponent::kShown, plate.mTarget);
    UITriggerComponent copy;
    copy.CopyFrom(&plate);
    EXPECT_EQ(0.0f, copy.mFadeTimer);
    EXPECT_EQ(UITriggerComponent::kHidden, copy.mTarget);
    EXPECT_EQ(1.0f, copy.mFadeInTime);
}
