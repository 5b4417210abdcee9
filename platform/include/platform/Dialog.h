// Message boxes and the debugger break.
//
// A box blocks until closed, except in non-interactive mode (the environment variable
// NOX_NONINTERACTIVE is set, or no display is available), where its text goes to
// standard error instead. Unit tests replace the whole thing with a hook.
#pragma once

#include <cstddef>
#include <string>

namespace plat
{
// Shows a box with a single OK button. `owned` asks for the game window as owner when one
// exists.
void ShowMessageBox(const char* caption, const char* text, bool owned);
// The same box, with its text on standard error whatever happens to the box (once: the box
// that goes there itself is not written twice). For a failure that ends the game, whose
// reason must also reach whoever started it from a terminal.
void ShowMessageBoxWithStandardError(const char* caption, const char* text, bool owned);

// The text of a box in lines of at most `width` bytes, so that a box never grows wider than
// the window for a long line: each line is broken at its last blank that fits, else after
// its last folder separator that fits (a long path), else at the width itself, never inside
// a UTF-8 character. The boxes show their text so.
std::string WrapMessageText(const std::string& text, std::size_t width = 72);

// True when no dialog may block: NOX_NONINTERACTIVE is set or there is no display.
bool IsNonInteractive();

// Breaks into the debugger when one is attached; otherwise does nothing.
void BreakIfDebuggerAttached();

// Called around a box the game shows itself, so the focus events it causes can be ignored.
bool IsShowingMessageBox();

enum class QuestionButtons
{
    YesNoCancel, // Yes is the default button
    OkCancel     // Cancel is the default button
};

enum class Answer
{
    Yes,
    No,
    Ok,
    Cancel
};

// Asks a question in a box owned by the game window, with an error icon, in front of it
// until answered. The answer is one of the box's buttons; Escape, closing the box, a box
// that cannot be shown or answers otherwise, and non-interactive mode (the question then
// goes to standard error) all answer Cancel.
Answer AskQuestion(const char* caption, const char* text, QuestionButtons buttons);

// Whether Caps Lock is toggled on (not whether the key is held).
bool IsCapsLockOn();
} // namespace plat
