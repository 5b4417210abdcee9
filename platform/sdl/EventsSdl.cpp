#include "platform/Dialog.h"
#include "platform/Events.h"
#include "platform/KeyCodes.h"

#include <SDL.h>

#include <deque>

#include "SdlInternal.h"

namespace plat
{
// The key table is indexed by SDL's scancodes, which are the keyboard's usage numbers.
static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_0 == 39 && SDL_SCANCODE_RETURN == 40, "scancode numbering");
static_assert(SDL_SCANCODE_GRAVE == 53 && SDL_SCANCODE_F1 == 58 && SDL_SCANCODE_KP_1 == 89, "scancode numbering");
static_assert(SDL_SCANCODE_RGUI == kScancodeTableSize - 1, "the key table ends with the right GUI key");

namespace sdl
{
namespace
{
// A focus loss seen this soon after a dialog or a mode switch waits this long to see
// whether it lasts.
const Uint32 kFocusHoldMs = 500;

bool sQuitPosted = false;
bool sQuitDue = false;
bool sReportedFocus = true;
// A dialog or a mode switch happened; a focus loss seen in the hold waits. The hold's time
// runs from the first pump after it, not from the switch: the step that switched, and the
// window system's answer to it, may take far longer than the hold on a loaded machine, and
// the game sees nothing of the focus before it pumps again.
bool sHolding = false;
bool sHoldTimed = false;
Uint32 sHoldStart = 0;
// The loss the hold waits on, from when it was first seen.
bool sLossSeen = false;
Uint32 sLossSeenAt = 0;
// Between the first PollEvent of a pump and the one that finds nothing left.
bool sPumping = false;
// Events held back while one that must come before them is reported: the focus gain an
// input event proves, the move to where a button event happened.
std::deque<Event> sHeld;
// Where the last MouseMove put the pointer, in client pixels.
int sPointerX = 0;
int sPointerY = 0;
bool sPointerKnown = false;
// A MouseMove of this pump took the pointer somewhere new.
bool sMovedInPump = false;
// A button event of the shown pointer was reported: the pump ends before what follows it.
bool sEndPumpDue = false;
BarRouter sBarRouter = nullptr;
BarHolding sBarHolding = nullptr;
// Input the bars hold while a value typed goes to the program, with every input event
// after it, in order; offered to them again once they let go.
std::deque<SDL_Event> sBarsHeld;
// When each key (by scancode) last went down, as SDL stamped the reading of it.
Uint32 sKeyDownAt[SDL_NUM_SCANCODES] = {};
// A repeat read this soon after its key went down is a press again: SDL reads a burst of
// events at once, and a key held by hand first repeats a good deal later than this.
const Uint32 kReadTogetherMs = 30;

// A hidden or minimised window has no player in front of it, whatever the keyboard focus
// says: a window another client destroys while the game holds the pointer and keyboard
// (relative mouse mode in a fullscreen window without a window manager) is unmapped, but
// the focus it loses with the grab is no focus change to SDL.
bool HasFocus()
{
    SDL_Window* window = GameWindow();
    if (!window)
        return false;
    const Uint32 flags = SDL_GetWindowFlags(window);
    return (flags & SDL_WINDOW_INPUT_FOCUS) != 0 && (flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0;
}

// The focus as the game is told it from now on.
void ReportFocus(bool focus, Event& event)
{
    sReportedFocus = focus;
    event = Event{};
    event.type = EventType::ActivateApp;
    event.active = focus;
}

// The focus is reported as a change of state, not per window-system event: the pairs of
// focus events around a dialog or a mode switch cancel out.
bool TakeFocusChange(Event& event)
{
    if (!GameWindow() || IsShowingMessageBox())
        return false;
    const bool focus = HasFocus();
    if (focus)
        sLossSeen = false;
    if (focus == sReportedFocus)
        return false;
    // A loss in the hold is reported only once it has lasted from when it was first seen;
    // this is checked again at the end of every pump.
    if (!focus && sHolding)
    {
        const Uint32 now = SDL_GetTicks();
        if (!sLossSeen)
        {
            sLossSeen = true;
            sLossSeenAt = now;
        }
        if (now - sLossSeenAt < kFocusHoldMs)
            return false;
    }
    sHolding = false;
    sLossSeen = false;
    ReportFocus(focus, event);
    return true;
}

// The start of a pump: a new hold's time begins, and a hold whose time has run out without
// a loss ends, so that a later loss is the player's and is reported at once.
void BeginPump()
{
    if (!sHolding)
        return;
    const Uint32 now = SDL_GetTicks();
    if (!sHoldTimed)
    {
        sHoldTimed = true;
        sHoldStart = now;
    }
    else if (!sLossSeen && now - sHoldStart >= kFocusHoldMs)
        sHolding = false;
}

bool Translate(const SDL_Event& in, Event& out)
{
    out = Event{};
    switch (in.type)
    {
    case SDL_QUIT:
        out.type = EventType::Quit;
        return true;
    case SDL_WINDOWEVENT:
        if (in.window.event == SDL_WINDOWEVENT_LEAVE)
        {
            out.type = EventType::MouseLeave;
            return true;
        }
        if (in.window.event != SDL_WINDOWEVENT_CLOSE)
            return false;
        out.type = EventType::Close;
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        out.key = VirtualKeyFromScancode(in.key.keysym.scancode);
        if (out.key == 0)
            return false;
        out.type = in.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
        out.system = (SDL_GetModState() & KMOD_ALT) != 0 || out.key == 18 || out.key == 121;
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        switch (in.button.button)
        {
        case SDL_BUTTON_LEFT:
            out.button = 0;
            break;
        case SDL_BUTTON_RIGHT:
            out.button = 1;
            break;
        case SDL_BUTTON_MIDDLE:
            out.button = 2;
            break;
        default:
            return false;
        }
        out.type = in.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseDown : EventType::MouseUp;
        out.x = in.button.x;
        out.y = in.button.y;
        return true;
    case SDL_MOUSEMOTION:
        out.type = EventType::MouseMove;
        out.x = in.motion.x;
        out.y = in.motion.y;
        out.dx = in.motion.xrel;
        out.dy = in.motion.yrel;
        return true;
    case SDL_MOUSEWHEEL:
    {
        // Sideways scrolling has no vertical notch; it is not a wheel turn.
        int notches = in.wheel.y;
        if (notches == 0)
            return false;
        if (in.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        out.type = EventType::MouseWheel;
        out.wheelDelta = notches * 120;
        return true;
    }
    default:
        return false;
    }
}
int Modifiers(Uint16 mod)
{
    return ((mod & KMOD_SHIFT) ? TW_MOD_SHIFT : 0) | ((mod & KMOD_CTRL) ? TW_MOD_CTRL : 0) |
           ((mod & KMOD_ALT) ? TW_MOD_ALT : 0);
}

// The tweak bars' step of the pump: the input event as the bars see it, offered to them
// before the game translates it. False when the event is not input the bars take.
bool OfferToBars(const SDL_Event& in, TwRoute& route)
{
    TwInput input{};
    switch (in.type)
    {
    case SDL_MOUSEMOTION:
        input.kind = TwInput::MouseMove;
        input.x = in.motion.x;
        input.y = in.motion.y;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        input.kind = in.type == SDL_MOUSEBUTTONDOWN ? TwInput::MouseDown : TwInput::MouseUp;
        input.x = in.button.x;
        input.y = in.button.y;
        input.button = in.button.button == SDL_BUTTON_LEFT     ? 0
                       : in.button.button == SDL_BUTTON_RIGHT  ? 1
                       : in.button.button == SDL_BUTTON_MIDDLE ? 2
                                                               : -1;
        if (input.button < 0)
            return false;
        break;
    case SDL_MOUSEWHEEL:
        input.kind = TwInput::MouseWheel;
        input.wheel = in.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -in.wheel.y : in.wheel.y;
        SDL_GetMouseState(&input.x, &input.y);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        input.kind = in.type == SDL_KEYDOWN ? TwInput::KeyDown : TwInput::KeyUp;
        input.key = VirtualKeyFromScancode(in.key.keysym.scancode);
        input.modifiers = Modifiers(in.key.keysym.mod);
        input.repeat = in.key.repeat != 0;
        if (input.key == 0)
            return false;
        // The window system takes a key let go and pressed again at once (a script's burst
        // of Backspaces) for a key held down: the release is dropped and the press comes as
        // a repeat. Read together with the key's press, it is a press of its own.
        if (in.type == SDL_KEYDOWN)
        {
            const int scancode = in.key.keysym.scancode;
            if (input.repeat && in.key.timestamp - sKeyDownAt[scancode] <= kReadTogetherMs)
                input.repeat = false;
            if (!input.repeat)
                sKeyDownAt[scancode] = in.key.timestamp;
        }
        break;
    case SDL_TEXTINPUT:
        input.kind = TwInput::Text;
        input.text = in.text.text;
        break;
    default:
        return false;
    }
    input.pointerHeld = PointerHoldWanted();
    route = sBarRouter(input);
    return true;
}

// Keys and buttons can reach the window before the window system's focus gain does (SDL
// reports a gain a moment after it happens), in one pump with it when a step runs long;
// the gain, reported after them, would clear them. Input for the window proves the focus:
// the gain is reported first, the input on the next call, and a loss is held a moment
// while the window system catches up.
void FocusBeforeInput(Event& event)
{
    const bool input = event.type == EventType::KeyDown || event.type == EventType::KeyUp ||
                       event.type == EventType::MouseDown || event.type == EventType::MouseUp;
    if (!input || sReportedFocus || !GameWindow() || IsShowingMessageBox())
        return;
    sHeld.push_front(event);
    HoldFocusLoss();
    ReportFocus(true, event);
}

// A button event comes with where it happened. When the pointer's last move was reported
// elsewhere (a window system that delivers no motion for a warped or synthetic pointer), a
// move there comes first, so the press acts where it happened. In relative mode the pointer
// is held and its place means nothing.
void MoveBeforeButton(Event& event)
{
    if (event.type == EventType::MouseMove)
    {
        sPointerX = event.x;
        sPointerY = event.y;
        sPointerKnown = true;
        return;
    }
    // A press the bars took (button 3) happened over them, not in the game.
    const bool button = (event.type == EventType::MouseDown || event.type == EventType::MouseUp) && event.button != 3;
    if (!button || SDL_GetRelativeMouseMode() || (sPointerKnown && event.x == sPointerX && event.y == sPointerY))
        return;
    sHeld.push_front(event);
    Event move{};
    move.type = EventType::MouseMove;
    move.x = event.x;
    move.y = event.y;
    move.dx = sPointerKnown ? event.x - sPointerX : 0;
    move.dy = sPointerKnown ? event.y - sPointerY : 0;
    event = move;
    MoveBeforeButton(event);
}

// The input events the bars are offered.
bool IsBarInput(const SDL_Event& in)
{
    switch (in.type)
    {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
        return true;
    default:
        return false;
    }
}

bool BarsHolding()
{
    return sBarRouter && sBarHolding && sBarHolding();
}

// One event of the window system's, as the game hears of it. The editor's bars come first:
// what they consume ends there, what they hold waits in sBarsHeld (at its front when it
// came from there), and a left press or release they take reaches the game as mouse
// button 3. False when the game hears nothing of it now.
bool TakeInput(const SDL_Event& in, Event& event, bool wasHeld)
{
    TwRoute route = TwRoute::Pass;
    if (sBarRouter && OfferToBars(in, route))
    {
        if (route == TwRoute::Hold)
        {
            if (wasHeld)
                sBarsHeld.push_front(in);
            else
                sBarsHeld.push_back(in);
            return false;
        }
        if (route == TwRoute::Consumed)
            return false;
    }
    if (!Translate(in, event))
        return false;
    if (route == TwRoute::BarButton && (event.type == EventType::MouseDown || event.type == EventType::MouseUp))
        event.button = 3;
    FocusBeforeInput(event);
    return true;
}

// The next event: one held back, else the next of the window system's that the game hears
// of. False when none is left.
bool TakeEvent(Event& event)
{
    if (!sHeld.empty())
    {
        event = sHeld.front();
        sHeld.pop_front();
        return true;
    }
    // What the bars held comes first once they let go, in the order it came; bars that
    // went (the game's own mode) hold nothing.
    while (!sBarsHeld.empty() && !BarsHolding())
    {
        const SDL_Event in = sBarsHeld.front();
        sBarsHeld.pop_front();
        const size_t waiting = sBarsHeld.size();
        if (TakeInput(in, event, true))
            return true;
        // Held again: a typing began in what came back.
        if (sBarsHeld.size() > waiting)
            break;
    }
    SDL_Event in;
    while (SDL_PollEvent(&in))
    {
        // The focus is compared where its event stands in the queue, so a change is reported
        // before the keys that follow it.
        const bool focusEvent = in.type == SDL_WINDOWEVENT && (in.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                                                               in.window.event == SDL_WINDOWEVENT_FOCUS_LOST);
        if (focusEvent)
        {
            if (TakeFocusChange(event))
                return true;
            continue;
        }
        // Input after input that waits, waits behind it.
        if (!sBarsHeld.empty() && IsBarInput(in))
        {
            sBarsHeld.push_back(in);
            continue;
        }
        if (TakeInput(in, event, false))
            return true;
    }
    return TakeFocusChange(event);
}

// A press that comes in the pump that brought the pointer to where it happens (a pointer
// moved and pressed within one step: a quick flick and click, a tap on a tablet, a step
// that ran long while the hand moved on) is held for the next pump. The game picks what
// lies under the pointer once per step, so the step that sees the pointer arrive sees what
// it arrived on, and the next one the press on it, as if the pointer had rested there for
// a moment; in one step the press would fall on the arrival and be lost. The pointer's
// place means nothing in relative mode, and the bars take their own presses at once.
bool HoldPressForNextPump(const Event& event)
{
    if (event.type != EventType::MouseDown || event.button == 3 || !sMovedInPump || SDL_GetRelativeMouseMode())
        return false;
    sHeld.push_front(event);
    return true;
}

// A press or release of the shown pointer ends its pump, and what follows it (the pointer
// moving on, a second click) comes with the next one. The game reads the buttons against
// what lies under the pointer once per step, with the pointer where the pump left it: a
// click followed at once by a move away, read in one step that ran long, would be seen
// where the move ended. A button acts on its press or on its release, so the step of either
// sees the pointer where it happened. The bars take their own buttons, and in relative mode
// the pointer's place means nothing.
void NoteButton(const Event& event)
{
    if (EndsPump(event, SDL_GetRelativeMouseMode()))
        sEndPumpDue = true;
}

// Notes a move that took the pointer somewhere new, given where it stood before.
void NoteMove(const Event& event, int fromX, int fromY, bool fromKnown)
{
    if (event.type == EventType::MouseMove && !SDL_GetRelativeMouseMode() &&
        (!fromKnown || event.x != fromX || event.y != fromY))
        sMovedInPump = true;
}

// The pump ends: a quit posted during it arrives with the next one.
void EndPump()
{
    sPumping = false;
    sMovedInPump = false;
    sEndPumpDue = false;
    sQuitDue = sQuitPosted;
    sQuitPosted = false;
}
} // namespace

void HoldFocusLoss()
{
    sHolding = true;
    sHoldTimed = false;
}

void SetBarRouter(BarRouter router, BarHolding holding)
{
    sBarRouter = router;
    sBarHolding = holding;
}

void ResetEventState()
{
    sQuitPosted = false;
    sQuitDue = false;
    sReportedFocus = true;
    sHolding = false;
    sLossSeen = false;
    sPumping = false;
    sHeld.clear();
    sBarsHeld.clear();
    sPointerKnown = false;
    sMovedInPump = false;
    sEndPumpDue = false;
}
} // namespace sdl

bool PollEvent(Event& event)
{
    if (!sdl::sPumping)
    {
        sdl::sPumping = true;
        sdl::BeginPump();
    }
    else if (sdl::sEndPumpDue)
    {
        sdl::EndPump();
        return false;
    }
    if (sdl::sQuitDue)
    {
        sdl::sQuitDue = false;
        event = Event{};
        event.type = EventType::Quit;
        return true;
    }
    if (sdl::TakeEvent(event))
    {
        const int fromX = sdl::sPointerX;
        const int fromY = sdl::sPointerY;
        const bool fromKnown = sdl::sPointerKnown;
        sdl::MoveBeforeButton(event);
        if (!sdl::HoldPressForNextPump(event))
        {
            sdl::NoteMove(event, fromX, fromY, fromKnown);
            sdl::NoteButton(event);
            return true;
        }
    }
    sdl::EndPump();
    return false;
}

void PostQuit()
{
    sdl::sQuitPosted = true;
}

void ForgetFocusChanges()
{
    SDL_PumpEvents();
    sdl::sReportedFocus = sdl::GameWindow() ? sdl::HasFocus() : true;
    // The hold of the switches that moved the focus about stays: their losses may still
    // come.
    sdl::sLossSeen = false;
}
} // namespace plat
