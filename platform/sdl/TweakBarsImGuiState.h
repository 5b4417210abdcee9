// What the Dear ImGui bars keep between frames, shared by their three parts: the public
// calls with the set-up of ImGui (TweakBarsImGui.cpp), the drawing of the bars
// (TweakBarsImGuiDraw.cpp) and the input held for ImGui's frames (TweakBarsImGuiInput.cpp).
#pragma once

#include "platform/TweakBars.h"
#include "platform/Types.h"
#include "platform/bars/BarModel.h"

#include <string>
#include <vector>

namespace plat
{
namespace imguibars
{
// An input event as ImGui hears it: the bars' route already decided, a key ImGui is not to
// see is 0, a wheel turn it is not to see no turn.
struct Heard
{
    TwInput::Kind kind = TwInput::MouseMove;
    int x = 0;
    int y = 0;
    int button = 0;
    float wheel = 0.0f;
    int key = 0;
    int modifiers = TW_MOD_NONE;
    std::string text;
    // No input of ImGui's: the typing ends here, after what was heard before it, as leaving
    // the field ends it (input the field does not take came and waits for the value).
    bool endsTyping = false;
};

struct State
{
    bool started = false;
    bool headless = false;
    bool glBackEnd = false;
    // Held between frames: ImGui reads input once per frame.
    int mouseX = -1;
    int mouseY = -1;
    bool buttonsHeld[3] = {false, false, false};
    bool buttonsPressed[3] = {false, false, false};
    float wheel = 0.0f;
    bool keysHeld[256] = {};
    bool keysPressed[256] = {};
    // As the last key event left them; as they were at this frame's presses, if any.
    int modifiers = TW_MOD_NONE;
    bool pressed = false;
    int modifiersAtPress = TW_MOD_NONE;
    // This frame holds a press of an editing key.
    bool edited = false;
    // This frame ends the typing into a field once its input is in, keeping what was typed.
    bool leaveField = false;
    std::string typed;
    // Input for the frames after the next one, oldest first.
    std::vector<Heard> waiting;
    // The log has heard that the queue of what waits was full.
    bool queueFullNoted = false;
    // Seen in the last frame.
    bool popupOpen = false;
    // Esc came for the open list: the next frame closes it. Until its key goes up, the
    // Esc's repeats are the list's too, not the program's.
    bool closeLists = false;
    bool escClosedList = false;
    // The text field being edited (ids), with what the user has typed so far.
    int editBar = 0;
    int editItem = 0;
    std::string editBuffer;
    // Esc has come for that field; the next frame ends its editing.
    bool editEnding = false;
    // The field was drawn in the frame being built.
    bool editSeen = false;
    // A field of ImGui's own took the keyboard in the last frame: a number opened for
    // typing (Ctrl+click or a double click) or a value of a colour's picker.
    bool typing = false;
    // The variable whose value is being typed into such a field (ids, and the field's ImGui
    // id): the value typed so far is held here, not written, and reaches the program once,
    // when the typing ends (Enter, or the field left); Esc drops it.
    int typedBar = 0;
    int typedItem = 0;
    unsigned typedField = 0;
    bars::Value typedValue;
    // The field's text made a value other than the one it opened with.
    bool typedChanged = false;
    // The variable was drawn in the frame being built.
    bool typedSeen = false;
    // Esc has come for the typing, and the frame that ends it has yet to come: the input
    // after it is the game's again.
    bool typedEnding = false;
    bool textInputOn = false;
    u64 lastFrame = 0;
};

extern State sState;

bars::Model& TheModel();
// A text field of the bars, or a field of ImGui's own, has the keyboard.
bool EditingText();
// Whether a text field of any kind has the keyboard in the frame being built.
bool TextFieldActive();
// Ends the typing into a variable's field (if any): unless Esc ended it, the value typed
// reaches the program, once.
void EndTyping();

// Builds every visible bar's window for the frame, in creation order; edits made in it
// reach the program through the model.
void DrawBars();

// Whether a press (no repeat) of this key, which a text field acts on, comes while ImGui
// has it down: its release was lost on the way (the window system takes a key let go and
// pressed again at once for one held down).
bool PressedAgainWhileDown(int key, int modifiers);
// Takes an event into the coming frame, or after what already waits for a later one.
void Hear(Heard event);
// After a frame: what waited goes into the next, up to the next clash.
void TakeWaiting();
// With no bar shown, presses and characters no frame has seen are dropped.
void ForgetUnseenInput();
} // namespace imguibars
} // namespace plat
