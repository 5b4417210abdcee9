// The input the bars' ImGui frames hear. Input arrives through TwOfferInput from the
// window's event pump and is held until the next TwDraw, which is when ImGui sees it and when
// the user's edits reach the program.
//
// ImGui reads a frame's input as one state, so presses and keys that come and go between
// two frames still count, and a frame with presses has the modifiers held when they went
// down (a Ctrl+A or a Shift+click let go before the frame). What the one state would
// misread waits for the next frame, with all input after it, in order:
// - a press made with other modifiers than the frame's presses (Delete, then a Shift+A
//   typed, is no Shift+Delete);
// - characters typed after a Ctrl shortcut (ImGui drops characters typed with Ctrl), and
//   Ctrl after characters;
// - a second editing key (Home, Delete, Enter, a Ctrl shortcut), or characters after one:
//   a text field acts on one such key a frame, and on the frame's characters first;
// - a press of a key or button that no frame has shown up since it last went down: ImGui
//   sees a press where one frame has it up and the next down, so a click right after a
//   click is no click without a frame between them;
// - a move of the pointer while a press or a release waits for its frame: ImGui reads
//   both where the pointer is in the frame that shows them.
// The end of a typing that the bars ask for (input the field does not take came) goes into
// the frame of what was heard before it, and ends the field after the frame's input.
#include "platform/TweakBars.h"

#include <algorithm>
#include <imgui.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "TweakBarsImGuiState.h"

namespace plat
{
namespace imguibars
{
namespace
{
// The virtual keys of Shift, Ctrl and Alt.
const int kModifierKeys[] = {16, 17, 18};
// The keys a text field acts on without Ctrl: Backspace, Tab, Enter, Escape, Page Up and
// Down, End, Home, the arrows, Insert and Delete.
const int kEditingKeys[] = {8, 9, 13, 27, 33, 34, 35, 36, 37, 38, 39, 40, 45, 46};
// Events that may wait for a later frame. Each frame takes at least one of them, most often
// all up to the next clash, so they pile up only while frames do not come, or when keys
// come faster than frames and each needs a frame of its own: a burst of Backspaces waits
// two events a tap, and a name typed by a script after a Ctrl+A, all within one frame,
// three or four a character. Should the queue fill all the same, what waits goes into the
// coming frame, read as one state: typed characters all arrive, in order, but an editing
// key tapped twice is seen once, characters beside a Ctrl+A are dropped, a click is read
// where the pointer ends. The log says so, once a run, and whether any such key or press
// was among what waited.
constexpr size_t kMostWaiting = 16384;

// ImGui drops the characters of a frame that has Ctrl (without Alt, which makes AltGr).
bool CtrlShortcut(int modifiers)
{
    return (modifiers & TW_MOD_CTRL) != 0 && (modifiers & TW_MOD_ALT) == 0;
}

bool IsModifierKey(int key)
{
    return std::find(std::begin(kModifierKeys), std::end(kModifierKeys), key) != std::end(kModifierKeys);
}

// A key or button press that ImGui reads with the modifiers; a modifier's own press is none
// (Ctrl tapped before a click leaves a plain click).
bool IsPress(const Heard& event)
{
    if (event.kind == TwInput::MouseDown)
        return event.button >= 0 && event.button < 3;
    return event.kind == TwInput::KeyDown && event.key > 0 && event.key < 256 && !IsModifierKey(event.key);
}

// The modifiers held at a press: a key event carries them, a button takes the keys' last.
int PressModifiers(const Heard& event)
{
    return event.kind == TwInput::KeyDown ? event.modifiers : sState.modifiers;
}

// A key a text field acts on with these modifiers: an editing key or a Ctrl shortcut.
bool IsEditingKey(int key, int modifiers)
{
    return CtrlShortcut(modifiers) ||
           std::find(std::begin(kEditingKeys), std::end(kEditingKeys), key) != std::end(kEditingKeys);
}

// A press a text field acts on, newly down (a key held down repeats without ImGui seeing it
// go down again).
bool IsEdit(const Heard& event)
{
    if (event.kind != TwInput::KeyDown || !IsPress(event) || sState.keysHeld[event.key])
        return false;
    return IsEditingKey(event.key, event.modifiers);
}

void Latch(const Heard& event)
{
    if (event.endsTyping)
    {
        sState.leaveField = true;
        return;
    }
    if (IsEdit(event))
        sState.edited = true;
    if (IsPress(event))
    {
        sState.modifiersAtPress |= PressModifiers(event);
        sState.pressed = true;
    }
    switch (event.kind)
    {
    case TwInput::MouseMove:
    case TwInput::MouseWheel:
        sState.mouseX = event.x;
        sState.mouseY = event.y;
        sState.wheel += event.wheel;
        break;
    case TwInput::MouseDown:
    case TwInput::MouseUp:
        sState.mouseX = event.x;
        sState.mouseY = event.y;
        if (event.button >= 0 && event.button < 3)
        {
            const bool down = event.kind == TwInput::MouseDown;
            sState.buttonsHeld[event.button] = down;
            if (down)
                sState.buttonsPressed[event.button] = true;
        }
        break;
    case TwInput::KeyDown:
        sState.modifiers = event.modifiers;
        if (event.key > 0 && event.key < 256)
        {
            sState.keysHeld[event.key] = true;
            sState.keysPressed[event.key] = true;
        }
        break;
    case TwInput::KeyUp:
        sState.modifiers = event.modifiers;
        if (event.key > 0 && event.key < 256)
            sState.keysHeld[event.key] = false;
        break;
    case TwInput::Text:
        sState.typed += event.text;
        break;
    }
}

// A press of a key or button let go since a frame showed it down, or since this frame's
// press of it: the press waits for a frame that shows the key or button up.
bool PressNeedsRelease(const Heard& event)
{
    if (!IsPress(event))
        return false;
    const ImGuiIO& io = ImGui::GetIO();
    if (event.kind == TwInput::MouseDown)
        return !sState.buttonsHeld[event.button] && (sState.buttonsPressed[event.button] || io.MouseDown[event.button]);
    return !sState.keysHeld[event.key] && (sState.keysPressed[event.key] || io.KeysDown[event.key]);
}

// A move of the pointer while a button's press or release has yet to be seen where it
// happened: this frame holds the press, or the last frame showed the button down and it
// has been let go since.
bool MoveNeedsButtonSeen(const Heard& event)
{
    if ((event.kind != TwInput::MouseMove && event.kind != TwInput::MouseWheel) ||
        (event.x == sState.mouseX && event.y == sState.mouseY))
        return false;
    const ImGuiIO& io = ImGui::GetIO();
    for (int i = 0; i < 3; ++i)
        if (sState.buttonsPressed[i] || (io.MouseDown[i] && !sState.buttonsHeld[i]))
            return true;
    return false;
}

// Input that has to wait for a frame that shows a button or key as it is now.
bool NeedsAFrame(const Heard& event)
{
    return !event.endsTyping && (PressNeedsRelease(event) || MoveNeedsButtonSeen(event));
}

// Whether the event, read in the frame with what it already holds, would change what that
// input means.
bool Clashes(const Heard& event)
{
    // The end of the typing goes into the frame that holds what was typed before it.
    if (event.endsTyping)
        return false;
    if (NeedsAFrame(event))
        return true;
    if (event.kind == TwInput::Text)
        return sState.edited || (sState.pressed && CtrlShortcut(sState.modifiersAtPress));
    if (event.kind == TwInput::KeyDown && !sState.typed.empty() && CtrlShortcut(event.modifiers))
        return true;
    if (sState.edited && IsEdit(event))
        return true;
    return IsPress(event) && sState.pressed && PressModifiers(event) != sState.modifiersAtPress;
}

// Whether the event, read in the frame with what it already holds, would be read otherwise
// than in a frame of its own. A letter's press clashes with an earlier one of the same key
// or with other modifiers, yet changes nothing a field reads (the field takes its character
// from the text), unless the frame holds an editing key or a button's press that the
// letter's modifiers would change.
bool ReadOtherwise(const Heard& event)
{
    // A key the bars keep from ImGui (no field has the keyboard) is no press of its.
    if (!Clashes(event) || (event.kind == TwInput::KeyDown && event.key == 0))
        return false;
    if (event.kind != TwInput::KeyDown || IsEditingKey(event.key, event.modifiers))
        return true;
    const bool buttonPressed = sState.buttonsPressed[0] || sState.buttonsPressed[1] || sState.buttonsPressed[2];
    return sState.pressed && PressModifiers(event) != sState.modifiersAtPress && (sState.edited || buttonPressed);
}

// The queue is full: everything that waits goes into the coming frame.
void TakeAllWaiting()
{
    size_t readOtherwise = 0;
    for (const Heard& waited : sState.waiting)
    {
        readOtherwise += ReadOtherwise(waited) ? 1 : 0;
        Latch(waited);
    }
    if (!sState.queueFullNoted)
    {
        // One line of the log, which holds 256 characters.
        sState.queueFullNoted = true;
        std::string note = "TwOfferInput | The bars' input queue was full (" + std::to_string(sState.waiting.size()) +
                           " events waiting for frames); all of it went into the next frame, ";
        if (readOtherwise == 0)
            note += "read there as frame by frame (every character typed arrives).";
        else
            note += "where " + std::to_string(readOtherwise) +
                    " presses (repeated, with other modifiers, or typed with Ctrl) read with those before may not act.";
        TheModel().Note(note + " Not logged again this run.");
    }
    sState.waiting.clear();
}
} // namespace

bool PressedAgainWhileDown(int key, int modifiers)
{
    if (key <= 0 || key >= 256 || !IsEditingKey(key, modifiers))
        return false;
    for (auto waited = sState.waiting.rbegin(); waited != sState.waiting.rend(); ++waited)
        if ((waited->kind == TwInput::KeyDown || waited->kind == TwInput::KeyUp) && waited->key == key)
            return waited->kind == TwInput::KeyDown;
    return sState.keysHeld[key];
}

// Into the coming frame, or after what already waits. Should frames stop coming to take
// what waits, it goes in at last rather than pile up.
void Hear(Heard event)
{
    if (sState.waiting.size() >= kMostWaiting)
        TakeAllWaiting();
    if (!sState.waiting.empty() || Clashes(event))
        sState.waiting.push_back(std::move(event));
    else
        Latch(event);
}

// After a frame: what waited is the next frame's, up to the next clash. The first event
// always goes in, so input never waits for good, unless it needs a frame that shows a
// button or key as it is now: the frame after this one does.
void TakeWaiting()
{
    std::vector<Heard> waiting;
    waiting.swap(sState.waiting);
    for (size_t i = 0; i < waiting.size(); ++i)
    {
        if (i == 0 && !NeedsAFrame(waiting[i]))
            Latch(waiting[i]);
        else
            Hear(std::move(waiting[i]));
    }
}

// Without a bar (the editor shows none in the game's own mode) no frame comes to take the
// input: presses and characters no frame has seen would reach the bars built on the way
// back, a click of the game's on whatever button stands where it was made. What is held
// stays known.
void ForgetUnseenInput()
{
    for (const Heard& waited : sState.waiting)
        Latch(waited);
    sState.waiting.clear();
    std::fill(std::begin(sState.buttonsPressed), std::end(sState.buttonsPressed), false);
    std::fill(std::begin(sState.keysPressed), std::end(sState.keysPressed), false);
    sState.wheel = 0.0f;
    sState.typed.clear();
    sState.pressed = false;
    sState.modifiersAtPress = TW_MOD_NONE;
    sState.edited = false;
    sState.leaveField = false;
}
} // namespace imguibars
} // namespace plat
