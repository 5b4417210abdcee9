#include "platform/Cursor.h"
#include "platform/Events.h"
#include "platform/GLSetUp.h"
#include "platform/WindowSystem.h"
#include "platform/fake/FakePlatform.h"

#include <algorithm>

#include <deque>
#include <functional>
#include <iterator>
#include <sstream>

#include "FakeInternal.h"

namespace plat
{
namespace fake
{
namespace
{
struct Script
{
    int desktopWidth = 1920;
    int desktopHeight = 1080;
    std::vector<DisplayMode> modes = {{1920, 1080, 32}, {1280, 720, 32}, {1024, 768, 32}, {800, 600, 32}};
    bool refuseModes = false;
    std::string creationFailure;
    int styleError = 0;
    GLContextResult glContextResult = GLContextResult::Recorded;
    int entryPointFailures = 0;
    bool failGLRelease = false;
};

Script sScript;
WindowRecord sWindow;
std::vector<std::string> sCalls;
std::deque<Event> sEvents;
bool sQuitPosted = false;
bool sQuitDue = false;
// A button event of the shown pointer was delivered: the pump ends before what follows it.
bool sEndPumpDue = false;
DisplayErrorHook sDisplayErrorHook = nullptr;
BarRouter sBarRouter = nullptr;
BarHolding sBarHolding = nullptr;
// Input the bars hold while a value typed goes to the program, with every input event
// after it, in order; offered to them again once they let go.
std::deque<Event> sBarsHeld;
// Keys down as the pump delivered them: a key-down of a key already down is a repeat.
bool sKeysDown[256] = {};
// Called by the next pump before it delivers anything.
std::function<void()> sPumpHold;

WindowRecord EmptyRecord()
{
    WindowRecord record{};
    record.cursorShown = true;
    return record;
}

template <typename... Args> void Record(const char* name, Args... args)
{
    std::ostringstream line;
    line << name;
    ((line << ' ' << args), ...);
    sCalls.push_back(line.str());
}

Event MakeEvent(EventType type)
{
    Event event{};
    event.type = type;
    return event;
}
} // namespace

void ResetWindowState()
{
    sScript = Script();
    sWindow = EmptyRecord();
    sCalls.clear();
    sEvents.clear();
    sQuitPosted = false;
    sQuitDue = false;
    sEndPumpDue = false;
    sDisplayErrorHook = nullptr;
    sBarsHeld.clear();
    std::fill(std::begin(sKeysDown), std::end(sKeysDown), false);
    sPumpHold = nullptr;
}

namespace
{
int HeldModifiers()
{
    return (sKeysDown[16] ? TW_MOD_SHIFT : 0) | (sKeysDown[17] ? TW_MOD_CTRL : 0) | (sKeysDown[18] ? TW_MOD_ALT : 0);
}

// What the bars made of an event for the window.
enum class Offered
{
    Deliver,
    Drop,
    // Held by the bars: it waits in sBarsHeld.
    Held
};

// The input events the bars are offered.
bool IsBarInput(const Event& event)
{
    return event.type == EventType::KeyDown || event.type == EventType::KeyUp || event.type == EventType::MouseDown ||
           event.type == EventType::MouseUp || event.type == EventType::MouseWheel ||
           event.type == EventType::MouseMove;
}

// Offers the event to the bars. A left press or release the bars took reaches the window as
// button 3; an event they hold goes to sBarsHeld (to its front when it came from there).
Offered PassBars(Event& event, bool wasHeld)
{
    TwInput input{};
    const int key = event.key & 255;
    const bool wasDown = sKeysDown[key];
    switch (event.type)
    {
    case EventType::KeyDown:
    case EventType::KeyUp:
    {
        const bool down = event.type == EventType::KeyDown;
        input.kind = down ? TwInput::KeyDown : TwInput::KeyUp;
        input.repeat = down && sKeysDown[key];
        sKeysDown[key] = down;
        input.key = event.key;
        input.modifiers = HeldModifiers();
        break;
    }
    case EventType::MouseDown:
    case EventType::MouseUp:
        input.kind = event.type == EventType::MouseDown ? TwInput::MouseDown : TwInput::MouseUp;
        input.button = event.button;
        break;
    case EventType::MouseWheel:
        input.kind = TwInput::MouseWheel;
        input.wheel = event.wheelDelta / 120;
        break;
    case EventType::MouseMove:
        input.kind = TwInput::MouseMove;
        break;
    default:
        return Offered::Deliver;
    }
    // A button or wheel event happens where the pointer stands when it is first offered,
    // and keeps that place should it be held.
    if (event.type != EventType::MouseMove && !wasHeld)
    {
        event.x = sWindow.cursorX;
        event.y = sWindow.cursorY;
    }
    input.x = event.x;
    input.y = event.y;
    input.pointerHeld = sWindow.relativeMouse;
    if (!sBarRouter)
        return Offered::Deliver;
    switch (sBarRouter(input))
    {
    case TwRoute::Consumed:
        return Offered::Drop;
    case TwRoute::BarButton:
        event.button = 3;
        return Offered::Deliver;
    case TwRoute::Hold:
        // Not delivered: a key held keeps the state it had, so that it is no repeat when it
        // comes again.
        if (event.type == EventType::KeyDown || event.type == EventType::KeyUp)
            sKeysDown[key] = wasDown;
        if (wasHeld)
            sBarsHeld.push_front(event);
        else
            sBarsHeld.push_back(event);
        return Offered::Held;
    case TwRoute::Pass:
    default:
        return Offered::Deliver;
    }
}
} // namespace

void SetBarRouter(BarRouter router, BarHolding holding)
{
    sBarRouter = router;
    sBarHolding = holding;
}

void SetDesktopSize(int width, int height)
{
    sScript.desktopWidth = width;
    sScript.desktopHeight = height;
}

void SetDisplayModes(const std::vector<DisplayMode>& modes)
{
    sScript.modes = modes;
}

void RefuseDisplayModes(bool refuse)
{
    sScript.refuseModes = refuse;
}

void FailWindowCreation(const std::string& reason)
{
    sScript.creationFailure = reason;
}

void RefuseRequest(const std::string& description)
{
    if (sDisplayErrorHook)
        sDisplayErrorHook(description.c_str());
}

void FailStyleChange(int errorNumber)
{
    sScript.styleError = errorNumber;
}

void FailGLContext(GLContextResult result)
{
    sScript.glContextResult = result == GLContextResult::Ready ? GLContextResult::Recorded : result;
}

void FailGLEntryPoints(int contexts)
{
    sScript.entryPointFailures = contexts;
}

void FailGLContextRelease(bool fail)
{
    sScript.failGLRelease = fail;
}

const WindowRecord& Window()
{
    return sWindow;
}

const std::vector<std::string>& Calls()
{
    return sCalls;
}

void ClearCalls()
{
    sCalls.clear();
}

void PushEvent(const Event& event)
{
    sEvents.push_back(event);
}

void PushKey(int virtualKey, bool down, bool system)
{
    Event event = MakeEvent(down ? EventType::KeyDown : EventType::KeyUp);
    event.key = virtualKey;
    event.system = system;
    PushEvent(event);
}

void PushMouseButton(int button, bool down)
{
    Event event = MakeEvent(down ? EventType::MouseDown : EventType::MouseUp);
    event.button = button;
    PushEvent(event);
}

void PushWheel(int delta)
{
    Event event = MakeEvent(EventType::MouseWheel);
    event.wheelDelta = delta;
    PushEvent(event);
}

void PushActivate(bool active)
{
    Event event = MakeEvent(EventType::ActivateApp);
    event.active = active;
    PushEvent(event);
}

void PushClose()
{
    PushEvent(MakeEvent(EventType::Close));
}

void PushQuit()
{
    PushEvent(MakeEvent(EventType::Quit));
}

size_t PendingEvents()
{
    return sEvents.size();
}

void MoveCursor(int x, int y)
{
    Event event = MakeEvent(EventType::MouseMove);
    event.dx = x - sWindow.cursorX;
    event.dy = y - sWindow.cursorY;
    // Relative mode holds the pointer where it is; only the motion is reported.
    if (!sWindow.relativeMouse)
    {
        sWindow.cursorX = x;
        sWindow.cursorY = y;
    }
    event.x = sWindow.cursorX;
    event.y = sWindow.cursorY;
    PushEvent(event);
}

void LeaveWindow()
{
    PushEvent(MakeEvent(EventType::MouseLeave));
}
} // namespace fake

namespace fake
{
namespace
{
// The set-up's steps on the window record, as the script has them fail.
class ScriptedGLSetUp : public GLSetUpSteps
{
public:
    GLContextResult MakeContext(bool afresh, std::string& error) override
    {
        if (sScript.glContextResult != GLContextResult::Recorded)
        {
            error = "scripted failure";
            return sScript.glContextResult;
        }
        sWindow.glContext = true;
        ++sWindow.glContextsMade;
        sWindow.glMadeCurrentAfresh = afresh;
        error.clear();
        return GLContextResult::Recorded;
    }

    bool LoadEntryPoints(std::string& loaderText, std::string& reason) override
    {
        if (sScript.entryPointFailures <= 0)
            return true;
        --sScript.entryPointFailures;
        loaderText = "scripted loader failure";
        reason = "No GLX display is current (scripted).";
        return false;
    }

    void DestroyContext() override { DestroyGLContext(); }
};
} // namespace
} // namespace fake

using fake::Record;
using fake::sScript;
using fake::sWindow;

bool CreateGameWindow(const char* title, int clientWidth, int clientHeight, std::string* error)
{
    Record("CreateGameWindow", clientWidth, clientHeight);
    if (!sScript.creationFailure.empty())
    {
        if (error)
            *error = sScript.creationFailure;
        return false;
    }
    sWindow = fake::EmptyRecord();
    sWindow.exists = true;
    sWindow.title = title;
    sWindow.clientWidth = clientWidth;
    sWindow.clientHeight = clientHeight;
    sWindow.displayWidth = sScript.desktopWidth;
    sWindow.displayHeight = sScript.desktopHeight;
    return true;
}

void DestroyGameWindow()
{
    Record("DestroyGameWindow");
    sWindow.exists = false;
    sWindow.relativeMouse = false;
    sWindow.glContext = false;
    sWindow.displayModeChanged = false;
    sWindow.displayWidth = sScript.desktopWidth;
    sWindow.displayHeight = sScript.desktopHeight;
}

bool HasGameWindow()
{
    return sWindow.exists;
}

void ShowGameWindow()
{
    Record("Show");
    sWindow.shown = true;
    sWindow.minimized = false;
}

void MinimizeGameWindow()
{
    Record("Minimize");
    sWindow.minimized = true;
}

bool GetDesktopSize(int& width, int& height)
{
    width = sScript.desktopWidth;
    height = sScript.desktopHeight;
    return true;
}

std::vector<DisplayMode> ListDisplayModes()
{
    return sScript.modes;
}

int SetPopupStyle(bool popup)
{
    Record("SetPopupStyle", popup ? 1 : 0);
    if (sScript.styleError != 0)
        return sScript.styleError;
    sWindow.popup = popup;
    return 0;
}

bool SetDisplayMode(int width, int height)
{
    Record("SetDisplayMode", width, height);
    if (!sWindow.exists || sScript.refuseModes)
        return false;
    const bool listed =
        std::any_of(sScript.modes.begin(), sScript.modes.end(),
                    [&](const DisplayMode& mode) { return mode.width == width && mode.height == height; });
    if (!listed)
        return false;
    sWindow.displayModeChanged = true;
    sWindow.displayWidth = width;
    sWindow.displayHeight = height;
    sWindow.minimized = false;
    // A fullscreen window covers the display.
    sWindow.x = 0;
    sWindow.y = 0;
    sWindow.clientWidth = width;
    sWindow.clientHeight = height;
    return true;
}

void RestoreDesktopMode()
{
    Record("RestoreDesktopMode");
    sWindow.displayModeChanged = false;
    sWindow.displayWidth = sScript.desktopWidth;
    sWindow.displayHeight = sScript.desktopHeight;
}

void SetWindowRect(int x, int y, int width, int height)
{
    Record("SetWindowRect", x, y, width, height);
    if (!sWindow.exists || sWindow.displayModeChanged)
        return;
    sWindow.x = x;
    sWindow.y = y;
    sWindow.clientWidth = width;
    sWindow.clientHeight = height;
}

void GetClientSize(int& width, int& height)
{
    width = sWindow.clientWidth;
    height = sWindow.clientHeight;
}

GLContextResult CreateGLContext(std::string* error)
{
    if (!sWindow.exists)
    {
        if (error)
            *error = "no window";
        return GLContextResult::NoPixelFormat;
    }
    if (sWindow.glContext)
        return GLContextResult::Recorded;
    fake::ScriptedGLSetUp steps;
    return SetUpGLContext(steps, error);
}

bool DestroyGLContext()
{
    const bool had = sWindow.glContext;
    sWindow.glContext = false;
    return !(had && sScript.failGLRelease);
}

void SwapWindowBuffers()
{
    ++sWindow.swapCount;
}

namespace fake
{
namespace
{
// The pump ends here; a quit posted during it arrives with the next one.
bool EndPump()
{
    sEndPumpDue = false;
    sQuitDue = sQuitPosted;
    sQuitPosted = false;
    return false;
}

// As the real pump does, a press or release of the shown pointer ends its pump; what
// follows it comes with the next one.
bool Delivered(const Event& event)
{
    if (EndsPump(event, sWindow.relativeMouse))
        sEndPumpDue = true;
    return true;
}
} // namespace
} // namespace fake

bool PollEvent(Event& event)
{
    if (fake::sPumpHold)
    {
        const std::function<void()> hold = std::move(fake::sPumpHold);
        fake::sPumpHold = nullptr;
        hold();
    }
    if (fake::sEndPumpDue)
        return fake::EndPump();
    if (fake::sQuitDue)
    {
        fake::sQuitDue = false;
        event = fake::MakeEvent(EventType::Quit);
        return true;
    }
    // What the bars held comes first once they let go, in the order it came.
    while (!fake::sBarsHeld.empty() && !(fake::sBarRouter && fake::sBarHolding && fake::sBarHolding()))
    {
        event = fake::sBarsHeld.front();
        fake::sBarsHeld.pop_front();
        const fake::Offered offered = fake::PassBars(event, true);
        if (offered == fake::Offered::Deliver)
            return fake::Delivered(event);
        // Held again: a typing began in what came back.
        if (offered == fake::Offered::Held)
            break;
    }
    if (fake::sEvents.empty())
        return fake::EndPump();
    event = fake::sEvents.front();
    fake::sEvents.pop_front();
    // Input after input that waits, waits behind it.
    if (!fake::sBarsHeld.empty() && fake::IsBarInput(event))
    {
        fake::sBarsHeld.push_back(event);
        return PollEvent(event);
    }
    if (fake::PassBars(event, false) != fake::Offered::Deliver)
        return PollEvent(event);
    return fake::Delivered(event);
}

namespace fake
{
void HoldPump(std::function<void()> hold)
{
    sPumpHold = std::move(hold);
}
} // namespace fake

void PostQuit()
{
    Record("PostQuit");
    fake::sQuitPosted = true;
}

void ForgetFocusChanges()
{
    Record("ForgetFocusChanges");
    fake::sEvents.erase(std::remove_if(fake::sEvents.begin(), fake::sEvents.end(),
                                       [](const Event& event) { return event.type == EventType::ActivateApp; }),
                        fake::sEvents.end());
}

void SetRelativeMouse(bool relative)
{
    if (sWindow.exists && sWindow.relativeMouse != relative)
    {
        Record("SetRelativeMouse", relative ? 1 : 0);
        sWindow.relativeMouse = relative;
    }
}

void WarpCursor(int x, int y)
{
    Record("WarpCursor", x, y);
    sWindow.cursorX = x;
    sWindow.cursorY = y;
}

void ClipCursor(int x, int y, int width, int height)
{
    Record("ClipCursor", x, y, width, height);
    sWindow.cursorClipped = true;
    sWindow.clipX = x;
    sWindow.clipY = y;
    sWindow.clipWidth = width;
    sWindow.clipHeight = height;
}

void ReleaseCursorClip()
{
    Record("ReleaseCursorClip");
    sWindow.cursorClipped = false;
}

void ShowCursor(bool shown)
{
    sWindow.cursorShown = shown;
}

void SetDisplayErrorHook(DisplayErrorHook hook)
{
    fake::sDisplayErrorHook = hook;
}

bool IsWindowLost()
{
    return false;
}
} // namespace plat
