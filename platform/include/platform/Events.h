// Window events in the vocabulary the engine's window procedure was written for.
//
// The engine pumps once per logic step: it calls PollEvent until it returns false.
#pragma once

namespace plat
{
enum class EventType
{
    Close,       // the user asked to close the window
    Quit,        // the program is asked to end (a posted quit, or a termination signal)
    ActivateApp, // the game gained (active) or lost the focus
    KeyDown,     // `key` is a virtual-key code; held keys repeat their key-down
    KeyUp,
    // `button`: 0 left, 1 right, 2 middle, 3 a left press or release that the editor's
    // tweak bars took; pressed where the last MouseMove put the pointer. A press of 0 to 2
    // that follows a move of the shown pointer within one pump comes with the next pump,
    // so that a step sees the pointer arrive before it sees the press. A press or release
    // of 0 to 2 of the shown pointer ends its pump: what follows it (the pointer moving
    // on) comes with the next, so the step that sees the button sees the pointer where the
    // button went down or up.
    MouseDown,
    MouseUp,
    MouseWheel, // `wheelDelta`: 120 per notch, positive when turned forward
    // The pointer moved over the window: `x`, `y` where it stands now in client pixels
    // (outside the client area only while a held button keeps the pointer), `dx`, `dy` how
    // far it went. In relative mode the pointer stays put and only `dx`, `dy` count.
    MouseMove,
    MouseLeave // the pointer left the window
};

struct Event
{
    EventType type;
    int key;
    // A key event while Alt is held, of Alt itself or of F10.
    bool system;
    int button;
    int wheelDelta;
    bool active;
    int x;
    int y;
    int dx;
    int dy;
};

// Takes the next pending event. False when none is left, which ends the pump.
bool PollEvent(Event& event);

// Whether a back end's pump ends after it delivered `event`: a press or release of buttons 0
// to 2 of the shown pointer (not in relative mode, where the pointer's place means nothing;
// the bars take button 3's themselves).
inline bool EndsPump(const Event& event, bool relativeMouse)
{
    const bool button = (event.type == EventType::MouseDown || event.type == EventType::MouseUp) && event.button != 3;
    return button && !relativeMouse;
}

// Queues a Quit event for the next pump; the pump that is running does not see it.
void PostQuit();

// Takes the window's present focus as already reported, so the focus changes of the
// window's own set-up never arrive as events.
void ForgetFocusChanges();
} // namespace plat
