// The pick through UI space and the UI component's hover machine, run by the whole engine
// on the scripted platform: which object is hovered, which call each behaviour gets in
// each step, which sounds play; reading, cloning and writing the component.
#include "ui/UIComponent.h"

#include "core/FileLimits.h"
#include "core/KeyInput.h"
#include "core/StringToEnum.h"
#include "core/XMLHelpers.h"
#include "support/UITestWorld.h"
#include "ui/BaseButton.h"
#include "ui/ColorButtons.h"
#include "ui/ScalingButton.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <string>
#include <vector>

namespace
{
// The enum entry, the factory and the constructor below have to agree on this value, or
// TEST_BUTTON_PROBE would not lead to a probe.
constexpr int kProbeType = 40;

// Every hover call and update of every probe, in order.
std::vector<std::string>& Calls()
{
    // Outlives the single test, so RegisterGame empties it, and tests clear it again once their
    // first steps are done.
    static std::vector<std::string> calls;
    return calls;
}

// A behaviour that records its calls as "<call> <tag>"; its one setting is its tag.
class ProbeButton : public nox::BaseButton
{
public:
    ProbeButton() : nox::BaseButton(kProbeType) {}
    void OnHover(const glm::vec3&) override { Log("hover"); }
    void OnEnter(const glm::vec3&) override { Log("enter"); }
    void OnLeave(const glm::vec3&) override { Log("leave"); }
    void OnIdle() override { Log("idle"); }
    void ParseXMLElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement*) override
    {
        if (name == "Tag")
            mTag = text;
    }
    void SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document) override
    {
        nox::AppendXMLTextElement(element, document, "Tag", mTag);
    }
    // The cast is unchecked: the source has to be a probe too.
    void CopyFrom(const nox::BaseButton* source) override { mTag = static_cast<const ProbeButton*>(source)->mTag; }
    void Init() override {}
    void Update() override {}
    void Log(const char* call) { Calls().push_back(std::string(call) + " " + mTag); }

    // Public, so that a test can rename one instance; clones start with the archetype's tag.
    std::string mTag;
};

// A scale of 100 and a half size of 0.5 make the panel cover -50 to 50 in x and y. The key binds
// the probe to the first mouse button, which the click sound depends on.
const char* const kPanel = R"(<Object>
  <Scale>100 100 1</Scale>
  <Component Type="NOX_CT_GRAPHICS"/>
  <Component Type="NOX_CT_COLLISION">
    <Resolve>0</Resolve>
    <Ethereal>1</Ethereal>
    <Primitive Type="NOX_PR_BOX"><HalfSize>0.5 0.5 0.5</HalfSize></Primitive>
  </Component>
  <Component Type="NOX_CT_UI">
    <SoundEnter>Enter.xml</SoundEnter>
    <SoundOnClick>Click.xml</SoundOnClick>
    <AddButton>TEST_BUTTON_PROBE<Key>NOX_INPUT_MOUSE_1</Key><Tag>a</Tag></AddButton>
  </Component>
</Object>)";

// Makes the probe known to the engine, so that it can be named in XML like a built-in behaviour.
// Tests move the cursor, run a step and then compare Calls() or the sounds played; several begin
// with a step off the panel and a clear, which gives a known starting state.
class UIComponentTest : public uitest::UIWorld
{
protected:
    void RegisterGame() override
    {
        // The first string has no value of its own; the enumerator after it goes with the one
        // entry of values, and the null ends the list.
        static const char* const names[] = {"TEST_BUTTON_TYPE", "TEST_BUTTON_PROBE", nullptr};
        static const s32 values[] = {kProbeType};
        mSystem->mStringToEnum->AddEnum(names, values);
        nox::AddFactory(new nox::Factory<nox::BaseButton, ProbeButton>(kProbeType, 16),
                        mSystem->mUIManager->mButtonFactories);
        Calls().clear();
    }

    // One step with the cursor on or off the panel at the origin.
    void StepWith(bool onPanel)
    {
        MoveTo(onPanel ? 0.0f : 300.0f, 0.0f);
        Step();
    }
};
} // namespace

// The rows are consecutive steps and cannot be reordered: the flag before is the one the previous
// row left. A step off the panel sets it to off for the first row.
TEST_F(UIComponentTest, EachPairOfHoveredFlagsGivesItsCallAndSound)
{
    Start();
    DefineArchetype("Panel.xml", kPanel);
    nox::GameObject* panel = Make("Panel.xml", glm::vec3(0.0f, 0.0f, 10.0f));
    ASSERT_NE(nullptr, panel);
    StepWith(false);
    Calls().clear();

    struct Case
    {
        bool on;
        int press; // 1 press, -1 release, 0 nothing
        const char* call;
        // Sounds added by this step, not totals; the counts taken before the step are the base.
        int enterSounds;
        int clickSounds;
    };
    // before/now: off/off idle; off/on enter with its sound; on/on hover, the click sound
    // only in the step the binding goes down; on/off leave.
    const Case cases[] = {
        {false, 0, "idle a", 0, 0},  {true, 0, "enter a", 1, 0}, {true, 0, "hover a", 0, 0},
        {true, 1, "hover a", 0, 1},  {true, 0, "hover a", 0, 0}, {true, -1, "hover a", 0, 0},
        {false, 0, "leave a", 0, 0}, {false, 0, "idle a", 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        const std::size_t enters = SoundsPlayed("Enter.xml");
        const std::size_t clicks = SoundsPlayed("Click.xml");
        // Queued before the step, so that the engine sees the button change in the same step as
        // the cursor.
        if (c.press)
            plat::fake::PushMouseButton(0, c.press > 0);
        Calls().clear();
        StepWith(c.on);
        // Comparing the whole list shows that a step makes exactly one call.
        EXPECT_EQ(std::vector<std::string>{c.call}, Calls());
        EXPECT_EQ(enters + c.enterSounds, SoundsPlayed("Enter.xml"));
        EXPECT_EQ(clicks + c.clickSounds, SoundsPlayed("Click.xml"));
    }
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(UIComponentTest, APressInTheStepOfEnteringIsNoClick)
{
    Start();
    DefineArchetype("Panel.xml", kPanel);
    Make("Panel.xml", glm::vec3(0.0f, 0.0f, 10.0f));
    StepWith(false);
    Calls().clear();

    // The pointer arrives and the button goes down in one pump.
    MoveTo(0.0f, 0.0f);
    Press();
    Step();
    // The button is still down, but it did not go down in this step, so the hover brings no click
    // sound either.
    StepWith(true);
    EXPECT_EQ((std::vector<std::string>{"enter a", "hover a"}), Calls());
    EXPECT_EQ(1u, SoundsPlayed("Enter.xml"));
    EXPECT_EQ(0u, SoundsPlayed("Click.xml"));
}

TEST_F(UIComponentTest, NothingIsPickedWhileInputIsOffOrTheWindowInactive)
{
    struct Case
    {
        const char* name;
        bool deactivateWindow;
    };
    for (const Case c : {Case{"input off", false}, Case{"window inactive", true}})
    {
        SCOPED_TRACE(c.name);
        Start();
        DefineArchetype("Panel.xml", kPanel);
        Make("Panel.xml", glm::vec3(0.0f, 0.0f, 10.0f));
        // Enter, then hover, so the panel is hovered when input goes.
        StepWith(true);
        StepWith(true);
        Calls().clear();

        if (c.deactivateWindow)
            plat::fake::PushActivate(false);
        else
            mSystem->mUIManager->mInputEnabled = false;
        // The cursor stays on the panel, yet the panel is left as if it had moved away: one leave,
        // then idle. Once input is back, the panel is entered afresh.
        StepWith(true);
        StepWith(true);
        StepWith(true);
        EXPECT_EQ((std::vector<std::string>{"leave a", "idle a", "idle a"}), Calls());

        Calls().clear();
        if (c.deactivateWindow)
            plat::fake::PushActivate(true);
        else
            mSystem->mUIManager->mInputEnabled = true;
        StepWith(true);
        EXPECT_EQ((std::vector<std::string>{"enter a"}), Calls());
        // Ends the world of this case and sets up the next, which Start() at the top of the loop
        // brings up. The last SetUp is matched by googletest's own TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(UIComponentTest, OfTwoOverlappingObjectsOnlyTheNearerAlongTheRayIsHovered)
{
    Start();
    DefineArchetype("Panel.xml", kPanel);
    nox::GameObject* back = Make("Panel.xml", glm::vec3(0.0f, 0.0f, 10.0f));
    // Covers -30 to 70 in x, so at x = 0 it overlaps the back panel's -50 to 50.
    nox::GameObject* front = Make("Panel.xml", glm::vec3(20.0f, 0.0f, 5.0f));
    // Both clones carry the archetype's tag; separate names tell their calls apart.
    static_cast<ProbeButton*>(UI(back)->mButtons[0])->mTag = "back";
    static_cast<ProbeButton*>(UI(front)->mButtons[0])->mTag = "front";
    StepWith(false);
    Calls().clear();

    // Both cover x = 0; the one at z 5 is met first from z = -100.
    StepWith(true);
    // The back panel's call comes first, yet it is already an idle: the pick is settled before the
    // behaviours are called.
    EXPECT_EQ((std::vector<std::string>{"idle back", "enter front"}), Calls());
    // The ray meets the box's near face, half a unit in front of its centre at z 5.
    EXPECT_LT(UI(front)->mHitPoint.z, 5.0f);
}

TEST_F(UIComponentTest, AHitObjectWithoutAUIComponentMarksNothing)
{
    Start();
    DefineArchetype("Plate.xml", R"(<Object><Scale>100 100 1</Scale>
      <Component Type="NOX_CT_COLLISION"><Primitive Type="NOX_PR_BOX"><HalfSize>0.5 0.5 0.5</HalfSize></Primitive>
      </Component></Object>)");
    nox::GameObject* plate = Make("Plate.xml", glm::vec3(0.0f, 0.0f, 10.0f));
    // Without a UI component the plate is put into the list by hand, so that the pick can hit it.
    Top()->mUIObjects.Add(nox::GameObjectHandle(plate->GetID(), plate));
    StepWith(true);
    // The caught condition is the literal false: the hit is reported, and the engine carries on
    // without a hover.
    EXPECT_EQ(std::vector<std::string>{"false"}, test::Caught().asserts);
    // The next step picks again.
    StepWith(true);
    EXPECT_EQ(2u, test::Caught().asserts.size());
}

TEST_F(UIComponentTest, ClickSoundsPlayOncePerBoundBehaviourAndNeverWithoutASound)
{
    Start();
    // Two probes share the mouse button and one has no binding, so one press must give two click
    // sounds, not three.
    DefineArchetype("Pair.xml", R"(<Object><Scale>100 100 1</Scale>
      <Component Type="NOX_CT_COLLISION"><Primitive Type="NOX_PR_BOX"><HalfSize>0.5 0.5 0.5</HalfSize></Primitive>
      </Component>
      <Component Type="NOX_CT_UI">
        <SoundOnClick>Click.xml</SoundOnClick>
        <AddButton>TEST_BUTTON_PROBE<Key>NOX_INPUT_MOUSE_1</Key><Tag>bound</Tag></AddButton>
        <AddButton>TEST_BUTTON_PROBE<Key>NOX_INPUT_MOUSE_1</Key><Tag>bound too</Tag></AddButton>
        <AddButton>TEST_BUTTON_PROBE<Tag>unbound</Tag></AddButton>
      </Component></Object>)");
    DefineArchetype("Silent.xml", R"(<Object><Scale>100 100 1</Scale>
      <Component Type="NOX_CT_COLLISION"><Primitive Type="NOX_PR_BOX"><HalfSize>0.5 0.5 0.5</HalfSize></Primitive>
      </Component>
      <Component Type="NOX_CT_UI"><AddButton>TEST_BUTTON_PROBE<Key>NOX_INPUT_MOUSE_1</Key><Tag>s</Tag></AddButton>
      </Component></Object>)");
    Make("Pair.xml", glm::vec3(0.0f, 0.0f, 10.0f));
    Make("Silent.xml", glm::vec3(400.0f, 0.0f, 10.0f));

    // Enter, then hover: a press in the entering step would not count as a click.
    StepWith(true);
    StepWith(true);
    Press();
    StepWith(true);
    EXPECT_EQ(2u, SoundsPlayed("Click.xml"));

    // The release makes the next press a fresh one; two steps then turn the arrival on the silent
    // panel into a hover.
    Release();
    StepWith(true);
    MoveTo(400.0f, 0.0f);
    Step(2);
    Calls().clear();
    Press();
    Step();
    EXPECT_EQ(2u, SoundsPlayed("Click.xml"));
    // The silent panel did get its hover in the step of the press, so the unchanged count comes
    // from the missing sound and not from a missed target.
    EXPECT_EQ(1u, std::count(Calls().begin(), Calls().end(), "hover s"));
}

TEST_F(UIComponentTest, ReadingSkipsTypesWithoutABehaviourAndFallsBackOnUnknownNames)
{
    Start();
    // The engine alone registers no highlight behaviour (the game adds it).
    nox::GameObject* master = DefineArchetype("Odd.xml", R"(<Object><Component Type="NOX_CT_UI">
        <AddButton>NOX_BUTTON_HIGHLIGHT_ON_HOVER<Time>2</Time><Key>NOX_KEY_A</Key></AddButton>
        <AddButton>NO_SUCH_BUTTON<Time>0.5</Time></AddButton>
        <Whatever>1</Whatever>
      </Component></Object>)");
    const nox::UIComponent* ui = UI(master);
    ASSERT_NE(nullptr, ui);
    // The highlight element leaves nothing behind. The unknown name falls back to the scaling
    // behaviour, which then reads the 0.5 as its own time.
    ASSERT_EQ(1u, ui->mButtons.size());
    EXPECT_EQ(NOX_BUTTON_SCALE_ON_HOVER, ui->mButtons[0]->mType);
    EXPECT_EQ(0.5f, static_cast<const nox::ScalingButton*>(ui->mButtons[0])->mTime);
    // Both conditions come from the highlight element: no factory in the list, then no button. The
    // unknown name gives the log line instead, and the unknown element no assertion.
    EXPECT_EQ((std::vector<std::string>{"cur != factoryList.end()", "button"}), test::Caught().asserts);
    EXPECT_EQ(1u, Logged("StringToEnum::GetValue | Unable to find requested enum for NO_SUCH_BUTTON\n"));
}

TEST_F(UIComponentTest, BehavioursPastTheBoundAreIgnoredWithOneLine)
{
    Start();
    std::string buttons;
    // Fills the component exactly to its bound; these are the behaviours that must remain.
    for (std::size_t i = 0; i < nox::limits::kMaxButtonBehaviours; ++i)
        buttons += "<AddButton>NOX_BUTTON_SCALE_ON_HOVER<Time>0.1</Time></AddButton>";
    // Past the bound an element is not read at all: no behaviour, no assertion.
    for (int i = 0; i < 20; ++i)
        buttons += "<AddButton>NOX_CT_NUM</AddButton>";
    const std::string xml = "<Object><Component Type=\"NOX_CT_UI\">" + buttons + "</Component></Object>";
    const nox::UIComponent* ui = UI(DefineArchetype("Crowded.xml", xml.c_str()));
    ASSERT_NE(nullptr, ui);
    EXPECT_EQ(nox::limits::kMaxButtonBehaviours, ui->mButtons.size());
    EXPECT_EQ(1u, Logged("has more than 64 button behaviours; the rest are ignored\n"));
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(UIComponentTest, ClonesGetTheMastersBehavioursInOrderEachWithItsOwnBinding)
{
    Start();
    DefineArchetype("Two.xml", R"(<Object><Component Type="NOX_CT_UI">
        <SoundEnter>Enter.xml</SoundEnter><FlushType>NOX_UI_FLUSH_LEFT</FlushType>
        <AddButton>NOX_BUTTON_COLOR_ON_GRAB<Key>NOX_INPUT_MOUSE_2</Key><Time>3</Time></AddButton>
        <AddButton>NOX_BUTTON_SCALE_ON_HOVER<Key>NOX_KEY_SPACE</Key><TargetScale>2 3</TargetScale></AddButton>
      </Component></Object>)");
    nox::GameObject* master = mSystem->mObjectManager->LoadObject("Two.xml", false);
    nox::GameObject* copy = Make("Two.xml", glm::vec3(0.0f));
    const nox::UIComponent* from = UI(master);
    const nox::UIComponent* to = UI(copy);
    ASSERT_EQ(2u, to->mButtons.size());
    for (std::size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(from->mButtons[i]->mType, to->mButtons[i]->mType);
        ASSERT_NE(nullptr, to->mButtons[i]->mInput);
        // Equal in kind and code, but a separate object for the clone.
        EXPECT_NE(from->mButtons[i]->mInput, to->mButtons[i]->mInput);
        EXPECT_EQ(from->mButtons[i]->mInput->GetKind(), to->mButtons[i]->mInput->GetKind());
        EXPECT_EQ(from->mButtons[i]->mInput->GetCode(), to->mButtons[i]->mInput->GetCode());
        // The owner is the clone: a behaviour still pointing at the archetype would animate the
        // wrong object.
        EXPECT_EQ(copy->GetID(), to->mButtons[i]->mOwner.mID);
    }
    EXPECT_EQ(NOX_INPUT_MOUSE_2, to->mButtons[0]->mInput->GetCode());
    EXPECT_EQ(3.0f, static_cast<const nox::ColorButtonOnGrab*>(to->mButtons[0])->mTime);
    EXPECT_EQ(glm::vec2(2.0f, 3.0f), static_cast<const nox::ScalingButton*>(to->mButtons[1])->mTargetScale);
    EXPECT_EQ("Enter.xml", to->mSoundEnter);
    EXPECT_EQ(NOX_UI_FLUSH_LEFT, to->mFlushType);
}

TEST_F(UIComponentTest, SavedArchetypesAndInstancesReadBackWithEachBehaviourOnce)
{
    Start();
    nox::GameObject* master = DefineArchetype("Saved.xml", R"(<Object><Component Type="NOX_CT_UI">
        <SoundOnClick>Click.xml</SoundOnClick>
        <AddButton>NOX_BUTTON_SCALE_ON_HOVER<Key>NOX_INPUT_MOUSE_1</Key><Time>0.25</Time>
          <TargetScale>1.5 1.25</TargetScale></AddButton>
      </Component></Object>)");
    nox::GameObject* instance = Make("Saved.xml", glm::vec3(0.0f));
    tinyxml2::XMLDocument source;
    source.Parse(R"(<Component><SoundOnClick>Other.xml</SoundOnClick>
        <AddButton>NOX_BUTTON_COLOR_ON_HOVER<Time>2</Time><MidColor>1 2 3 4</MidColor>
          <EndColor>5 6 7 8</EndColor></AddButton></Component>)");
    // Loading over a clone adds to what it has: the archetype's scaling stays first and the colour
    // behaviour follows, while the sound is replaced.
    UI(instance)->Load(source.FirstChildElement()->FirstChildElement());
    ASSERT_EQ(2u, UI(instance)->mButtons.size());

    // Writes a component element and reads it back into `into` as the loader would.
    auto roundTrip = [&](nox::GameObject* object, nox::UIComponent& into)
    {
        tinyxml2::XMLDocument document;
        tinyxml2::XMLElement* element = document.NewElement("Component");
        document.InsertEndChild(element);
        // The archetype is the measure of what is written: for itself the full settings and true,
        // for an instance the additions and false.
        const bool keep = UI(object)->SaveXML(element, &document, master);
        tinyxml2::XMLPrinter printer;
        document.Print(&printer);
        tinyxml2::XMLDocument again;
        again.Parse(printer.CStr());
        // When nothing was written there is no first child, and Load is not called.
        if (const tinyxml2::XMLElement* first = again.FirstChildElement()->FirstChildElement())
            into.Load(first);
        return keep;
    };

    // Starts empty, so whatever it holds afterwards came through the XML.
    nox::UIComponent archetypeCopy;
    EXPECT_TRUE(roundTrip(master, archetypeCopy));
    ASSERT_EQ(1u, archetypeCopy.mButtons.size());
    EXPECT_EQ("Click.xml", archetypeCopy.mSoundOnClick);
    const auto* scaling = static_cast<const nox::ScalingButton*>(archetypeCopy.mButtons[0]);
    EXPECT_EQ(0.25f, scaling->mTime);
    EXPECT_EQ(glm::vec2(1.5f, 1.25f), scaling->mTargetScale);
    ASSERT_NE(nullptr, scaling->mInput);
    EXPECT_EQ(NOX_INPUT_MOUSE_1, scaling->mInput->GetCode());

    // An instance writes only what it adds: a reload clones the archetype's and appends.
    nox::UIComponent instanceCopy;
    // Stands for the clone the loader makes first. Had the instance written the archetype's
    // behaviour too, the scaling would be there twice and the size 3.
    instanceCopy.CopyFrom(UI(master));
    EXPECT_FALSE(roundTrip(instance, instanceCopy));
    ASSERT_EQ(2u, instanceCopy.mButtons.size());
    EXPECT_EQ(NOX_BUTTON_SCALE_ON_HOVER, instanceCopy.mButtons[0]->mType);
    EXPECT_EQ(NOX_BUTTON_COLOR_ON_HOVER, instanceCopy.mButtons[1]->mType);
    EXPECT_EQ(glm::vec4(5, 6, 7, 8), static_cast<const nox::ColorButton*>(instanceCopy.mButtons[1])->mEndColor);
    // The instance's sound wins over the Click.xml copied from the archetype.
    EXPECT_EQ("Other.xml", instanceCopy.mSoundOnClick);
    EXPECT_TRUE(test::Caught().asserts.empty());

    // An archetype without a UI component: nothing written.
    nox::GameObject* plain = DefineArchetype("Plain.xml", "<Object/>");
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* element = document.NewElement("Component");
    document.InsertEndChild(element);
    // The element stays empty even though the instance has two behaviours to write.
    EXPECT_FALSE(UI(instance)->SaveXML(element, &document, plain));
    EXPECT_EQ(nullptr, element->FirstChild());
}
