// The bars' model through the Tw* calls, on the scripted back end.
#include "platform/bars/BarModel.h"

#include "platform/Events.h"
#include "platform/TweakBars.h"
#include "platform/fake/FakePlatform.h"
#include "platform/fake/FakeTweakBars.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// File-level because the error handler is a plain function with no client data to carry a list.
// SetUp empties it, so the counts a test checks are its own errors, added up from the start of
// that test.
std::vector<std::string> sErrors;

// Keeps a copy of the text, so the list does not depend on how long the caller's pointer stays
// valid.
void CollectError(const char* message)
{
    sErrors.push_back(message);
}

// Gives each test freshly started headless bars on a 1024 by 768 window, holding one empty bar
// named "Bar". Tests reach it by handle through mBar, or by name in definition strings and in the
// fake's calls.
class BarModelTest : public ::testing::Test
{
protected:
    // The fake is reset before the bars start on it, and the error list is emptied before the
    // handler that fills it is set. One test also calls TearDown and SetUp by hand for each of its
    // cases, so the pair has to stay repeatable within a test.
    void SetUp() override
    {
        plat::fake::Reset();
        sErrors.clear();
        ASSERT_TRUE(plat::InitTweakBarsHeadless(1024, 768));
        plat::TwHandleErrors(CollectError);
        mBar = plat::TwNewBar("Bar");
        ASSERT_NE(nullptr, mBar);
    }

    void TearDown() override { plat::TerminateTweakBars(); }

    plat::TwBar* mBar = nullptr;
};

int sGetCalls = 0;
int sSetCalls = 0;
// The variable behind GetTime and SetTime. It outlives a test, so a test that checks its value
// sets it first.
float sTime = 0.0f;

// Writes a float through the untyped pointer, so it may only be registered for a TW_TYPE_FLOAT
// variable; SetTime reads one under the same condition.
void GetTime(void* value, void*)
{
    ++sGetCalls;
    *static_cast<float*>(value) = sTime;
}

void SetTime(const void* value, void*)
{
    ++sSetCalls;
    sTime = *static_cast<const float*>(value);
}

// One press counter for each button id. These outlive a test too, so they are zeroed before use.
int sPresses[4] = {0, 0, 0, 0};

// The client data is the address of an int, not the number itself. That int must still exist when
// the button fires and must hold 0 to 3, the range of sPresses.
void Press(void* clientData)
{
    ++sPresses[*static_cast<int*>(clientData)];
}
} // namespace

TEST_F(BarModelTest, GroupsAreMadeOnFirstUseAndNestInOrder)
{
    int a = 0;
    int b = 0;
    int c = 0;
    int d = 0;
    ASSERT_TRUE(plat::TwAddVarRW(mBar, "A", plat::TW_TYPE_INT32, &a, "group=G"));
    ASSERT_TRUE(plat::TwAddVarRW(mBar, "C", plat::TW_TYPE_INT32, &c, ""));
    // B joins G after C was added, yet comes out ahead of C: the group keeps the place its first
    // member gave it, and later members go to its end.
    ASSERT_TRUE(plat::TwAddVarRW(mBar, "B", plat::TW_TYPE_INT32, &b, "group=G"));
    EXPECT_EQ((std::vector<std::string>{"G/A", "G/B", "C"}), plat::fake::BarLayout("Bar"));

    // A group named by TwDefine before it holds anything is made where it is first named.
    ASSERT_TRUE(plat::TwDefine("Bar/G group=P"));
    ASSERT_TRUE(plat::TwAddVarRW(mBar, "D", plat::TW_TYPE_INT32, &d, "group='P'"));
    // P is made at the end of the bar, after C, and G moves into it with A and B in their old
    // order. D then joins the same P, since quotes are not part of a name.
    EXPECT_EQ((std::vector<std::string>{"C", "P/G/A", "P/G/B", "P/D"}), plat::fake::BarLayout("Bar"));

    // A group never goes inside itself.
    EXPECT_FALSE(plat::TwDefine("Bar/P group=G"));
    // G already lies in P, so putting P into G would close a loop. The refusal reports one error
    // and leaves the layout as it was.
    EXPECT_EQ(1u, sErrors.size());
    EXPECT_EQ((std::vector<std::string>{"C", "P/G/A", "P/G/B", "P/D"}), plat::fake::BarLayout("Bar"));

    // The space before the bar's name is accepted, and one definition sets several attributes.
    ASSERT_TRUE(plat::TwDefine(" Bar/G opened=false visible=false label='Gee'"));
    const plat::bars::Bar* bar = plat::bars::Model::Get().FindBar(std::string("Bar"));
    const plat::bars::Item* group = const_cast<plat::bars::Bar*>(bar)->FindGroup("G");
    ASSERT_NE(nullptr, group);
    EXPECT_FALSE(group->opened);
    EXPECT_FALSE(group->visible);
    // The label replaces what is shown but not the name: the group was still found as "G".
    EXPECT_EQ("Gee", group->Shown());
}

TEST_F(BarModelTest, AnEmptyGroupNameIsAGroupOfItsOwn)
{
    int a = 0;
    int b = 0;
    // An empty quoted name differs from no group attribute at all: A's path gets an empty group
    // part, "/A", while B stays at the top level as "B".
    ASSERT_TRUE(plat::TwAddVarRW(mBar, "A", plat::TW_TYPE_INT32, &a, "group='' "));
    ASSERT_TRUE(plat::TwAddVarRW(mBar, "B", plat::TW_TYPE_INT32, &b, ""));
    EXPECT_EQ((std::vector<std::string>{"/A", "B"}), plat::fake::BarLayout("Bar"));
    // The quoted empty name also works as a path in a definition, where it addresses that same
    // group.
    EXPECT_TRUE(plat::TwDefine("Bar/'' opened=false"));
    EXPECT_TRUE(sErrors.empty());
}

TEST_F(BarModelTest, NamesAreUniqueExceptTheEmptyName)
{
    float x = 0.0f;
    // Both empty-named variables are bound to the same x, and only their groups tell them apart.
    EXPECT_TRUE(plat::TwAddVarRW(mBar, "", plat::TW_TYPE_FLOAT, &x, "label='Radius' group='Flocking'"));
    EXPECT_TRUE(plat::TwAddVarRW(mBar, "", plat::TW_TYPE_FLOAT, &x, "label='Radius' group='Wandering'"));
    EXPECT_TRUE(plat::TwAddSeparator(mBar, "", ""));
    EXPECT_TRUE(plat::TwAddSeparator(mBar, "", ""));
    EXPECT_TRUE(sErrors.empty());

    EXPECT_TRUE(plat::TwAddVarRW(mBar, "X", plat::TW_TYPE_FLOAT, &x, ""));
    EXPECT_FALSE(plat::TwAddVarRW(mBar, "X", plat::TW_TYPE_FLOAT, &x, ""));
    // A name is taken across kinds of item: the variable X keeps a button from being called X.
    EXPECT_FALSE(plat::TwAddButton(mBar, "X", nullptr, nullptr, ""));
    EXPECT_EQ(2u, sErrors.size());
    EXPECT_EQ(nullptr, plat::TwNewBar("Bar"));
    EXPECT_EQ(nullptr, plat::TwNewBar(""));
    // Two refused items and two refused bars, one for a name in use and one for an empty name,
    // with one error each. The empty name is allowed for items but not for bars.
    EXPECT_EQ(4u, sErrors.size());

    // Labels repeated in other groups are told apart by their group.
    EXPECT_TRUE(plat::fake::EditBarValue("Bar", "Wandering/Radius", 2.0));
    EXPECT_EQ(2.0f, x);
}

TEST_F(BarModelTest, AnEnumerationRedefinedInPlaceKeepsItsType)
{
    const plat::TwEnumVal three[] = {{0, "XY"}, {1, "ZX"}, {2, "YZ"}};
    const plat::TwEnumVal five[] = {{0, "a"}, {1, "b"}, {2, "c"}, {3, "d"}, {4, "e"}};
    const plat::TwType type = plat::TwDefineEnum("Plane", three, 3);
    // Types made by TwDefineEnum are numbered from TW_TYPE_ENUM_BASE upwards, which keeps them
    // apart from the built-in ones.
    ASSERT_GE(type, plat::TW_TYPE_ENUM_BASE);
    int plane = 2;
    ASSERT_TRUE(plat::TwAddVarRW(mBar, "Plane", type, &plane, "keyIncr=p"));
    EXPECT_EQ((std::vector<std::string>{"XY", "ZX", "YZ"}), plat::fake::BarEnumLabels("Bar", "Plane"));

    // Defining the name again gives back the same type number, so the variable added earlier shows
    // the five new entries without being added again.
    EXPECT_EQ(type, plat::TwDefineEnum("Plane", five, 5));
    EXPECT_EQ(5u, plat::fake::BarEnumLabels("Bar", "Plane").size());
    EXPECT_TRUE(plat::fake::ChooseBarEntry("Bar", "Plane", "e"));
    // Choosing an entry writes its value, not its label: "e" stands for 4.
    EXPECT_EQ(4, plane);

    // A null list with a count of 0 empties the enumeration but keeps its type. The variable stays
    // on the bar with nothing to choose.
    EXPECT_EQ(type, plat::TwDefineEnum("Plane", nullptr, 0));
    EXPECT_TRUE(plat::fake::BarEnumLabels("Bar", "Plane").empty());
    EXPECT_FALSE(plat::fake::ChooseBarEntry("Bar", "Plane", "a"));
    // Nothing to step to: the shortcut changes nothing.
    plat::bars::Model::Get().HandleShortcut('P', plat::TW_MOD_NONE, false);
    EXPECT_EQ(4, plane);

    // The name decides the type, not the entries: the same three entries under another name make a
    // new type.
    EXPECT_NE(type, plat::TwDefineEnum("Other", three, 3));
    EXPECT_TRUE(sErrors.empty());
}

TEST_F(BarModelTest, WritesFollowTheVariablesRules)
{
    int ro = 5;
    u8 color[4] = {10, 20, 30, 40};
    u8 colorAlpha[4] = {10, 20, 30, 40};
    float bounded = 1.0f;
    std::string text = "old";
    // Static so that the lambda below can count without a capture, which a plain function pointer
    // needs. Being static it keeps its value when the test is repeated in one process, hence the
    // reset.
    static int copies = 0;
    copies = 0;
    plat::TwCopyStdStringToClientFunc(
        [](std::string& client, const std::string& library)
        {
            ++copies;
            client = library;
        });
    ASSERT_TRUE(plat::TwAddVarRO(mBar, "RO", plat::TW_TYPE_INT32, &ro, ""));
    // With no setter there is no way to write the value, so the variable behaves as read-only and
    // the edit further down is refused.
    ASSERT_TRUE(plat::TwAddVarCB(mBar, "NoSetter", plat::TW_TYPE_FLOAT, nullptr, GetTime, nullptr, ""));
    ASSERT_TRUE(plat::TwAddVarRW(mBar, "Color", plat::TW_TYPE_COLOR32, color, ""));
    ASSERT_TRUE(plat::TwAddVarRW(mBar, "ColorAlpha", plat::TW_TYPE_COLOR32, colorAlpha, "coloralpha=true"));
    // The definition parser has to take a number without a leading zero and a space before the
    // equals sign.
    ASSERT_TRUE(plat::TwAddVarRW(mBar, "Bounded", plat::TW_TYPE_FLOAT, &bounded, "min=.5 max =180"));
    ASSERT_TRUE(plat::TwAddVarRW(mBar, "Text", plat::TW_TYPE_STDSTRING, &text, ""));
    EXPECT_TRUE(sErrors.empty());

    EXPECT_FALSE(plat::fake::EditBarValue("Bar", "RO", 9));
    EXPECT_EQ(5, ro);
    EXPECT_FALSE(plat::fake::EditBarValue("Bar", "NoSetter", 9));

    EXPECT_TRUE(plat::fake::EditBarColor("Bar", "Color", 1, 2, 3, 255));
    // Without coloralpha the alpha given by the edit, 255, is dropped and the variable keeps its
    // own 40. ColorAlpha, which asks for it, takes all four bytes.
    EXPECT_EQ((std::vector<u8>{1, 2, 3, 40}), std::vector<u8>(color, color + 4));
    EXPECT_TRUE(plat::fake::EditBarColor("Bar", "ColorAlpha", 1, 2, 3, 255));
    EXPECT_EQ((std::vector<u8>{1, 2, 3, 255}), std::vector<u8>(colorAlpha, colorAlpha + 4));

    // A value out of range is clamped, not refused: 0.1 becomes 0.5 and 500 becomes 180, and both
    // edits count as done.
    EXPECT_TRUE(plat::fake::EditBarValue("Bar", "Bounded", 0.1));
    EXPECT_EQ(0.5f, bounded);
    EXPECT_TRUE(plat::fake::EditBarValue("Bar", "Bounded", 500));
    EXPECT_EQ(180.0f, bounded);

    EXPECT_TRUE(plat::fake::EditBarText("Bar", "Text", "new"));
    EXPECT_EQ("new", text);
    // The string was written once, through the program's own copy function, not by a direct
    // assignment in the library.
    EXPECT_EQ(1, copies);
}

// Get and set callbacks may change the bars while the bars read them: every item is looked
// up again after each callback.
TEST_F(BarModelTest, CallbacksMayChangeTheBarsWhileTheyAreDrawn)
{
    struct Client
    {
        plat::TwBar* own;
        plat::TwBar* other;
        int reads = 0;
    };
    // Static because the bars are given its address, and they are only shut down in TearDown,
    // after the locals of the test body are gone.
    static Client client;
    // The assignment also sets reads back to 0.
    client = Client{mBar, plat::TwNewBar("Other")};
    int later = 0;
    ASSERT_TRUE(plat::TwAddVarRW(mBar, "Shown", plat::TW_TYPE_INT32, &later, "group=Plane visible=false"));
    ASSERT_TRUE(plat::TwAddVarCB(
        mBar, "Type", plat::TW_TYPE_INT32, nullptr,
        [](void* value, void* data)
        {
            // Each read changes a group, an enumeration and another bar while this bar is being
            // drawn. The second read goes further and removes the very item whose callback is
            // running.
            Client& c = *static_cast<Client*>(data);
            *static_cast<int*>(value) = ++c.reads;
            plat::TwDefine(" Bar/Plane visible=true");
            const plat::TwEnumVal entries[] = {{c.reads, "now"}};
            plat::TwDefineEnum("Changing", entries, 1);
            plat::TwAddSeparator(c.other, "", "");
            if (c.reads == 2)
                plat::TwRemoveAllVars(c.own);
        },
        &client, ""));
    // An item behind the changing one, so that the walk over the bar has somewhere to go on to
    // after the callback returns, and in the second frame finds it gone.
    ASSERT_TRUE(plat::TwAddVarRW(mBar, "After", plat::TW_TYPE_INT32, &later, ""));

    plat::TwDraw();
    EXPECT_TRUE(plat::bars::Model::Get().FindBar(std::string("Bar"))->FindGroup("Plane")->visible);
    plat::TwDraw();
    EXPECT_TRUE(plat::fake::BarLayout("Bar").empty());
    plat::TwDraw();
    // The first two frames read the variable once each; the second empties the bar, so the third
    // has nothing to read. Each read added one separator to "Other", which makes two.
    EXPECT_EQ(2, client.reads);
    EXPECT_EQ(2u, plat::fake::BarLayout("Other").size());
    EXPECT_TRUE(sErrors.empty());
}

TEST_F(BarModelTest, ShortcutsFireWithExactlyTheirModifiers)
{
    bool lockY = false;
    int mode = 0;
    bool locked = false;
    // Press gets the addresses of these, so an id is also the index of the button's counter.
    static int ids[4] = {0, 1, 2, 3};
    sPresses[0] = sPresses[1] = sPresses[2] = sPresses[3] = 0;
    sTime = 0.0f;
    sSetCalls = 0;
    const plat::TwEnumVal modes[] = {{0, "World"}, {1, "Local"}};
    const plat::TwType modeType = plat::TwDefineEnum("GizmoModeType", modes, 2);
    ASSERT_TRUE(plat::TwAddButton(mBar, "Mirror", Press, &ids[0], "key=g"));
    ASSERT_TRUE(plat::TwAddVarRW(mBar, "Lock Y", plat::TW_TYPE_BOOLCPP, &lockY, "keyIncr=y"));
    // Shares its key with the next button. Only the modifier decides which of the two fires.
    ASSERT_TRUE(plat::TwAddButton(mBar, "Push Back CP", Press, &ids[1], "group='BSpline Component'  key=x"));
    ASSERT_TRUE(plat::TwAddButton(mBar, "Pop Back CP", Press, &ids[2], "group='BSpline Component'  key='CTRL+x'"));
    ASSERT_TRUE(plat::TwAddButton(mBar, "Save Prefab", Press, &ids[3], "key=CTRL+d group=Prefab"));
    ASSERT_TRUE(plat::TwAddVarRW(mBar, "Mode", modeType, &mode, " keyIncr='TAB'"));
    ASSERT_TRUE(plat::TwAddVarCB(mBar, "", plat::TW_TYPE_FLOAT, SetTime, GetTime, nullptr,
                                 "label='Current Time' step=0.5 keyIncr=. keyDecr=, min=0 max=1"));
    ASSERT_TRUE(plat::TwAddVarRO(mBar, "Locked", plat::TW_TYPE_BOOLCPP, &locked, "keyIncr=k"));
    ASSERT_TRUE(sErrors.empty());

    // The fields from lockY on give the state after the key, added up over the rows so far. The
    // rows therefore depend on their order, and a new one changes what those below it expect.
    struct KeyCase
    {
        const char* what;
        int key;
        int modifiers;
        bool repeat;
        bool consumed;
        bool lockY;
        int mode;
        float time;
        int presses[4];
    };
    // A key can be consumed without changing anything: the repeated y and the step past the
    // maximum are still the bars'. The time goes 0, 0.5, 1, 1, 0.5, and the mode goes 0, 1 and
    // back to 0.
    const KeyCase cases[] = {
        {"y toggles Lock Y", 'Y', plat::TW_MOD_NONE, false, true, true, 0, 0.0f, {0, 0, 0, 0}},
        {"Ctrl+Y is not y", 'Y', plat::TW_MOD_CTRL, false, false, true, 0, 0.0f, {0, 0, 0, 0}},
        {"a held y does not flicker", 'Y', plat::TW_MOD_NONE, true, true, true, 0, 0.0f, {0, 0, 0, 0}},
        {"x pushes", 'X', plat::TW_MOD_NONE, false, true, true, 0, 0.0f, {0, 1, 0, 0}},
        {"Ctrl+X pops", 'X', plat::TW_MOD_CTRL, false, true, true, 0, 0.0f, {0, 1, 1, 0}},
        {"Ctrl+D saves the prefab", 'D', plat::TW_MOD_CTRL, false, true, true, 0, 0.0f, {0, 1, 1, 1}},
        {"D alone is the game's", 'D', plat::TW_MOD_NONE, false, false, true, 0, 0.0f, {0, 1, 1, 1}},
        {"Shift+G is not g", 'G', plat::TW_MOD_SHIFT, false, false, true, 0, 0.0f, {0, 1, 1, 1}},
        {"g mirrors", 'G', plat::TW_MOD_NONE, false, true, true, 0, 0.0f, {1, 1, 1, 1}},
        {"TAB steps the mode", 9, plat::TW_MOD_NONE, false, true, true, 1, 0.0f, {1, 1, 1, 1}},
        {"TAB wraps", 9, plat::TW_MOD_NONE, false, true, true, 0, 0.0f, {1, 1, 1, 1}},
        {". steps the time", 190, plat::TW_MOD_NONE, false, true, true, 0, 0.5f, {1, 1, 1, 1}},
        {"a held . keeps stepping", 190, plat::TW_MOD_NONE, true, true, true, 0, 1.0f, {1, 1, 1, 1}},
        {"the time stops at its maximum", 190, plat::TW_MOD_NONE, true, true, true, 0, 1.0f, {1, 1, 1, 1}},
        {", steps back", 188, plat::TW_MOD_NONE, false, true, true, 0, 0.5f, {1, 1, 1, 1}},
        {"a read-only switch lets its key pass", 'K', plat::TW_MOD_NONE, false, false, true, 0, 0.5f, {1, 1, 1, 1}},
    };
    for (const KeyCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        plat::TwInput input{};
        input.kind = plat::TwInput::KeyDown;
        input.key = c.key;
        input.modifiers = c.modifiers;
        input.repeat = c.repeat;
        // Offered straight to the bars without the pump, so what each key did can be checked right
        // after the call, with no frame drawn.
        EXPECT_EQ(c.consumed ? plat::TwRoute::Consumed : plat::TwRoute::Pass, plat::TwOfferInput(input));
        EXPECT_EQ(c.lockY, lockY);
        EXPECT_EQ(c.mode, mode);
        EXPECT_EQ(c.time, sTime);
        EXPECT_EQ((std::vector<int>(c.presses, c.presses + 4)), std::vector<int>(sPresses, sPresses + 4));
    }
    EXPECT_FALSE(locked);
    // The bounds hold through the setter: it was called for every step, the clamped ones too.
    EXPECT_EQ(4, sSetCalls);

    // While a text field is edited every key is the field's: no shortcut fires.
    plat::TwInput y{};
    y.kind = plat::TwInput::KeyDown;
    y.key = 'Y';
    // Asks the model directly, because there the editing state is an argument and no field has to
    // be opened. Had the shortcut fired, lockY would have flipped to false.
    EXPECT_EQ(plat::TwRoute::Consumed, plat::bars::Model::Get().Route(y, false, true));
    EXPECT_TRUE(lockY);
    // Releases always reach the game.
    y.kind = plat::TwInput::KeyUp;
    EXPECT_EQ(plat::TwRoute::Pass, plat::TwOfferInput(y));
}

// The window's pump offers its events to the bars first.
TEST_F(BarModelTest, ThePumpGivesTheBarsTheirPressesWheelAndKeys)
{
    // The bar now covers x 0 to 200 and y 0 to 100. The tests below use x 50 for a point on it and
    // x 500 for one in the scene.
    ASSERT_TRUE(plat::TwDefine("Bar size='200 100' position='0 0'"));
    static int mirror = 0;
    mirror = 0;
    ASSERT_TRUE(plat::TwAddButton(
        mBar, "Mirror", [](void*) { ++mirror; }, nullptr, "key=g"));
    // One step of the game and its frame of the bars.
    const auto pump = []
    {
        std::vector<plat::Event> events;
        plat::Event event{};
        // The pointer's moves always reach the game; this is about what else does.
        while (plat::PollEvent(event))
            if (event.type != plat::EventType::MouseMove)
                events.push_back(event);
        // Drawn after the polling, so what the bars took from this step's events is handled before
        // the next call polls again.
        plat::TwDraw();
        return events;
    };
    // The button pushed is 0 in each case. The last two fields are the number the game receives
    // for the press and for the release.
    struct PumpCase
    {
        const char* what;
        int pressX;
        int releaseX;
        int downButton;
        int upButton;
    };
    // The release is numbered by where the press began, not by where the pointer is when it comes,
    // so the game sees a matching pair.
    const PumpCase cases[] = {
        {"a click on a bar is button 3", 50, 50, 3, 3},
        {"a drag out of a bar ends as button 3", 50, 500, 3, 3},
        {"a press in the scene released over a bar stays button 0", 500, 50, 0, 0},
        {"a click in the scene is button 0", 500, 500, 0, 0},
    };
    for (const PumpCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        plat::fake::MoveCursor(c.pressX, 50);
        plat::fake::PushMouseButton(0, true);
        std::vector<plat::Event> events = pump();
        plat::fake::MoveCursor(c.releaseX, 50);
        plat::fake::PushMouseButton(0, false);
        const std::vector<plat::Event> up = pump();
        events.insert(events.end(), up.begin(), up.end());
        // Both events must reach the game: a press on a bar is renumbered, not swallowed.
        ASSERT_EQ(2u, events.size());
        EXPECT_EQ(c.downButton, events[0].button);
        EXPECT_EQ(c.upButton, events[1].button);
    }

    // Over the bar, the wheel is swallowed and button 1 keeps its number. The G press fires the
    // Mirror button and is swallowed too, but its release goes on to the game. Of five inputs, two
    // are left.
    plat::fake::MoveCursor(50, 50);
    plat::fake::PushWheel(120);
    plat::fake::PushMouseButton(1, true);
    plat::fake::PushKey('G', true);
    plat::fake::PushKey('G', false);
    // The press, not the bars', ends its pump: the keys come with the next.
    std::vector<plat::Event> events = pump();
    ASSERT_EQ(1u, events.size());
    const std::vector<plat::Event> keys = pump();
    events.insert(events.end(), keys.begin(), keys.end());
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(plat::EventType::MouseDown, events[0].type);
    EXPECT_EQ(1, events[0].button);
    EXPECT_EQ(plat::EventType::KeyUp, events[1].type);
    EXPECT_EQ(1, mirror);

    plat::fake::MoveCursor(500, 50);
    plat::fake::PushWheel(-120);
    events = pump();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(plat::EventType::MouseWheel, events[0].type);

    // A scripted pointer over a bar wins over the rectangles.
    plat::fake::SetPointerOverBar(true);
    plat::fake::PushMouseButton(0, true);
    // The pointer is still at x 500, outside the bar's rectangle, so the 3 can only come from the
    // scripted answer.
    events = pump();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(3, events[0].button);
}

// While a number is typed into, the keys it acts on stay its own; the modifiers reach the
// game too; any other key ends the typing, keeping what was typed, and waits for the value.
TEST_F(BarModelTest, AFieldKeepsItsOwnKeysAndAnyOtherKeyEndsTheTyping)
{
    struct KeyCase
    {
        const char* what;
        int key;
        int modifiers;
        plat::TwRoute route;
        bool stillTyping;
    };
    const KeyCase cases[] = {
        {"a letter types", 'W', plat::TW_MOD_NONE, plat::TwRoute::Consumed, true},
        {"Shift+letter types", 'W', plat::TW_MOD_SHIFT, plat::TwRoute::Consumed, true},
        {"AltGr types", 'Q', plat::TW_MOD_CTRL | plat::TW_MOD_ALT, plat::TwRoute::Consumed, true},
        {"Home moves the caret", 36, plat::TW_MOD_NONE, plat::TwRoute::Consumed, true},
        {"Ctrl+A selects the text", 'A', plat::TW_MOD_CTRL, plat::TwRoute::Consumed, true},
        {"Ctrl+V pastes", 'V', plat::TW_MOD_CTRL, plat::TwRoute::Consumed, true},
        {"Ctrl+Left moves a word", 37, plat::TW_MOD_CTRL, plat::TwRoute::Consumed, true},
        {"Ctrl itself reaches the game", 17, plat::TW_MOD_CTRL, plat::TwRoute::Pass, true},
        {"Ctrl+S ends the typing", 'S', plat::TW_MOD_CTRL, plat::TwRoute::Hold, false},
        {"Ctrl+N ends the typing", 'N', plat::TW_MOD_CTRL, plat::TwRoute::Hold, false},
        {"F1 ends the typing", 112, plat::TW_MOD_NONE, plat::TwRoute::Hold, false},
    };
    static float scale = 0.0f;
    for (const KeyCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Starts the bars anew for each case, so that a field left open by one key does not carry
        // over to the next.
        TearDown();
        SetUp();
        scale = 40.0f;
        ASSERT_TRUE(plat::TwAddVarRW(mBar, "Scale", plat::TW_TYPE_FLOAT, &scale, ""));
        ASSERT_TRUE(plat::fake::StartTypingBarValue("Bar", "Scale"));
        // The typed text replaces what the field held: ending the typing gives 25, not 4025.
        ASSERT_TRUE(plat::fake::TypeIntoBar("25"));
        plat::TwInput input{};
        input.kind = plat::TwInput::KeyDown;
        input.key = c.key;
        input.modifiers = c.modifiers;
        EXPECT_EQ(c.route, plat::TwOfferInput(input));
        // The value is set in a frame, not when the key is offered, so a frame has to pass before
        // the checks. While the typing goes on the variable keeps its 40.
        plat::TwDraw();
        EXPECT_EQ(c.stillTyping, plat::TwIsEditingText());
        EXPECT_EQ(c.stillTyping ? 40.0f : 25.0f, scale);
    }
}

// A value typed reaches the program before what comes right after it. Enter, a shortcut of
// the bars or a press in the scene that comes while the field is open (ending the typing,
// keeping what was typed), and everything after them, wait in the pump for the frame that
// sets the value and one frame more, in which the program has a step with it (a binding of
// the editor applies it there); then they come in order, each once: the save sees the value
// typed, the press reaches the game as its own (button 0). Esc drops the value and holds
// nothing.
TEST_F(BarModelTest, WhatComesRightAfterAValueTypedActsOnceTheValueIsSet)
{
    ASSERT_TRUE(plat::TwDefine("Bar size='200 100' position='0 0'"));
    static float scale = 0.0f;
    static std::vector<float> saved;
    ASSERT_TRUE(plat::TwAddVarRW(mBar, "Scale", plat::TW_TYPE_FLOAT, &scale, ""));
    // Records the value at the moment the shortcut fires, which shows whether the save ran before
    // or after the typed value was set.
    ASSERT_TRUE(plat::TwAddButton(
        mBar, "Save", [](void*) { saved.push_back(scale); }, nullptr, "key=CTRL+s"));
    const auto tap = [](int key)
    {
        plat::fake::PushKey(key, true);
        plat::fake::PushKey(key, false);
    };
    // Ctrl goes down before S and up after it, as the shortcut needs the modifier held when S
    // arrives.
    const auto ctrlS = []
    {
        plat::fake::PushKey(17, true);
        plat::fake::PushKey('S', true);
        plat::fake::PushKey('S', false);
        plat::fake::PushKey(17, false);
    };
    const auto click = []
    {
        plat::fake::MoveCursor(500, 500);
        plat::fake::PushMouseButton(0, true);
        plat::fake::PushMouseButton(0, false);
    };
    struct AfterCase
    {
        const char* what;
        std::function<void()> input;
        bool save;
        // The value the save or the press sees, and the pump (from 0, one frame after
        // another) that gives it to the program.
        float seen;
        int pump;
    };
    // Pump 2 follows from the two frames of waiting: pump 0 polls and holds the input, its frame
    // sets 25, the frame of pump 1 is the extra one, and pump 2 delivers. After Esc nothing waits,
    // so the save runs in pump 0 with the old 40.
    const AfterCase cases[] = {
        {"Enter, then Ctrl+S before the next frame", [&] { tap(13), ctrlS(); }, true, 25.0f, 2},
        {"Ctrl+S while the value is typed", ctrlS, true, 25.0f, 2},
        {"Esc, then Ctrl+S", [&] { tap(27), ctrlS(); }, true, 40.0f, 0},
        {"Enter, then a click in the scene", [&] { tap(13), click(); }, false, 25.0f, 2},
        {"a click in the scene while the value is typed", click, false, 25.0f, 2},
    };
    for (const AfterCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        scale = 40.0f;
        saved.clear();
        plat::TwDraw();
        ASSERT_TRUE(plat::fake::StartTypingBarValue("Bar", "Scale"));
        ASSERT_TRUE(plat::fake::TypeIntoBar("25"));
        c.input();
        int actedAt = -1;
        int acts = 0;
        float seen = 0.0f;
        // Runs past the latest expected pump, so an input delivered a second time would still be
        // counted.
        for (int pump = 0; pump < 5; ++pump)
        {
            plat::Event event{};
            while (plat::PollEvent(event))
            {
                if (event.type != plat::EventType::MouseDown)
                    continue;
                EXPECT_EQ(0, event.button) << "the press is the game's";
                ++acts;
                actedAt = pump;
                seen = scale;
            }
            // Looked at before the frame is drawn, so a save made while polling is credited to
            // this pump. Only the first one sets the pump and the value.
            if (c.save && !saved.empty() && actedAt < 0)
            {
                acts = static_cast<int>(saved.size());
                actedAt = pump;
                seen = saved[0];
            }
            plat::TwDraw();
        }
        // For the saves the list itself is counted, since acts is filled in just once and would
        // miss a save made in a later pump.
        EXPECT_EQ(1, c.save ? static_cast<int>(saved.size()) : acts);
        EXPECT_EQ(c.pump, actedAt);
        EXPECT_EQ(c.seen, seen);
        EXPECT_FALSE(plat::TwIsEditingText());
        EXPECT_FALSE(plat::TwHoldsInput());
    }
}
