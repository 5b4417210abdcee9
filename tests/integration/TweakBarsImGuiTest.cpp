// The Dear ImGui bars started headless: input offered as the window's pump offers it, frames
// laid out by TwDraw without drawing. The bars' rows are compact: a 9-pixel title and 2 of
// padding, then one 10-pixel row per entry, values right of the bar's width minus its values
// width (the labels here leave them there).
#include "platform/TweakBars.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Row i of a bar placed at the top left holds y 11 + 10 i to 19 + 10 i.
int RowY(int row)
{
    return 15 + 10 * row;
}

// Entry i of the list that opens below the field of row 0.
int ListEntryY(int entry)
{
    return RowY(0) + 11 + 10 * entry;
}

class TweakBarsImGuiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(plat::InitTweakBarsHeadless(1024, 768));
        mBar = plat::TwNewBar("Bar");
        ASSERT_NE(nullptr, mBar);
        ASSERT_TRUE(plat::TwDefine("Bar size='300 200' position='0 0' valueswidth=150"));
    }

    void TearDown() override { plat::TerminateTweakBars(); }

    static plat::TwRoute Offer(plat::TwInput::Kind kind, int x = 0, int y = 0, int button = 0)
    {
        plat::TwInput input{};
        input.kind = kind;
        input.x = x;
        input.y = y;
        input.button = button;
        return plat::TwOfferInput(input);
    }

    static plat::TwRoute Key(int key, bool down, int modifiers = plat::TW_MOD_NONE)
    {
        plat::TwInput input{};
        input.kind = down ? plat::TwInput::KeyDown : plat::TwInput::KeyUp;
        input.key = key;
        input.modifiers = modifiers;
        return plat::TwOfferInput(input);
    }

    static plat::TwRoute Type(const char* text)
    {
        plat::TwInput input{};
        input.kind = plat::TwInput::Text;
        input.text = text;
        return plat::TwOfferInput(input);
    }

    // One step of a gesture as the window's pump delivers it; Frame is a TwDraw between
    // two pumps. Keys carry the modifiers held once they have gone down or up, as events do.
    struct Step
    {
        enum Kind
        {
            Frame,
            CtrlDown,
            CtrlUp,
            ShiftDown,
            ShiftUp,
            ADown,
            AUp,
            Press,
            Release,
            HomeTap,
            DeleteTap,
            EnterTap,
            Typed
        } kind;
        int x = 0;
        const char* text = nullptr;
    };

    static void Play(const std::vector<Step>& steps, int y)
    {
        int held = plat::TW_MOD_NONE;
        for (const Step& step : steps)
        {
            switch (step.kind)
            {
            case Step::Frame:
                plat::TwDraw();
                break;
            case Step::CtrlDown:
            case Step::CtrlUp:
                held = step.kind == Step::CtrlDown ? held | plat::TW_MOD_CTRL : held & ~plat::TW_MOD_CTRL;
                Key(17, step.kind == Step::CtrlDown, held);
                break;
            case Step::ShiftDown:
            case Step::ShiftUp:
                held = step.kind == Step::ShiftDown ? held | plat::TW_MOD_SHIFT : held & ~plat::TW_MOD_SHIFT;
                Key(16, step.kind == Step::ShiftDown, held);
                break;
            case Step::ADown:
            case Step::AUp:
                Key('A', step.kind == Step::ADown, held);
                // Without Ctrl the key types its letter.
                if (step.kind == Step::ADown && !(held & plat::TW_MOD_CTRL))
                    Type(held & plat::TW_MOD_SHIFT ? "A" : "a");
                break;
            case Step::Press:
                Offer(plat::TwInput::MouseMove, step.x, y);
                Offer(plat::TwInput::MouseDown, step.x, y);
                break;
            case Step::Release:
                Offer(plat::TwInput::MouseUp, step.x, y);
                break;
            case Step::HomeTap:
            case Step::DeleteTap:
            case Step::EnterTap:
            {
                const int key = step.kind == Step::HomeTap ? 36 : step.kind == Step::DeleteTap ? 46 : 13;
                Key(key, true, held);
                Key(key, false, held);
                break;
            }
            case Step::Typed:
                Type(step.text);
                break;
            }
        }
    }

    // A click at (x, y): a frame with the pointer there, one with the press, one with the
    // release.
    static void Click(int x, int y)
    {
        Offer(plat::TwInput::MouseMove, x, y);
        plat::TwDraw();
        Offer(plat::TwInput::MouseDown, x, y);
        plat::TwDraw();
        Offer(plat::TwInput::MouseUp, x, y);
        plat::TwDraw();
    }

    // Starts the bars afresh with the Name field alone and opens it for typing, the caret
    // after its text.
    void OpenNameField();

    plat::TwBar* mBar = nullptr;
};

std::string sText;
int sTextSets = 0;
float sNumber = 0.0f;
int sChoice = 1;
int sChoiceSets = 0;

// A choice of three view directions on `bar`, "Front" shown; sChoiceSets counts the sets.
bool AddViewChoice(plat::TwBar* bar, const char* definition)
{
    const plat::TwEnumVal entries[] = {{0, "Free"}, {1, "Front"}, {2, "Back"}};
    const plat::TwType type = plat::TwDefineEnum("ViewDirecType", entries, 3);
    sChoice = 1;
    sChoiceSets = 0;
    return plat::TwAddVarCB(
        bar, "View", type,
        [](const void* value, void*)
        {
            ++sChoiceSets;
            sChoice = *static_cast<const int*>(value);
        },
        [](void* value, void*) { *static_cast<int*>(value) = sChoice; }, nullptr, definition);
}
int sButtonPresses[2] = {0, 0};

// The window's pump as far as the bars go: input offered in order; what the bars hold waits,
// with all input after it, and is offered again (before the next frame) once they let go.
// It records what reached the game, with the text and number the program held then.
class Pump
{
public:
    struct Reached
    {
        plat::TwInput::Kind kind;
        int key;
        int button;
        std::string text;
        float number;
    };

    void Offer(const plat::TwInput& input)
    {
        if (!mHeld.empty())
            mHeld.push_back(input);
        else
            Route(input, false);
    }

    void Key(int key, bool down, int modifiers, bool repeat = false)
    {
        plat::TwInput input{};
        input.kind = down ? plat::TwInput::KeyDown : plat::TwInput::KeyUp;
        input.key = key;
        input.modifiers = modifiers;
        input.repeat = repeat;
        Offer(input);
    }

    // A text the caller keeps alive.
    void Type(const char* text)
    {
        plat::TwInput input{};
        input.kind = plat::TwInput::Text;
        input.text = text;
        Offer(input);
    }

    void Mouse(plat::TwInput::Kind kind, int x, int y)
    {
        plat::TwInput input{};
        input.kind = kind;
        input.x = x;
        input.y = y;
        Offer(input);
    }

    // What waits, offered again once the bars let go; then one frame of the bars.
    void Frame()
    {
        while (!mHeld.empty() && !plat::TwHoldsInput())
        {
            const plat::TwInput input = mHeld.front();
            mHeld.pop_front();
            const size_t waiting = mHeld.size();
            Route(input, true);
            if (mHeld.size() > waiting)
                break;
        }
        plat::TwDraw();
    }

    const std::vector<Reached>& Game() const { return mGame; }
    bool Holds() const { return !mHeld.empty(); }

private:
    void Route(const plat::TwInput& input, bool wasHeld)
    {
        const plat::TwRoute route = plat::TwOfferInput(input);
        if (route == plat::TwRoute::Hold)
        {
            if (wasHeld)
                mHeld.push_front(input);
            else
                mHeld.push_back(input);
        }
        else if (route != plat::TwRoute::Consumed)
            mGame.push_back(
                {input.kind, input.key, route == plat::TwRoute::BarButton ? 3 : input.button, sText, sNumber});
    }

    std::deque<plat::TwInput> mHeld;
    std::vector<Reached> mGame;
};

struct Saved
{
    std::string text;
    float number;
};
std::vector<Saved> sSaves;

// A text field "Name" on `bar` over sText, which holds "old", with no set made yet.
bool AddNameField(plat::TwBar* bar)
{
    sText = "old";
    sTextSets = 0;
    return plat::TwAddVarCB(
        bar, "Name", plat::TW_TYPE_STDSTRING,
        [](const void* value, void*)
        {
            ++sTextSets;
            sText = *static_cast<const std::string*>(value);
        },
        [](void* value, void*) { plat::TwCopyStdStringToLibrary(*static_cast<std::string*>(value), sText); }, nullptr,
        "");
}

void TweakBarsImGuiTest::OpenNameField()
{
    TearDown();
    SetUp();
    ASSERT_TRUE(AddNameField(mBar));
    Click(220, RowY(0));
    ASSERT_TRUE(plat::TwIsEditingText());
}
} // namespace

TEST_F(TweakBarsImGuiTest, LeftPressesOverABarAreButtonThreeAndTheirReleasesFollowThem)
{
    plat::TwDraw();
    struct RouteCase
    {
        const char* what;
        plat::TwInput::Kind kind;
        int x;
        plat::TwRoute route;
    };
    const RouteCase cases[] = {
        {"press on the bar", plat::TwInput::MouseDown, 100, plat::TwRoute::BarButton},
        {"released in the scene", plat::TwInput::MouseUp, 600, plat::TwRoute::BarButton},
        {"press in the scene", plat::TwInput::MouseDown, 600, plat::TwRoute::Pass},
        {"released on the bar", plat::TwInput::MouseUp, 100, plat::TwRoute::Pass},
        {"wheel on the bar", plat::TwInput::MouseWheel, 100, plat::TwRoute::Consumed},
        {"wheel in the scene", plat::TwInput::MouseWheel, 600, plat::TwRoute::Pass},
        {"pointer moving", plat::TwInput::MouseMove, 100, plat::TwRoute::Pass},
    };
    for (const RouteCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.route, Offer(c.kind, c.x, 50));
        plat::TwDraw();
    }
    // The right button is never the bars'.
    EXPECT_EQ(plat::TwRoute::Pass, Offer(plat::TwInput::MouseDown, 100, 50, 1));
    EXPECT_EQ(plat::TwRoute::Pass, Offer(plat::TwInput::MouseUp, 100, 50, 1));
}

// While the game holds the pointer (an object follows the mouse) the window system's hidden
// pointer may drift over a bar: the bars then take no press, wheel or hover, even with a
// list open, and a button under it is not pressed; a press the bars took before the hold
// keeps its release.
TEST_F(TweakBarsImGuiTest, APointerTheGameHoldsIsNeverOverTheBars)
{
    int presses = 0;
    ASSERT_TRUE(plat::TwAddButton(
        mBar, "Press", [](void* count) { ++*static_cast<int*>(count); }, &presses, ""));
    const plat::TwEnumVal entries[] = {{0, "Free"}, {1, "Front"}};
    const plat::TwType type = plat::TwDefineEnum("Held", entries, 2);
    ASSERT_TRUE(plat::TwAddVarCB(
        mBar, "List", type, [](const void*, void*) {}, [](void* value, void*) { *static_cast<int*>(value) = 0; },
        nullptr, ""));
    const auto held = [](plat::TwInput::Kind kind, int x, int y)
    {
        plat::TwInput input{};
        input.kind = kind;
        input.x = x;
        input.y = y;
        input.wheel = 1;
        input.pointerHeld = true;
        return plat::TwOfferInput(input);
    };
    plat::TwDraw();
    for (int click = 0; click < 2; ++click)
    {
        SCOPED_TRACE(click);
        EXPECT_EQ(plat::TwRoute::Pass, held(plat::TwInput::MouseMove, 100, RowY(0)));
        plat::TwDraw();
        EXPECT_EQ(plat::TwRoute::Pass, held(plat::TwInput::MouseDown, 100, RowY(0)));
        plat::TwDraw();
        EXPECT_EQ(plat::TwRoute::Pass, held(plat::TwInput::MouseUp, 100, RowY(0)));
        plat::TwDraw();
        EXPECT_EQ(plat::TwRoute::Pass, held(plat::TwInput::MouseWheel, 100, RowY(0)));
        plat::TwDraw();
    }
    EXPECT_EQ(0, presses) << "the button under the held pointer";

    // A list left open when the hold began does not take the press either; without the
    // hold, it does.
    Click(220, RowY(1));
    EXPECT_EQ(plat::TwRoute::Pass, held(plat::TwInput::MouseDown, 600, 600));
    EXPECT_EQ(plat::TwRoute::Pass, held(plat::TwInput::MouseUp, 600, 600));
    EXPECT_EQ(plat::TwRoute::BarButton, Offer(plat::TwInput::MouseDown, 600, 600)) << "the list is open";
    EXPECT_EQ(plat::TwRoute::BarButton, Offer(plat::TwInput::MouseUp, 600, 600));
    // The frames that show the presses, after which input is offered at once again.
    for (int frame = 0; frame < 4; ++frame)
        plat::TwDraw();
    ASSERT_FALSE(plat::TwHoldsInput());

    // Pressed on the bar before the hold, released during it: the release is the bars'.
    EXPECT_EQ(plat::TwRoute::BarButton, Offer(plat::TwInput::MouseDown, 100, RowY(0)));
    EXPECT_EQ(plat::TwRoute::BarButton, held(plat::TwInput::MouseUp, 600, 600));
}

TEST_F(TweakBarsImGuiTest, TypedTextReachesTheProgramOnceOnEnter)
{
    ASSERT_TRUE(AddNameField(mBar));
    Click(220, RowY(0));
    ASSERT_TRUE(plat::TwIsEditingText());

    // Every key goes to the field, W and E too, which the editor would take otherwise.
    EXPECT_EQ(plat::TwRoute::Consumed, Key('W', true));
    EXPECT_EQ(plat::TwRoute::Pass, Key('W', false));
    plat::TwInput text{};
    text.kind = plat::TwInput::Text;
    text.text = "W";
    EXPECT_EQ(plat::TwRoute::Consumed, plat::TwOfferInput(text));
    plat::TwDraw();
    EXPECT_EQ(0, sTextSets);

    EXPECT_EQ(plat::TwRoute::Consumed, Key(13, true));
    plat::TwDraw();
    EXPECT_EQ(plat::TwRoute::Pass, Key(13, false));
    for (int frame = 0; frame < 5; ++frame)
        plat::TwDraw();
    EXPECT_EQ(1, sTextSets);
    EXPECT_EQ("oldW", sText);
    EXPECT_FALSE(plat::TwIsEditingText());
    EXPECT_EQ(plat::TwRoute::Pass, Key('W', true));
    Key('W', false);
}

// Leaving a text field with a press elsewhere sets what was typed, once, as Enter does; Esc
// leaves the value as it was, and leaving a field typed back to its value sets nothing. A
// field the program hides while it is typed into is left the same way. A press in the scene
// that leaves the field waits until the value is set, and is then the game's.
TEST_F(TweakBarsImGuiTest, TypedTextLeftWithAPressElsewhereIsSetOnceAndEscDropsIt)
{
    const auto pressInTheScene = []
    {
        Offer(plat::TwInput::MouseMove, 600, 400);
        plat::TwDraw();
        EXPECT_EQ(plat::TwRoute::Hold, Offer(plat::TwInput::MouseDown, 600, 400)) << "the press ends the typing";
        plat::TwDraw();
        plat::TwDraw();
        EXPECT_FALSE(plat::TwHoldsInput());
        EXPECT_EQ(plat::TwRoute::Pass, Offer(plat::TwInput::MouseDown, 600, 400)) << "offered again, it is the game's";
        plat::TwDraw();
        Offer(plat::TwInput::MouseUp, 600, 400);
    };
    struct EndCase
    {
        const char* what;
        const char* typed;
        std::function<void()> end;
        int sets;
        const char* text;
    };
    const EndCase cases[] = {
        {"a press in the scene", "W", pressInTheScene, 1, "oldW"},
        {"Esc", "W",
         []
         {
             EXPECT_EQ(plat::TwRoute::Consumed, Key(27, true));
             plat::TwDraw();
             Key(27, false);
         },
         0, "old"},
        {"Esc, and a press in the scene before the next frame: the press is the game's", "W",
         []
         {
             EXPECT_EQ(plat::TwRoute::Consumed, Key(27, true));
             Key(27, false);
             EXPECT_EQ(plat::TwRoute::Pass, Offer(plat::TwInput::MouseDown, 600, 400));
             Offer(plat::TwInput::MouseUp, 600, 400);
         },
         0, "old"},
        {"a press in the scene, nothing typed", "", pressInTheScene, 0, "old"},
        {"its bar hidden by the program", "W",
         []
         {
             ASSERT_TRUE(plat::TwDefine("Bar visible=false"));
             plat::TwDraw();
         },
         1, "oldW"},
    };
    for (const EndCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(OpenNameField());
        if (*c.typed)
        {
            EXPECT_EQ(plat::TwRoute::Consumed, Type(c.typed));
            plat::TwDraw();
        }
        c.end();
        for (int frame = 0; frame < 3; ++frame)
            plat::TwDraw();
        EXPECT_EQ(c.sets, sTextSets);
        EXPECT_EQ(c.text, sText);
        EXPECT_FALSE(plat::TwIsEditingText());
        EXPECT_EQ(plat::TwRoute::Pass, Offer(plat::TwInput::MouseDown, 600, 400)) << "the scene's presses pass again";
        Offer(plat::TwInput::MouseUp, 600, 400);
    }
}

TEST_F(TweakBarsImGuiTest, ReadOnlyVariablesNeverChangeAndColoursKeepTheirBytes)
{
    int readOnly = 7;
    int readWrite = 7;
    u8 color[4] = {1, 128, 254, 77};
    ASSERT_TRUE(plat::TwAddVarRO(mBar, "RO", plat::TW_TYPE_INT32, &readOnly, ""));
    ASSERT_TRUE(plat::TwAddVarCB(
        mBar, "NoSetter", plat::TW_TYPE_INT32, nullptr, [](void* value, void*) { *static_cast<int*>(value) = 3; },
        nullptr, ""));
    ASSERT_TRUE(plat::TwAddVarRW(mBar, "RW", plat::TW_TYPE_INT32, &readWrite, ""));
    ASSERT_TRUE(plat::TwAddVarRW(mBar, "Color", plat::TW_TYPE_COLOR32, color, ""));

    // Drag each number field to the right by 60 pixels.
    for (int row = 0; row < 3; ++row)
    {
        SCOPED_TRACE(row);
        Offer(plat::TwInput::MouseMove, 200, RowY(row));
        plat::TwDraw();
        Offer(plat::TwInput::MouseDown, 200, RowY(row));
        plat::TwDraw();
        for (int x = 210; x <= 260; x += 10)
        {
            Offer(plat::TwInput::MouseMove, x, RowY(row));
            plat::TwDraw();
        }
        Offer(plat::TwInput::MouseUp, 260, RowY(row));
        plat::TwDraw();
    }
    EXPECT_EQ(7, readOnly);
    EXPECT_GT(readWrite, 7) << "the drag gesture moves an editable number";
    EXPECT_EQ((std::vector<u8>{1, 128, 254, 77}), std::vector<u8>(color, color + 4));
}

TEST_F(TweakBarsImGuiTest, ChoosingTheShownEntrySetsItAgain)
{
    ASSERT_TRUE(AddViewChoice(mBar, "keyIncr=o"));
    Click(220, RowY(0));
    // The list is open below the field; a click anywhere is the bars' while it is.
    EXPECT_EQ(plat::TwRoute::BarButton, Offer(plat::TwInput::MouseDown, 600, 600));
    EXPECT_EQ(plat::TwRoute::BarButton, Offer(plat::TwInput::MouseUp, 600, 600));
    plat::TwDraw();
    plat::TwDraw();
    EXPECT_EQ(0, sChoiceSets);

    // Open it again and click "Front", the entry shown.
    Click(220, RowY(0));
    Click(220, ListEntryY(1));
    EXPECT_EQ(1, sChoiceSets);
    EXPECT_EQ(1, sChoice);
    Click(220, RowY(0));
    Click(220, ListEntryY(2));
    EXPECT_EQ(2, sChoiceSets);
    EXPECT_EQ(2, sChoice);
}

// Esc closes an open list, as a click elsewhere does, and is the list's: the program (whose
// Esc clears the editor's selection) never hears it, nor its repeats while it is held. With
// no list open, Esc is the program's again.
TEST_F(TweakBarsImGuiTest, EscClosesAnOpenListAndNeverReachesTheProgram)
{
    ASSERT_TRUE(AddViewChoice(mBar, ""));
    // Whether the list is open: a press far from the bars is then the bars'.
    const auto listOpen = []
    {
        const plat::TwRoute route = Offer(plat::TwInput::MouseMove, 600, 600);
        EXPECT_EQ(plat::TwRoute::Pass, route);
        plat::TwDraw();
        return Offer(plat::TwInput::MouseDown, 600, 600) == plat::TwRoute::BarButton;
    };
    Pump pump;
    Click(220, RowY(0));
    EXPECT_EQ(plat::TwRoute::BarButton, Offer(plat::TwInput::MouseDown, 600, 600)) << "the list is open";
    Offer(plat::TwInput::MouseUp, 600, 600);
    plat::TwDraw();
    plat::TwDraw();
    ASSERT_FALSE(listOpen()) << "a click elsewhere closed it";
    Offer(plat::TwInput::MouseUp, 600, 600);
    plat::TwDraw();

    Click(220, RowY(0));
    pump.Key(27, true, plat::TW_MOD_NONE);
    pump.Key(27, true, plat::TW_MOD_NONE, true);
    pump.Frame();
    pump.Key(27, true, plat::TW_MOD_NONE, true);
    pump.Frame();
    pump.Key(27, false, plat::TW_MOD_NONE);
    pump.Frame();
    for (const Pump::Reached& reached : pump.Game())
        EXPECT_NE(plat::TwInput::KeyDown, reached.kind) << "key " << reached.key << " reached the program";
    EXPECT_FALSE(listOpen()) << "Esc closed the list";
    Offer(plat::TwInput::MouseUp, 600, 600);
    plat::TwDraw();
    EXPECT_EQ(0, sChoiceSets) << "and chose nothing";
    EXPECT_EQ(1, sChoice);

    // No list open: Esc is the program's.
    pump.Key(27, true, plat::TW_MOD_NONE);
    pump.Key(27, false, plat::TW_MOD_NONE);
    pump.Frame();
    ASSERT_FALSE(pump.Game().empty());
    EXPECT_EQ(plat::TwInput::KeyDown, pump.Game()[pump.Game().size() - 2].kind);
    EXPECT_EQ(27, pump.Game()[pump.Game().size() - 2].key);
}

// A value of any length shows on hover: one of 20,000 characters (a script's burst typed into
// a field) shows its start, within what one frame of the drawing can hold.
TEST_F(TweakBarsImGuiTest, AValueOfAnyLengthShowsOnHover)
{
    ASSERT_TRUE(AddNameField(mBar));
    for (const size_t length : {243u, 20000u})
    {
        sText.clear();
        for (size_t i = 0; i < length; ++i)
            sText += "Level_Mq9il"[i % 11];
        Offer(plat::TwInput::MouseMove, 220, RowY(0));
        for (int frame = 0; frame < 3; ++frame)
            plat::TwDraw();
        Offer(plat::TwInput::MouseMove, 600, 600);
        plat::TwDraw();
    }
    EXPECT_EQ(20000u, sText.size());
}

TEST_F(TweakBarsImGuiTest, ANumberTypedAfterCtrlClickReplacesItsValueAndKeepsTheKeysFromTheGame)
{
    sNumber = 280.0f;
    ASSERT_TRUE(plat::TwAddVarCB(
        mBar, "Sleep", plat::TW_TYPE_FLOAT,
        [](const void* value, void*) { sNumber = *static_cast<const float*>(value); },
        [](void* value, void*) { *static_cast<float*>(value) = sNumber; }, nullptr, "min=0.0"));
    plat::TwDraw();
    plat::TwInput ctrl{};
    ctrl.kind = plat::TwInput::KeyDown;
    ctrl.key = 17;
    ctrl.modifiers = plat::TW_MOD_CTRL;
    EXPECT_EQ(plat::TwRoute::Pass, plat::TwOfferInput(ctrl));
    Click(220, RowY(0));
    ctrl.kind = plat::TwInput::KeyUp;
    ctrl.modifiers = plat::TW_MOD_NONE;
    plat::TwOfferInput(ctrl);
    plat::TwDraw();
    ASSERT_TRUE(plat::TwIsEditingText()) << "Ctrl+click opens the number for typing";

    // The keys typed are the field's: neither the editor's shortcuts nor the game see them.
    EXPECT_EQ(plat::TwRoute::Consumed, Key('O', true));
    EXPECT_EQ(plat::TwRoute::Pass, Key('O', false));
    plat::TwInput text{};
    text.kind = plat::TwInput::Text;
    text.text = "55";
    EXPECT_EQ(plat::TwRoute::Consumed, plat::TwOfferInput(text));
    plat::TwDraw();
    EXPECT_EQ(plat::TwRoute::Consumed, Key(13, true));
    plat::TwDraw();
    Key(13, false);
    for (int frame = 0; frame < 3; ++frame)
        plat::TwDraw();
    EXPECT_EQ(55.0f, sNumber);
    EXPECT_FALSE(plat::TwIsEditingText());
    EXPECT_EQ(plat::TwRoute::Pass, Key('O', true));
    Key('O', false);

    // Opened again, then the bars go (the game comes back): the keys are the game's again,
    // though no frame of the bars comes to close the field.
    ctrl.kind = plat::TwInput::KeyDown;
    ctrl.modifiers = plat::TW_MOD_CTRL;
    plat::TwOfferInput(ctrl);
    Click(220, RowY(0));
    ctrl.kind = plat::TwInput::KeyUp;
    ctrl.modifiers = plat::TW_MOD_NONE;
    plat::TwOfferInput(ctrl);
    plat::TwDraw();
    ASSERT_TRUE(plat::TwIsEditingText());
    plat::TwDeleteBar(mBar);
    EXPECT_FALSE(plat::TwIsEditingText());
    EXPECT_EQ(plat::TwRoute::Pass, Key('W', true));
}

// A number typed into (after a Ctrl+click) is set once, when the typing ends: Enter, or a
// press anywhere else; one in the scene waits until the value is set on what the bars show,
// and then is the game's. Esc leaves the value. A drag sets every value on its way.
TEST_F(TweakBarsImGuiTest, ANumberTypedIsSetOnceWhenTheTypingEndsAndADragFollowsThePointer)
{
    static std::vector<float> sets;
    const auto addNumber = [this](const char* name)
    {
        return plat::TwAddVarCB(
            mBar, name, plat::TW_TYPE_FLOAT,
            [](const void* value, void*)
            {
                sNumber = *static_cast<const float*>(value);
                sets.push_back(sNumber);
            },
            [](void* value, void*) { *static_cast<float*>(value) = sNumber; }, nullptr, "precision=2 step=1");
    };
    const auto ctrlClick = [](int y)
    {
        Key(17, true, plat::TW_MOD_CTRL);
        Click(220, y);
        Key(17, false);
        plat::TwDraw();
    };
    const auto typeSlowly = []
    {
        // One character a frame, as a person types.
        for (const char* digit : {"2", "5"})
        {
            EXPECT_EQ(plat::TwRoute::Consumed, Type(digit));
            plat::TwDraw();
            plat::TwDraw();
        }
    };
    struct EndCase
    {
        const char* what;
        std::function<void()> end;
        std::vector<float> sets;
    };
    const EndCase cases[] = {
        {"Enter",
         []
         {
             EXPECT_EQ(plat::TwRoute::Consumed, Key(13, true));
             plat::TwDraw();
             Key(13, false);
         },
         {25.0f}},
        {"Esc",
         []
         {
             EXPECT_EQ(plat::TwRoute::Consumed, Key(27, true));
             plat::TwDraw();
             Key(27, false);
         },
         {}},
        {"Esc, and a press in the scene before the next frame: the press is the game's",
         []
         {
             EXPECT_EQ(plat::TwRoute::Consumed, Key(27, true));
             Key(27, false);
             EXPECT_EQ(plat::TwRoute::Pass, Offer(plat::TwInput::MouseDown, 600, 400));
             EXPECT_EQ(plat::TwRoute::Pass, Key('W', true)) << "and so are the keys";
             Key('W', false);
             Offer(plat::TwInput::MouseUp, 600, 400);
         },
         {}},
        {"a press in the scene",
         []
         {
             Offer(plat::TwInput::MouseMove, 600, 400);
             plat::TwDraw();
             EXPECT_EQ(plat::TwRoute::Hold, Offer(plat::TwInput::MouseDown, 600, 400));
             plat::TwDraw();
             plat::TwDraw();
             EXPECT_EQ(plat::TwRoute::Pass, Offer(plat::TwInput::MouseDown, 600, 400));
             EXPECT_EQ(plat::TwRoute::Pass, Offer(plat::TwInput::MouseUp, 600, 400));
         },
         {25.0f}},
        {"a Ctrl+click on another number",
         [&ctrlClick]
         {
             ctrlClick(RowY(1));
             ASSERT_TRUE(plat::TwIsEditingText()) << "the other number is open for typing";
             Key(27, true);
             plat::TwDraw();
             Key(27, false);
         },
         {25.0f}},
    };
    for (const EndCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        sNumber = 40.0f;
        sets.clear();
        ASSERT_TRUE(addNumber("X"));
        ASSERT_TRUE(addNumber("Y"));
        plat::TwDraw();
        ctrlClick(RowY(0));
        ASSERT_TRUE(plat::TwIsEditingText());
        typeSlowly();
        EXPECT_TRUE(sets.empty()) << "nothing is set while the number is typed";
        EXPECT_EQ(40.0f, sNumber);
        c.end();
        for (int frame = 0; frame < 3; ++frame)
            plat::TwDraw();
        EXPECT_EQ(c.sets, sets);
        EXPECT_FALSE(plat::TwIsEditingText());
        EXPECT_EQ(plat::TwRoute::Pass, Offer(plat::TwInput::MouseDown, 600, 400)) << "the scene's presses pass again";
        Offer(plat::TwInput::MouseUp, 600, 400);
    }

    // A number that always shows 0 (a relative change, as the editor's uniform scale): the
    // text typed differs from it in every frame of the typing, and is still set once.
    TearDown();
    SetUp();
    sets.clear();
    ASSERT_TRUE(plat::TwAddVarCB(
        mBar, "Relative", plat::TW_TYPE_FLOAT,
        [](const void* value, void*) { sets.push_back(*static_cast<const float*>(value)); },
        [](void* value, void*) { *static_cast<float*>(value) = 0.0f; }, nullptr, "step=1.0"));
    plat::TwDraw();
    ctrlClick(RowY(0));
    ASSERT_TRUE(plat::TwIsEditingText());
    Type("2");
    for (int frame = 0; frame < 4; ++frame)
        plat::TwDraw();
    Key(13, true);
    plat::TwDraw();
    Key(13, false);
    for (int frame = 0; frame < 3; ++frame)
        plat::TwDraw();
    EXPECT_EQ(std::vector<float>{2.0f}, sets);

    // A drag to the right sets the values on its way, each once.
    TearDown();
    SetUp();
    sNumber = 40.0f;
    sets.clear();
    ASSERT_TRUE(addNumber("X"));
    plat::TwDraw();
    Offer(plat::TwInput::MouseMove, 220, RowY(0));
    plat::TwDraw();
    Offer(plat::TwInput::MouseDown, 220, RowY(0));
    plat::TwDraw();
    for (int x = 230; x <= 290; x += 10)
    {
        Offer(plat::TwInput::MouseMove, x, RowY(0));
        plat::TwDraw();
    }
    Offer(plat::TwInput::MouseUp, 290, RowY(0));
    plat::TwDraw();
    ASSERT_GE(sets.size(), 3u);
    EXPECT_TRUE(std::is_sorted(sets.begin(), sets.end()));
    EXPECT_EQ(sets.size(), static_cast<size_t>(std::unique(sets.begin(), sets.end()) - sets.begin()));
    EXPECT_GT(sNumber, 40.0f);
    EXPECT_FALSE(plat::TwIsEditingText());
}

// A fast typist or a loaded machine lets a whole shortcut come and go between two frames: the
// modifiers held at a press count for the frame that sees it, and no longer.
TEST_F(TweakBarsImGuiTest, ModifiersHeldAtAPressCountForTheFrameThatSeesItInATextField)
{
    using S = Step;
    struct ShortcutCase
    {
        const char* what;
        std::vector<Step> steps;
        const char* expected;
    };
    const ShortcutCase cases[] = {
        {"Ctrl+A, the text typed and Enter in one frame",
         {{S::CtrlDown}, {S::ADown}, {S::AUp}, {S::CtrlUp}, {S::Typed, 0, "new"}, {S::EnterTap}},
         "new"},
        {"Ctrl+A in one frame, the text and Enter in the next",
         {{S::CtrlDown}, {S::ADown}, {S::AUp}, {S::CtrlUp}, {S::Frame}, {S::Typed, 0, "new"}, {S::EnterTap}},
         "new"},
        {"text typed, then Ctrl+A and Enter in one frame",
         {{S::Typed, 0, "x"}, {S::CtrlDown}, {S::ADown}, {S::AUp}, {S::CtrlUp}, {S::EnterTap}},
         "oldx"},
        {"Ctrl let go a frame before A",
         {{S::CtrlDown}, {S::Frame}, {S::CtrlUp}, {S::Frame}, {S::ADown}, {S::AUp}, {S::EnterTap}},
         "olda"},
        {"Shift+Home in one frame",
         {{S::ShiftDown}, {S::HomeTap}, {S::ShiftUp}, {S::Frame}, {S::Typed, 0, "new"}, {S::EnterTap}},
         "new"},
        {"Shift let go before Home in one frame",
         {{S::ShiftDown}, {S::ShiftUp}, {S::HomeTap}, {S::Frame}, {S::Typed, 0, "new"}, {S::EnterTap}},
         "newold"},
        {"Delete, then Shift+A typed, in one frame: no Shift+Delete (cut)",
         {{S::HomeTap}, {S::Frame}, {S::DeleteTap}, {S::ShiftDown}, {S::ADown}, {S::AUp}, {S::ShiftUp}, {S::EnterTap}},
         "Ald"},
        {"Home, then the text typed, in one frame", {{S::HomeTap}, {S::Typed, 0, "new"}, {S::EnterTap}}, "newold"},
        {"Home, Delete and Enter in one frame", {{S::HomeTap}, {S::DeleteTap}, {S::EnterTap}}, "ld"},
        {"Delete tapped again before the frame after its first tap",
         {{S::HomeTap}, {S::Frame}, {S::DeleteTap}, {S::Frame}, {S::DeleteTap}, {S::EnterTap}},
         "d"},
    };
    for (const ShortcutCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(OpenNameField());
        Play(c.steps, RowY(0));
        for (int frame = 0; frame < 4; ++frame)
            plat::TwDraw();
        EXPECT_EQ(1, sTextSets);
        EXPECT_EQ(c.expected, sText);
        EXPECT_FALSE(plat::TwIsEditingText());
    }
}

TEST_F(TweakBarsImGuiTest, ACtrlClickWithinOneFrameOpensANumberForTypingAndCtrlLetGoBeforeItDoesNot)
{
    using S = Step;
    struct ClickCase
    {
        const char* what;
        std::vector<Step> steps;
        bool opened;
    };
    const ClickCase cases[] = {
        {"Ctrl held over the click", {{S::CtrlDown}, {S::Press, 220}, {S::Release, 220}, {S::CtrlUp}}, true},
        {"Ctrl tapped before the click", {{S::CtrlDown}, {S::CtrlUp}, {S::Press, 220}, {S::Release, 220}}, false},
        {"Ctrl let go a frame before the click",
         {{S::CtrlDown}, {S::Frame}, {S::CtrlUp}, {S::Frame}, {S::Press, 220}, {S::Release, 220}},
         false},
        {"a click, and the Ctrl+click before the frame after it",
         {{S::Press, 220},
          {S::Release, 220},
          {S::Frame},
          {S::CtrlDown},
          {S::Press, 220},
          {S::Release, 220},
          {S::CtrlUp},
          {S::Frame}},
         true},
    };
    for (const ClickCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        sNumber = 280.0f;
        ASSERT_TRUE(plat::TwAddVarCB(
            mBar, "Sleep", plat::TW_TYPE_FLOAT,
            [](const void* value, void*) { sNumber = *static_cast<const float*>(value); },
            [](void* value, void*) { *static_cast<float*>(value) = sNumber; }, nullptr, ""));
        plat::TwDraw();
        Play(c.steps, RowY(0));
        plat::TwDraw();
        plat::TwDraw();
        EXPECT_EQ(c.opened, plat::TwIsEditingText());
        EXPECT_EQ(280.0f, sNumber);
    }
}

// A click counts where it was made, however soon the pointer moves on or clicks elsewhere: a
// frame shows the press, and the next its release, where they happened.
TEST_F(TweakBarsImGuiTest, AClickCountsWhereItWasMadeHoweverSoonThePointerMovesOn)
{
    struct Gesture
    {
        int row;
        bool click;
    };
    struct MoveCase
    {
        const char* what;
        std::vector<std::vector<Gesture>> frames;
        int presses[2];
    };
    // Row 2 is the bar's empty space.
    const MoveCase cases[] = {
        {"a click, the pointer moved on within its frame", {{{0, true}, {2, false}}}, {1, 0}},
        {"a click, then a click on the next button, within one frame", {{{0, true}, {1, true}}}, {1, 1}},
        {"a click, then a click on the next button before the frame after it", {{{0, true}}, {{1, true}}}, {1, 1}},
    };
    for (const MoveCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        sButtonPresses[0] = 0;
        sButtonPresses[1] = 0;
        for (int* which : {&sButtonPresses[0], &sButtonPresses[1]})
            ASSERT_TRUE(plat::TwAddButton(
                mBar, which == &sButtonPresses[0] ? "First" : "Second", [](void* data) { ++*static_cast<int*>(data); },
                which, ""));
        plat::TwDraw();
        Pump pump;
        for (const std::vector<Gesture>& frame : c.frames)
        {
            for (const Gesture& gesture : frame)
            {
                pump.Mouse(plat::TwInput::MouseMove, 100, RowY(gesture.row));
                if (gesture.click)
                {
                    pump.Mouse(plat::TwInput::MouseDown, 100, RowY(gesture.row));
                    pump.Mouse(plat::TwInput::MouseUp, 100, RowY(gesture.row));
                }
            }
            pump.Frame();
        }
        for (int frame = 0; frame < 6; ++frame)
            pump.Frame();
        EXPECT_FALSE(pump.Holds());
        EXPECT_EQ(c.presses[0], sButtonPresses[0]);
        EXPECT_EQ(c.presses[1], sButtonPresses[1]);
    }
}

// The game's own mode shows no bar and draws no frame of them: its clicks and keys are not
// the bars', and do not reach the bars built when the editor comes back.
TEST_F(TweakBarsImGuiTest, InputWhileNoBarIsShownDoesNotReachTheBarsThatComeBack)
{
    plat::TwDeleteBar(mBar);
    mBar = nullptr;
    for (int click = 0; click < 3; ++click)
    {
        Offer(plat::TwInput::MouseMove, 100, RowY(click % 2));
        Offer(plat::TwInput::MouseDown, 100, RowY(click % 2));
        Offer(plat::TwInput::MouseUp, 100, RowY(click % 2));
    }
    sButtonPresses[0] = 0;
    sButtonPresses[1] = 0;
    mBar = plat::TwNewBar("Bar");
    ASSERT_NE(nullptr, mBar);
    ASSERT_TRUE(plat::TwDefine("Bar size='300 200' position='0 0' valueswidth=150"));
    for (int* which : {&sButtonPresses[0], &sButtonPresses[1]})
        ASSERT_TRUE(plat::TwAddButton(
            mBar, which == &sButtonPresses[0] ? "First" : "Second", [](void* data) { ++*static_cast<int*>(data); },
            which, ""));
    for (int frame = 0; frame < 6; ++frame)
        plat::TwDraw();
    EXPECT_EQ(0, sButtonPresses[0]);
    EXPECT_EQ(0, sButtonPresses[1]);
    // The next click is the bars'.
    Offer(plat::TwInput::MouseMove, 100, RowY(1));
    plat::TwDraw();
    Offer(plat::TwInput::MouseDown, 100, RowY(1));
    plat::TwDraw();
    Offer(plat::TwInput::MouseUp, 100, RowY(1));
    plat::TwDraw();
    EXPECT_EQ(1, sButtonPresses[1]);
}

// Enter and Ctrl+S as fast as a script sends them, or Ctrl+S while a text or a number is
// still typed into, save once, with what was typed; a click in the scene right after Enter
// reaches the game once the value is set. Without the wait the shortcut fired before the
// frame that sets the value (the old value saved), or was taken by the field (no save).
TEST_F(TweakBarsImGuiTest, ASaveOrAClickRightAfterTypingActsOnceWithTheValueTyped)
{
    const int ctrl = plat::TW_MOD_CTRL;
    const auto ctrlS = [ctrl](Pump& pump)
    {
        pump.Key(17, true, ctrl);
        pump.Key('S', true, ctrl);
        pump.Key('S', false, ctrl);
        pump.Key(17, false, plat::TW_MOD_NONE);
    };
    const auto enter = [](Pump& pump)
    {
        pump.Key(13, true, plat::TW_MOD_NONE);
        pump.Key(13, false, plat::TW_MOD_NONE);
    };
    const auto click = [](Pump& pump)
    {
        pump.Mouse(plat::TwInput::MouseMove, 600, 400);
        pump.Mouse(plat::TwInput::MouseDown, 600, 400);
        pump.Mouse(plat::TwInput::MouseUp, 600, 400);
    };
    struct AfterCase
    {
        const char* what;
        // The Name field (row 0) or the Sleep number (row 1) is opened, then this is sent.
        bool number;
        std::function<void(Pump&)> send;
        bool save;
        const char* text;
        float value;
    };
    const AfterCase cases[] = {
        {"text typed, Enter and Ctrl+S within one frame", false,
         [&](Pump& pump)
         {
             pump.Type("W");
             enter(pump);
             ctrlS(pump);
         },
         true, "oldW", 280.0f},
        {"Ctrl+S within the frame of the text typed", false,
         [&](Pump& pump)
         {
             pump.Type("W");
             ctrlS(pump);
         },
         true, "oldW", 280.0f},
        {"Ctrl+S a frame after the text typed", false,
         [&](Pump& pump)
         {
             pump.Type("W");
             pump.Frame();
             ctrlS(pump);
         },
         true, "oldW", 280.0f},
        {"a number typed, Enter and Ctrl+S within one frame", true,
         [&](Pump& pump)
         {
             pump.Type("55");
             enter(pump);
             ctrlS(pump);
         },
         true, "old", 55.0f},
        {"Ctrl+S within the frame of a number typed", true,
         [&](Pump& pump)
         {
             pump.Type("55");
             ctrlS(pump);
         },
         true, "old", 55.0f},
        {"text typed, Enter and a click in the scene within one frame", false,
         [&](Pump& pump)
         {
             pump.Type("W");
             enter(pump);
             click(pump);
         },
         false, "oldW", 280.0f},
        {"a number typed, and a click in the scene within its frame", true,
         [&](Pump& pump)
         {
             pump.Type("55");
             click(pump);
         },
         false, "old", 55.0f},
    };
    for (const AfterCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(OpenNameField());
        sNumber = 280.0f;
        ASSERT_TRUE(plat::TwAddVarCB(
            mBar, "Sleep", plat::TW_TYPE_FLOAT,
            [](const void* value, void*) { sNumber = *static_cast<const float*>(value); },
            [](void* value, void*) { *static_cast<float*>(value) = sNumber; }, nullptr, "min=0.0"));
        sSaves.clear();
        ASSERT_TRUE(plat::TwAddButton(
            mBar, "Save",
            [](void*) {
                sSaves.push_back({sText, sNumber});
            },
            nullptr, "key=CTRL+s"));
        plat::TwDraw();
        if (c.number)
        {
            // The Name field left with Esc, the number opened for typing.
            Key(27, true);
            plat::TwDraw();
            Key(27, false);
            Key(17, true, ctrl);
            Click(220, RowY(1));
            Key(17, false);
            plat::TwDraw();
        }
        ASSERT_TRUE(plat::TwIsEditingText());

        Pump pump;
        c.send(pump);
        for (int frame = 0; frame < 8; ++frame)
            pump.Frame();
        EXPECT_FALSE(pump.Holds());
        EXPECT_FALSE(plat::TwIsEditingText());
        EXPECT_EQ(c.text, sText);
        EXPECT_EQ(c.value, sNumber);
        EXPECT_EQ(c.number ? 0 : 1, sTextSets);
        std::vector<Pump::Reached> presses;
        for (const Pump::Reached& reached : pump.Game())
            if (reached.kind == plat::TwInput::MouseDown)
                presses.push_back(reached);
        if (c.save)
        {
            ASSERT_EQ(1u, sSaves.size());
            EXPECT_EQ(c.text, sSaves[0].text);
            EXPECT_EQ(c.value, sSaves[0].number);
            EXPECT_TRUE(presses.empty());
        }
        else
        {
            EXPECT_TRUE(sSaves.empty());
            ASSERT_EQ(1u, presses.size()) << "the click reaches the game";
            EXPECT_EQ(0, presses[0].button) << "as the game's own press";
            EXPECT_EQ(c.text, presses[0].text);
            EXPECT_EQ(c.value, presses[0].number);
        }
    }
}

namespace
{
// Each character of `text` (letters, digits and '.') as the window delivers a key typed:
// Shift around a capital, the key's press, the character, the key's release.
void TypeKeys(Pump& pump, const std::string& text)
{
    // The pump keeps a pointer to the text of what it holds.
    static std::deque<std::string> characters;
    for (const char c : text)
    {
        const bool capital = c >= 'A' && c <= 'Z';
        const int key = c == '.' ? 190 : (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
        const int modifiers = capital ? plat::TW_MOD_SHIFT : plat::TW_MOD_NONE;
        if (capital)
            pump.Key(16, true, modifiers);
        pump.Key(key, true, modifiers);
        characters.emplace_back(1, c);
        pump.Type(characters.back().c_str());
        pump.Key(key, false, modifiers);
        if (capital)
            pump.Key(16, false, plat::TW_MOD_NONE);
    }
}
} // namespace

// However fast a designer types, nothing typed is lost or reaches the game: the keys typed
// right after the click that opens a field, before any frame has shown the click, are the
// field's; a long name typed within one frame (a script's burst) lands whole, Ctrl+A before
// it and all; Backspace tapped again and again acts each time.
TEST_F(TweakBarsImGuiTest, EveryKeyTypedAtAnyPaceLandsInTheField)
{
    const int ctrl = plat::TW_MOD_CTRL;
    std::string longName;
    for (int i = 0; i < 150; ++i)
        longName += "aZ9.bY"[i % 6];
    struct PaceCase
    {
        const char* what;
        // The Name field (row 0) or the Sleep number (row 1).
        bool number;
        // The field is opened by a click within the burst, not before it.
        bool clickInBurst;
        std::function<void(Pump&)> burst;
        const char* text;
        float value;
    };
    const PaceCase cases[] = {
        {"a click on the text, Ctrl+A, a name and Enter within one frame", false, true,
         [&](Pump& pump)
         {
             pump.Key(17, true, ctrl);
             pump.Key('A', true, ctrl);
             pump.Key('A', false, ctrl);
             pump.Key(17, false, plat::TW_MOD_NONE);
             TypeKeys(pump, "Ab1");
             pump.Key(13, true, plat::TW_MOD_NONE);
             pump.Key(13, false, plat::TW_MOD_NONE);
         },
         "Ab1", 280.0f},
        {"a Ctrl+click on the number, digits and Enter within one frame", true, true,
         [&](Pump& pump)
         {
             TypeKeys(pump, "55");
             pump.Key(13, true, plat::TW_MOD_NONE);
             pump.Key(13, false, plat::TW_MOD_NONE);
         },
         "old", 55.0f},
        {"Ctrl+A and a long name within one frame", false, false,
         [&](Pump& pump)
         {
             pump.Key(17, true, ctrl);
             pump.Key('A', true, ctrl);
             pump.Key('A', false, ctrl);
             pump.Key(17, false, plat::TW_MOD_NONE);
             TypeKeys(pump, longName);
             pump.Key(13, true, plat::TW_MOD_NONE);
             pump.Key(13, false, plat::TW_MOD_NONE);
         },
         longName.c_str(), 280.0f},
        {"Backspace tapped five times within one frame", false, false,
         [&](Pump& pump)
         {
             TypeKeys(pump, "abcdef");
             for (int tap = 0; tap < 5; ++tap)
             {
                 pump.Key(8, true, plat::TW_MOD_NONE);
                 pump.Key(8, false, plat::TW_MOD_NONE);
             }
             TypeKeys(pump, "X");
             pump.Key(13, true, plat::TW_MOD_NONE);
             pump.Key(13, false, plat::TW_MOD_NONE);
         },
         "oldaX", 280.0f},
        // The window system, taking a key let go and pressed again at once for one held down,
        // drops the releases between the taps.
        {"Backspace tapped five times within one frame, the releases between the taps lost", false, false,
         [&](Pump& pump)
         {
             TypeKeys(pump, "abcdef");
             for (int tap = 0; tap < 5; ++tap)
                 pump.Key(8, true, plat::TW_MOD_NONE);
             pump.Key(8, false, plat::TW_MOD_NONE);
             TypeKeys(pump, "X");
             pump.Key(13, true, plat::TW_MOD_NONE);
             pump.Key(13, false, plat::TW_MOD_NONE);
         },
         "oldaX", 280.0f},
        // A key held down repeats in the field as ImGui times it, not once per repeat the
        // window system sends.
        {"Backspace held down, its repeats read with its press", false, false,
         [&](Pump& pump)
         {
             TypeKeys(pump, "abcdef");
             pump.Key(8, true, plat::TW_MOD_NONE);
             for (int repeat = 0; repeat < 4; ++repeat)
                 pump.Key(8, true, plat::TW_MOD_NONE, true);
             pump.Key(8, false, plat::TW_MOD_NONE);
             TypeKeys(pump, "X");
             pump.Key(13, true, plat::TW_MOD_NONE);
             pump.Key(13, false, plat::TW_MOD_NONE);
         },
         "oldabcdeX", 280.0f},
    };
    for (const PaceCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        ASSERT_TRUE(AddNameField(mBar));
        sNumber = 280.0f;
        ASSERT_TRUE(plat::TwAddVarCB(
            mBar, "Sleep", plat::TW_TYPE_FLOAT,
            [](const void* value, void*) { sNumber = *static_cast<const float*>(value); },
            [](void* value, void*) { *static_cast<float*>(value) = sNumber; }, nullptr, "min=0.0"));
        Pump pump;
        // The pointer rests over the field before the click, as a designer's does.
        const int row = c.number ? 1 : 0;
        pump.Mouse(plat::TwInput::MouseMove, 220, RowY(row));
        pump.Frame();
        if (c.number)
            pump.Key(17, true, ctrl);
        pump.Mouse(plat::TwInput::MouseDown, 220, RowY(row));
        pump.Mouse(plat::TwInput::MouseUp, 220, RowY(row));
        if (c.number)
            pump.Key(17, false, plat::TW_MOD_NONE);
        if (!c.clickInBurst)
        {
            // The caret after the text, as the click left it.
            pump.Frame();
            pump.Frame();
            ASSERT_TRUE(plat::TwIsEditingText());
            pump.Key(35, true, plat::TW_MOD_NONE);
            pump.Key(35, false, plat::TW_MOD_NONE);
            pump.Frame();
        }
        c.burst(pump);
        for (int frame = 0; frame < 800 && (pump.Holds() || plat::TwIsEditingText()); ++frame)
            pump.Frame();
        EXPECT_FALSE(pump.Holds());
        EXPECT_FALSE(plat::TwIsEditingText());
        EXPECT_EQ(c.text, sText);
        EXPECT_EQ(c.number ? 0 : 1, sTextSets) << "the text is set once";
        EXPECT_EQ(c.value, sNumber);
        for (const Pump::Reached& reached : pump.Game())
            EXPECT_FALSE(reached.kind == plat::TwInput::KeyDown && reached.key != 16 && reached.key != 17)
                << "key " << reached.key << " reached the game";
    }
}

// Keys far faster than frames (a script's thousands of keys at once) never pile up beyond
// what the bars keep: should the queue of input waiting for frames fill, all of it goes into
// the next frame, and the log hears so once a run (through the notes, never the error handler,
// which is a box in the editor), with whether any of it was read otherwise there. A burst of
// 20,000 characters arrives whole; a burst of Backspaces is read with its taps merged. None
// of it is the game's.
TEST_F(TweakBarsImGuiTest, InputThatOutrunsTheFramesBeyondWhatTheBarsKeepIsLoggedOnce)
{
    static std::vector<std::string> errors;
    static std::vector<std::string> notes;
    struct BurstCase
    {
        const char* what;
        std::function<int()> burst;
        bool readOtherwise;
    };
    std::string typed;
    for (int i = 0; i < 20000; ++i)
        typed += "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._"[(i * 7) % 64];
    const BurstCase cases[] = {
        {"20,000 characters typed",
         [&]
         {
             int reached = 0;
             for (const char c : typed)
             {
                 const bool capital = c >= 'A' && c <= 'Z';
                 const int key = c == '.' ? 190 : c == '_' ? 189 : (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
                 const int modifiers = capital || c == '_' ? plat::TW_MOD_SHIFT : plat::TW_MOD_NONE;
                 const char text[2] = {c, 0};
                 reached += Key(key, true, modifiers) != plat::TwRoute::Consumed;
                 Type(text);
                 Key(key, false, modifiers);
             }
             return reached;
         },
         false},
        {"9,000 Backspaces tapped",
         []
         {
             int reached = 0;
             for (int tap = 0; tap < 9000; ++tap)
             {
                 reached += Key(8, true) != plat::TwRoute::Consumed;
                 Key(8, false);
             }
             return reached;
         },
         true},
    };
    for (const BurstCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        OpenNameField();
        // The caret after the text, as the click left it.
        Key(35, true);
        Key(35, false);
        plat::TwDraw();
        errors.clear();
        notes.clear();
        plat::TwHandleErrors([](const char* message) { errors.push_back(message); });
        plat::TwHandleNotes([](const char* message) { notes.push_back(message); });
        EXPECT_EQ(0, c.burst());
        for (int frame = 0; frame < 100000 && plat::TwIsEditingText() && sText == "old"; ++frame)
        {
            if (frame == 0)
            {
                Key(13, true);
                Key(13, false);
            }
            plat::TwDraw();
        }
        EXPECT_TRUE(errors.empty()) << errors.front();
        ASSERT_EQ(1u, notes.size()) << "once, however often the queue fills";
        EXPECT_NE(std::string::npos, notes[0].find("TwOfferInput | The bars' input queue was full")) << notes[0];
        EXPECT_EQ(c.readOtherwise, notes[0].find("every character typed arrives") == std::string::npos) << notes[0];
        EXPECT_LT(notes[0].size(), 256u) << "one line of the log";
        if (!c.readOtherwise)
        {
            EXPECT_EQ("old" + typed, sText) << "every character arrives, in order";
        }
    }
}
