// Control of the scripted back end that unit tests link instead of SDL.
//
// Time stands still until a test moves it; sleeps are recorded and advance the clock by
// their length; message boxes are recorded and never shown. The window is a record: tests
// script the display (desktop size, modes, refusals, failures), queue events and move the
// cursor, then read back what the engine asked for.
#pragma once

#include "platform/Dialog.h"
#include "platform/Events.h"
#include "platform/Types.h"
#include "platform/WindowSystem.h"

#include <functional>
#include <string>
#include <vector>

namespace plat
{
namespace fake
{
struct MessageBoxRecord
{
    std::string caption;
    std::string text;
    bool owned;
    // Its text goes to standard error whatever happens to the box.
    bool onStandardError = false;
};

// What the engine made of the window, the display and the cursor.
struct WindowRecord
{
    bool exists;
    std::string title;
    bool shown;
    bool minimized;
    bool popup;
    // The display runs the game's mode (otherwise its desktop mode).
    bool displayModeChanged;
    int displayWidth;
    int displayHeight;
    int x;
    int y;
    int clientWidth;
    int clientHeight;
    bool glContext;
    // Contexts made for this window, and whether the last was made current afresh.
    int glContextsMade;
    bool glMadeCurrentAfresh;
    int swapCount;
    int cursorX;
    int cursorY;
    bool cursorShown;
    // The pointer is held and only its motion reported.
    bool relativeMouse;
    bool cursorClipped;
    int clipX;
    int clipY;
    int clipWidth;
    int clipHeight;
};

// Resets every piece of fake state (clock, records, scripted display and events, the quit
// request and the quit watchdog's arming).
void Reset();

void SetNow(u64 ticks);
void AdvanceSeconds(double seconds);
const std::vector<u32>& Sleeps();

const std::vector<MessageBoxRecord>& MessageBoxes();
void ClearMessageBoxes();

struct QuestionRecord
{
    std::string caption;
    std::string text;
    QuestionButtons buttons;
    Answer answer;
};
// The questions asked, with the answers they got.
const std::vector<QuestionRecord>& Questions();
void ClearQuestions();
// The answers the next questions get, in order; a question without one is cancelled.
void QueueAnswer(Answer answer);
// The Caps Lock toggle state (off after Reset).
void SetCapsLock(bool on);

// Display script. By default the desktop is 1920 x 1080 and the modes are 1920 x 1080,
// 1280 x 720, 1024 x 768 and 800 x 600 at 32 bits; a listed size is accepted.
void SetDesktopSize(int width, int height);
void SetDisplayModes(const std::vector<DisplayMode>& modes);
// Every SetDisplayMode is refused while set.
void RefuseDisplayModes(bool refuse);
// The next window creations fail with that reason (empty: they succeed).
void FailWindowCreation(const std::string& reason);
// The display refuses a request: the display error hook hears `description`.
void RefuseRequest(const std::string& description);
// Style changes fail with that error number (0: they succeed).
void FailStyleChange(int errorNumber);
// The next OpenGL contexts fail at that step (Recorded or Ready: they are made, as a record
// without OpenGL behind it).
void FailGLContext(GLContextResult result);
// The OpenGL entry points cannot be loaded on the next `contexts` contexts made (each is
// then destroyed, as a failed set-up leaves it); a start makes at most two.
void FailGLEntryPoints(int contexts);
// Releasing an existing context reports a failure while set (the record still goes).
void FailGLContextRelease(bool fail);

const WindowRecord& Window();
// Every operation the engine asked for, one line each ("SetPopupStyle 1",
// "SetDisplayMode 1024 768", "RestoreDesktopMode", "SetWindowRect 0 0 1024 768",
// "Minimize", "Show", "ClipCursor 0 0 1024 768", "ReleaseCursorClip", "WarpCursor 512 384",
// "ForgetFocusChanges", "SetRelativeMouse 1" when the mode changes). ShowCursor is not listed.
const std::vector<std::string>& Calls();
void ClearCalls();

// Events for the next pumps, in order. As in the real pump, a press or release of button 0
// to 2 outside relative mode ends its pump: the events after it come with the next one.
void PushEvent(const Event& event);
void PushKey(int virtualKey, bool down, bool system = false);
void PushMouseButton(int button, bool down);
void PushWheel(int delta);
void PushActivate(bool active);
void PushClose();
void PushQuit();
// Pending scripted events (a posted quit that is not yet due is not counted).
size_t PendingEvents();
// The next pump runs `hold` before it delivers anything, as a pump that waits on the window
// system for a reply does (a hold may never return). Once only.
void HoldPump(std::function<void()> hold);

// The user moves the cursor to that client position: a MouseMove for the next pump, with
// the motion from where the cursor stood. In relative mode the cursor stays put and the
// event reports the motion only.
void MoveCursor(int x, int y);
// The pointer leaves the window: a MouseLeave for the next pump.
void LeaveWindow();
} // namespace fake
} // namespace plat
