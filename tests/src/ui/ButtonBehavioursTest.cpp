// The button base with its bindings, and the engine's behaviours step by step: growing,
// sliding, colour easing, grabbing and highlighting, their settings and their clones.
#include "core/KeyInput.h"
#include "core/Logger.h"
#include "graphics/GraphicsComponent.h"
#include "support/UITestWorld.h"
#include "ui/BaseButton.h"
#include "ui/ColorButtons.h"
#include "ui/HighlightButtonOnHover.h"
#include "ui/ScalingButton.h"
#include "ui/SlidingButton.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <string>
#include <vector>

namespace
{
// Tests call Start() to bring the engine up, build panels from XML and then drive the behaviours.
// Hover and Idle call a behaviour directly, one call standing for one step of 1/60 s, so a Time of
// 0.2 takes 12 calls; the on-update and grab tests run whole engine steps with Step instead.
class ButtonBehavioursTest : public uitest::UIWorld
{
protected:
    void RegisterGame() override
    {
        // The game's start-up adds the highlight behaviour.
        nox::AddFactory(
            new nox::Factory<nox::BaseButton, nox::HighlightButtonOnHover>(NOX_BUTTON_HIGHLIGHT_ON_HOVER, 8),
            mSystem->mUIManager->mButtonFactories);
    }

    // An instance of a panel (scale 100 x 50, colour `color`) whose UI component holds the
    // behaviours of `buttons` (AddButton elements), at the origin.
    nox::GameObject* Panel(const std::string& buttons, const char* color = "10 20 30 40")
    {
        // Both arguments go into the XML unescaped, so they must be well-formed on their own. The
        // box's half size of 0.5 is in units of the object's scale: the panel reaches 50 either
        // side in x and 25 in y.
        const std::string xml = std::string(R"(<Object><Scale>100 50 1</Scale>
          <Component Type="NOX_CT_GRAPHICS"><Color>)") +
                                color + R"(</Color></Component>
          <Component Type="NOX_CT_COLLISION"><Primitive Type="NOX_PR_BOX"><HalfSize>0.5 0.5 0.5</HalfSize></Primitive>
          </Component>
          <Component Type="NOX_CT_UI">)" +
                                buttons + "</Component></Object>";
        const std::string name = "Panel" + std::to_string(mPanels++) + ".xml";
        DefineArchetype(name, xml.c_str());
        return Make(name, glm::vec3(0.0f, 0.0f, 10.0f));
    }

    // Null when the behaviour at that index is of another type. The index follows the order of the
    // AddButton elements.
    template <class T> static T* Button(nox::GameObject* object, std::size_t index = 0)
    {
        return dynamic_cast<T*>(UI(object)->mButtons.at(index));
    }

    static void Hover(nox::BaseButton* button, int steps)
    {
        for (int i = 0; i < steps; ++i)
            button->OnHover(glm::vec3(0.0f));
    }
    static void Idle(nox::BaseButton* button, int steps)
    {
        for (int i = 0; i < steps; ++i)
            button->OnIdle();
    }
    static nox::Color ColorOf(const nox::GameObject* object) { return object->mGraphicsComponent->mColor; }
    static glm::vec4 Channels(const nox::Color& c) { return glm::vec4(c.r, c.g, c.b, c.a); }

    // Numbers the archetype names, so that two panels of one test do not share one; googletest
    // builds a new fixture per test, so it restarts at 0.
    int mPanels = 0;
};

// Width and height come from accumulated float time and get a tolerance; depth is compared
// exactly. Callers expect depth 0 once a scaling behaviour has run, though the archetype's is 1,
// because the behaviour writes the whole scale with z at 0.
void ExpectScale(const glm::vec3& expected, const nox::GameObject* object)
{
    EXPECT_NEAR(expected.x, object->mScale.x, 1e-3f);
    EXPECT_NEAR(expected.y, object->mScale.y, 1e-3f);
    EXPECT_EQ(expected.z, object->mScale.z);
}
} // namespace

// 0.2 s is 12 steps. Six hovers are half of it, a factor of 1 + 0.2 * 0.5 = 1.1, so 100 x 50
// becomes 110 x 55; growth is linear, and twelve reach 120 x 60.
TEST_F(ButtonBehavioursTest, ScalingGrowsToItsTargetFactorOverItsTimeAndRunsBack)
{
    Start();
    nox::GameObject* panel =
        Panel("<AddButton>NOX_BUTTON_SCALE_ON_HOVER<Time>0.2</Time><TargetScale>1.2 1.2</TargetScale></AddButton>");
    auto* scaling = Button<nox::ScalingButton>(panel);
    ASSERT_NE(nullptr, scaling);

    Idle(scaling, 1);
    ExpectScale(glm::vec3(100.0f, 50.0f, 0.0f), panel);
    Hover(scaling, 6);
    ExpectScale(glm::vec3(110.0f, 55.0f, 0.0f), panel);
    Hover(scaling, 6);
    ExpectScale(glm::vec3(120.0f, 60.0f, 0.0f), panel);
    // Time stops at the full duration. Had these five hovers been counted, the twelve idle steps
    // below would end with five steps of growth left.
    Hover(scaling, 5);
    ExpectScale(glm::vec3(120.0f, 60.0f, 0.0f), panel);
    Idle(scaling, 11);
    EXPECT_GT(panel->mScale.x, 100.0f);
    Idle(scaling, 1);
    ExpectScale(glm::vec3(100.0f, 50.0f, 0.0f), panel);
}

TEST_F(ButtonBehavioursTest, AMissingTimeIsOneSecondAndNoTimeJumpsToTheEnd)
{
    Start();
    struct Case
    {
        const char* time;
        int hoversToTarget;
    };
    // A Time of 0 or less has no duration: the first hover reaches the target and the
    // first idle step the start.
    const Case cases[] = {{"", 60}, {"<Time>0</Time>", 1}, {"<Time>-2</Time>", 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.time);
        nox::GameObject* panel = Panel(std::string("<AddButton>NOX_BUTTON_SCALE_ON_HOVER") + c.time +
                                       "<TargetScale>2 3</TargetScale></AddButton>"
                                       "<AddButton>NOX_BUTTON_SLIDE_ON_HOVER" +
                                       c.time + "<MovingVector>10 20 0</MovingVector></AddButton>");
        nox::BaseButton* scaling = UI(panel)->mButtons[0];
        nox::BaseButton* sliding = UI(panel)->mButtons[1];
        Hover(scaling, c.hoversToTarget - 1);
        Hover(sliding, c.hoversToTarget - 1);
        // A single-step case has made no hover yet and has nothing to show here. With 60 steps, 59
        // hovers give 100 + 100 * 59 / 60, about 198.3.
        if (c.hoversToTarget > 1)
        {
            EXPECT_LT(panel->mScale.x, 200.0f);
        }
        Hover(scaling, 1);
        Hover(sliding, 1);
        ExpectScale(glm::vec3(200.0f, 150.0f, 0.0f), panel);
        EXPECT_NEAR(10.0f, panel->mPosition.x, 1e-3f);
        EXPECT_NEAR(20.0f, panel->mPosition.y, 1e-3f);
        Idle(scaling, c.hoversToTarget);
        Idle(sliding, c.hoversToTarget);
        ExpectScale(glm::vec3(100.0f, 50.0f, 0.0f), panel);
        EXPECT_NEAR(0.0f, panel->mPosition.x, 1e-3f);
        EXPECT_NEAR(10.0f, panel->mPosition.z, 1e-3f);
    }
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(ButtonBehavioursTest, ColourPassesItsMidColourAtHalfTimeAndReturnsAlongTheSamePath)
{
    Start();
    nox::GameObject* panel = Panel("<AddButton>NOX_BUTTON_COLOR_ON_HOVER<Time>0.5</Time>"
                                   "<MidColor>110 120 130 140</MidColor><EndColor>210 220 230 240</EndColor>"
                                   "</AddButton>");
    nox::BaseButton* color = UI(panel)->mButtons[0];
    // 0.5 s is 30 steps. Entry i is the colour after i + 1 hovers, so index 14 is half time and 29
    // the end.
    std::vector<glm::vec4> forward;
    for (int i = 0; i < 30; ++i)
    {
        Hover(color, 1);
        forward.push_back(Channels(ColorOf(panel)));
    }
    // Each half eases out: its first steps move most.
    EXPECT_GT(forward[0].r - 10.0f, forward[14].r - forward[13].r);
    // Mid and end colours rise by 10 per channel, which gives the expected value as base + 10 * c.
    // Half time is allowed one unit of rounding; the end must be exact.
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_NEAR(110.0f + 10.0f * c, forward[14][c], 1.0f) << "half time, channel " << c;
        EXPECT_EQ(210.0f + 10.0f * c, forward[29][c]) << "full time, channel " << c;
    }
    Hover(color, 5);
    EXPECT_EQ(forward[29], Channels(ColorOf(panel)));

    // Back: the colours of the way there, in reverse.
    for (int i = 28; i >= 0; --i)
    {
        // The first idle step goes from 30 elapsed steps to 29, which is forward[28]; the last of
        // the loop leaves one step elapsed, forward[0].
        Idle(color, 1);
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(forward[i][c], Channels(ColorOf(panel))[c], 1.0f) << "step " << i;
    }
    Idle(color, 2);
    EXPECT_EQ(glm::vec4(10, 20, 30, 40), Channels(ColorOf(panel)));
}

TEST_F(ButtonBehavioursTest, ColourOnUpdateRunsWhetherHoveredOrNotAndStaysAtItsEnd)
{
    Start();
    nox::GameObject* panel = Panel("<AddButton>NOX_BUTTON_COLOR_ON_UPDATE<Time>0.5</Time>"
                                   "<MidColor>0 0 0 100</MidColor><EndColor>0 0 0 255</EndColor></AddButton>",
                                   "0 0 0 0");
    // 29 of the 30 steps of 0.5 s, so the alpha is just short of its end. The five that follow
    // pass the end by four and must leave it at 255.
    for (int i = 0; i < 29; ++i)
        Step();
    EXPECT_LT(ColorOf(panel).a, 255);
    Step(5);
    EXPECT_EQ(255, ColorOf(panel).a);
}

TEST_F(ButtonBehavioursTest, AGrabbedColourKeepsAdvancingOffTheObjectUntilReleased)
{
    Start();
    nox::GameObject* panel = Panel("<AddButton>NOX_BUTTON_COLOR_ON_GRAB<Key>NOX_INPUT_MOUSE_1</Key><Time>1</Time>"
                                   "<MidColor>110 20 30 40</MidColor><EndColor>210 20 30 40</EndColor></AddButton>");
    auto* grab = Button<nox::ColorButtonOnGrab>(panel);
    MoveOnto(panel);
    Step(3);
    // Read back instead of computed as 3/60, because the step in which the cursor arrives is an
    // enter and not a hover.
    const float hovered = grab->mElapsed;
    EXPECT_GT(hovered, 0.0f);

    Press();
    Step();
    EXPECT_TRUE(grab->mGrabbed);
    // Far outside the panel's reach of 50 by 25: from here the grab alone keeps the time running.
    MoveTo(400.0f, 300.0f);
    Step(10);
    EXPECT_TRUE(grab->mGrabbed);
    // Eleven steps: the one with the press and the ten off the panel. The total stays far below
    // the 1 s duration, so the end cannot hide a missing step.
    EXPECT_NEAR(hovered + 11.0f / 60.0f, grab->mElapsed, 1e-4f);
    const int heldRed = ColorOf(panel).r;

    Release();
    Step();
    EXPECT_FALSE(grab->mGrabbed);
    Step(3);
    EXPECT_LT(ColorOf(panel).r, heldRed);

    // A press that began elsewhere does not grab when the cursor comes onto the object.
    Press();
    Step();
    MoveOnto(panel);
    // Two steps let the cursor's arrival pass before the time is noted; from then on it must
    // neither rise nor fall while the button is held.
    Step(2);
    const float pressedElsewhere = grab->mElapsed;
    Step(3);
    EXPECT_FALSE(grab->mGrabbed);
    EXPECT_EQ(pressedElsewhere, grab->mElapsed);
}

// 0.5 s is 30 steps, so 15 hovers give 51 + (255 - 51) * 0.5 = 153. The 20 after them go past the
// end and stop at 255.
TEST_F(ButtonBehavioursTest, HighlightRaisesTheOpacityFromItsBaseToFull)
{
    Start();
    nox::GameObject* panel = Panel("<AddButton>NOX_BUTTON_HIGHLIGHT_ON_HOVER<Time>0.5</Time></AddButton>"
                                   "<AddButton>NOX_BUTTON_HIGHLIGHT_ON_HOVER<Time>0</Time></AddButton>",
                                   "200 200 200 51");
    nox::BaseButton* timed = UI(panel)->mButtons[0];
    // Both behaviours write the same alpha, so the timed one is run back to the base before this
    // one is used.
    nox::BaseButton* instant = UI(panel)->mButtons[1];
    Hover(timed, 15);
    EXPECT_NEAR(153, ColorOf(panel).a, 1);
    Hover(timed, 20);
    EXPECT_EQ(255, ColorOf(panel).a);
    Idle(timed, 40);
    EXPECT_NEAR(51, ColorOf(panel).a, 1);
    EXPECT_EQ(200, ColorOf(panel).r);

    Hover(instant, 1);
    EXPECT_EQ(255, ColorOf(panel).a);
    Idle(instant, 1);
    EXPECT_NEAR(51, ColorOf(panel).a, 1);
}

// Hovered half way, a panel that grows, slides, changes colour and lights up is put back by
// its component's Rest as it stood at Init, the depth of its scale included; the hover then
// takes its animations on from where they stood.
TEST_F(ButtonBehavioursTest, RestPutsBackEverythingTheBehavioursAnimate)
{
    Start();
    nox::GameObject* panel = Panel("<AddButton>NOX_BUTTON_SCALE_ON_HOVER<Time>0.2</Time><TargetScale>1.2 "
                                   "1.2</TargetScale></AddButton>"
                                   "<AddButton>NOX_BUTTON_SLIDE_ON_HOVER<Time>0.2</Time><MovingVector>10 20 "
                                   "0</MovingVector></AddButton>"
                                   "<AddButton>NOX_BUTTON_COLOR_ON_HOVER<Time>0.2</Time><MidColor>100 100 100 "
                                   "100</MidColor><EndColor>200 200 200 200</EndColor></AddButton>"
                                   "<AddButton>NOX_BUTTON_HIGHLIGHT_ON_HOVER<Time>0.2</Time></AddButton>");
    ASSERT_EQ(4u, UI(panel)->mButtons.size());
    const glm::vec3 position = panel->mPosition;
    // Six of 12 steps, half time for all four. Colour and highlight both write the panel's colour,
    // so the check on it below looks at red, which the highlight leaves alone.
    for (nox::BaseButton* button : UI(panel)->mButtons)
        Hover(button, 6);
    ExpectScale(glm::vec3(110.0f, 55.0f, 0.0f), panel);
    ASSERT_NE(position, panel->mPosition);
    ASSERT_NE(10, ColorOf(panel).r);

    UI(panel)->Rest();
    ExpectScale(glm::vec3(100.0f, 50.0f, 1.0f), panel);
    EXPECT_EQ(position, panel->mPosition);
    EXPECT_EQ(glm::vec4(10.0f, 20.0f, 30.0f, 40.0f), Channels(ColorOf(panel)));

    for (nox::BaseButton* button : UI(panel)->mButtons)
        Hover(button, 1);
    // Seven of 12 steps: 1 + 0.2 * 7 / 12 = 1.11667. Had Rest set the elapsed time back as well,
    // the width would be 101.667.
    ExpectScale(glm::vec3(111.6667f, 55.8333f, 0.0f), panel);
}

TEST_F(ButtonBehavioursTest, KeysBindKeysOrMouseButtonsAndTheFirstKeyStays)
{
    Start();
    struct Case
    {
        const char* keys;
        int kind; // -1: no binding
        int code;
        const char* error; // the log line's start, or null for none
    };
    const char* const unknown = "StringToEnum::GetValue | Unable to find requested enum for NOX_KEY_NOPE\n";
    // SPACE gives no binding and no log line, while NOX_KEY_NOPE is logged and still leaves a
    // keyboard binding with code 0. In the last case the second key is refused with a log line and
    // the first stays.
    const Case cases[] = {
        {"<Key>NOX_KEY_A</Key>", NOX_KEY_INPUT_KEYBOARD, 'A', nullptr},
        {"<Key>NOX_INPUT_MOUSE_2</Key>", NOX_KEY_INPUT_MOUSE, 1, nullptr},
        {"<Key>SPACE</Key>", -1, 0, nullptr},
        {"<Key>NOX_KEY_NOPE</Key>", NOX_KEY_INPUT_KEYBOARD, 0, unknown},
        {"<Key>NOX_KEY_SPACE</Key><Key>NOX_INPUT_MOUSE_1</Key>", NOX_KEY_INPUT_KEYBOARD, ' ',
         "Duplicate input key detected\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.keys);
        MarkLog();
        nox::GameObject* panel = Panel(std::string("<AddButton>NOX_BUTTON_SCALE_ON_HOVER") + c.keys + "</AddButton>");
        const nox::KeyInput* input = UI(panel)->mButtons[0]->mInput;
        EXPECT_EQ(c.error ? 1u : 0u, Logged(c.error ? c.error : "StringToEnum::GetValue"));
        if (c.kind < 0)
        {
            EXPECT_EQ(nullptr, input);
            continue;
        }
        ASSERT_NE(nullptr, input);
        EXPECT_EQ(c.kind, input->GetKind());
        EXPECT_EQ(c.code, input->GetCode());
    }
}

TEST_F(ButtonBehavioursTest, UnknownSettingsAreReportedWithTheirFamilysText)
{
    Start();
    // Type name and expected log line. The colour and highlight behaviours report in the same
    // words as the sliding one.
    const char* const cases[][2] = {
        {"NOX_BUTTON_SCALE_ON_HOVER", "Invalid ScalingButton button parameter: Speed\n"},
        {"NOX_BUTTON_SLIDE_ON_HOVER", "Invalid Sliding button parameter: Speed\n"},
        {"NOX_BUTTON_COLOR_ON_GRAB", "Invalid Sliding button parameter: Speed\n"},
        {"NOX_BUTTON_HIGHLIGHT_ON_HOVER", "Invalid Sliding button parameter: Speed\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c[0]);
        MarkLog();
        Panel(std::string("<AddButton>") + c[0] + "<Speed>3</Speed></AddButton>");
        EXPECT_EQ(1u, Logged(c[1]));
        // The line checked above contains this text too, so a count of one means nothing else
        // complained.
        EXPECT_EQ(1u, Logged("parameter: "));
    }
}

TEST_F(ButtonBehavioursTest, SavingWritesTheKeyThenTheSettingsAsTheReaderTakesThem)
{
    Start();
    nox::GameObject* panel = Panel("<AddButton>NOX_BUTTON_SCALE_ON_HOVER<TargetScale>1.5 1.25</TargetScale>"
                                   "<Key>NOX_KEY_SPACE</Key><Time>0.25</Time></AddButton>"
                                   "<AddButton>NOX_BUTTON_COLOR_ON_HOVER<MidColor>1 2.5 3 4</MidColor></AddButton>");
    // The order is fixed, whatever the order read: key, time, then the behaviour's own settings.
    // The second button has no key and writes none; its missing time and end colour come out as
    // their defaults, 1 and 0 0 0 0. The 2.5 survives, so the setting is not rounded to whole
    // channels.
    const char* const expected[] = {
        "<Button><Key>NOX_KEY_SPACE</Key><Time>0.25</Time><TargetScale>1.5 1.25</TargetScale></Button>",
        "<Button><Time>1</Time><MidColor>1 2.5 3 4</MidColor><EndColor>0 0 0 0</EndColor></Button>",
    };
    for (std::size_t i = 0; i < 2; ++i)
    {
        tinyxml2::XMLDocument document;
        tinyxml2::XMLElement* element = document.NewElement("Button");
        document.InsertEndChild(element);
        UI(panel)->mButtons[i]->Save(element, &document);
        tinyxml2::XMLPrinter printer(nullptr, true);
        document.Print(&printer);
        EXPECT_EQ(expected[i], std::string(printer.CStr()));
    }
}

TEST_F(ButtonBehavioursTest, AClonedBehaviourTakesBindingAndSettingsButStartsAfresh)
{
    Start();
    nox::GameObject* first = Panel("<AddButton>NOX_BUTTON_SCALE_ON_HOVER<Key>NOX_INPUT_MOUSE_3</Key><Time>0.5</Time>"
                                   "<TargetScale>2 2</TargetScale></AddButton>");
    auto* source = Button<nox::ScalingButton>(first);
    // Gives the source elapsed time, so that the clone's 0 below means something.
    Hover(source, 10);

    nox::GameObject* second = Panel("");
    // A size unlike the first panel's, so that a start scale of 40 x 20 can have come from the new
    // owner alone.
    second->SetScale(glm::vec3(40.0f, 20.0f, 1.0f));
    nox::BaseButton* clone = UI(second)->AddButton(NOX_BUTTON_SCALE_ON_HOVER);
    // Brings the binding and the settings over. The owner has to be set before Init, which takes
    // the start scale from it.
    clone->CopyInput(source);
    clone->mOwner = nox::GameObjectHandle(second->GetID(), second);
    clone->Init();
    auto* scaling = dynamic_cast<nox::ScalingButton*>(clone);
    ASSERT_NE(nullptr, scaling->mInput);
    EXPECT_NE(source->mInput, scaling->mInput);
    EXPECT_EQ(NOX_KEY_INPUT_MOUSE, scaling->mInput->GetKind());
    EXPECT_EQ(NOX_INPUT_MOUSE_3, scaling->mInput->GetCode());
    EXPECT_EQ(0.5f, scaling->mTime);
    EXPECT_EQ(glm::vec2(2.0f, 2.0f), scaling->mTargetScale);
    EXPECT_EQ(0.0f, scaling->mElapsed);
    EXPECT_EQ(glm::vec2(40.0f, 20.0f), scaling->mStartScale);

    // A behaviour that has a binding already keeps it.
    clone->CopyInput(source);
    EXPECT_EQ(std::vector<std::string>{"!mInput"}, test::Caught().asserts);
}
