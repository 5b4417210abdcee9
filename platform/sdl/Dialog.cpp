#include "platform/Dialog.h"

#include "platform/Files.h"
#include "platform/Process.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "SdlInternal.h"

namespace plat
{
namespace
{
bool sShowing = false;
}

bool IsNonInteractive()
{
    bool set = false;
    GetEnv("NOX_NONINTERACTIVE", &set);
    if (set)
        return true;
    return GetEnv("DISPLAY").empty() && GetEnv("WAYLAND_DISPLAY").empty();
}

bool IsShowingMessageBox()
{
    return sShowing;
}

namespace
{
void WriteBox(const char* caption, const char* text)
{
    std::fprintf(stderr, "[%s] %s%s", caption, text,
                 (text[0] && text[std::char_traits<char>::length(text) - 1] == '\n') ? "" : "\n");
    std::fflush(stderr);
}

// Shows one of SDL's boxes (`show` answers as SDL does: 0 once answered), unless the game is
// quitting: a quit request never waits on a box, and one that comes while the box is up
// ends it unanswered (see BeginBoxWait). `began` tells whether the box's process began.
template <typename Show> int ShowSdlBox(Show show, bool* began = nullptr)
{
    if (QuitRequested())
        return -1;
    sShowing = true;
    BeginBoxWait();
    const int result = show();
    const bool processBegan = EndBoxWait();
    sShowing = false;
    if (began)
        *began = processBegan;
    return result;
}

// False when no box could be shown.
bool ShowBox(const char* caption, const char* text, bool owned)
{
    SDL_Window* parent = owned ? sdl::GameWindow() : nullptr;
    // The box is as wide as its longest line.
    const std::string shown = WrapMessageText(text);
    const bool shownBox =
        ShowSdlBox([&] { return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, shown.c_str(), parent); }) == 0;
    // The box took the focus from the game window and gave it back; that is no reason to
    // leave fullscreen or mute.
    sdl::HoldFocusLoss();
    return shownBox;
}
} // namespace

void ShowMessageBox(const char* caption, const char* text, bool owned)
{
    if (IsNonInteractive() || !ShowBox(caption, text, owned))
        WriteBox(caption, text);
}

void ShowMessageBoxWithStandardError(const char* caption, const char* text, bool owned)
{
    // Written first: the terminal tells it while the box waits to be closed.
    WriteBox(caption, text);
    if (!IsNonInteractive())
        ShowBox(caption, text, owned);
}

Answer AskQuestion(const char* caption, const char* text, QuestionButtons buttons)
{
    const bool yesNo = buttons == QuestionButtons::YesNoCancel;
    if (IsNonInteractive())
    {
        std::fprintf(stderr, "[%s] %s (%s: Cancel)\n", caption, text, yesNo ? "Yes/No/Cancel" : "OK/Cancel");
        std::fflush(stderr);
        return Answer::Cancel;
    }
    const SDL_MessageBoxButtonData yesNoCancel[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, static_cast<int>(Answer::Yes), "Yes"},
        {0, static_cast<int>(Answer::No), "No"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, static_cast<int>(Answer::Cancel), "Cancel"},
    };
    const SDL_MessageBoxButtonData okCancel[] = {
        {0, static_cast<int>(Answer::Ok), "OK"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
         static_cast<int>(Answer::Cancel), "Cancel"},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_ERROR | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = sdl::GameWindow();
    box.title = caption;
    const std::string shown = WrapMessageText(text);
    box.message = shown.c_str();
    box.numbuttons = yesNo ? 3 : 2;
    box.buttons = yesNo ? yesNoCancel : okCancel;
    int pressed = -1;
    bool began = false;
    const int result = ShowSdlBox([&] { return SDL_ShowMessageBox(&box, &pressed); }, &began);
    sdl::HoldFocusLoss();
    if (result != 0)
    {
        // Unanswered: what it asks about is left as it is.
        if (QuitRequested())
            std::fprintf(stderr, "[%s] %s (not answered, the game is quitting: Cancel)\n", caption, text);
        else if (began)
            std::fprintf(stderr, "[%s] %s (the box's process ended without an answer: Cancel)\n", caption, text);
        else
            std::fprintf(stderr, "[%s] %s (no box: %s; Cancel)\n", caption, text, SDL_GetError());
        std::fflush(stderr);
        return Answer::Cancel;
    }
    // Closing the box gives -1; only the box's own buttons count.
    for (int i = 0; i < box.numbuttons; ++i)
        if (box.buttons[i].buttonid == pressed)
            return static_cast<Answer>(pressed);
    return Answer::Cancel;
}

bool IsCapsLockOn()
{
    return (SDL_GetModState() & KMOD_CAPS) != 0;
}
} // namespace plat
