#include "platform/Dialog.h"

#include "platform/Files.h"

#include <SDL.h>

#include <cstdio>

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

void ShowMessageBox(const char* caption, const char* text, bool owned)
{
    if (IsNonInteractive())
    {
        std::fprintf(stderr, "[%s] %s%s", caption, text,
                     (text[0] && text[std::char_traits<char>::length(text) - 1] == '\n') ? "" : "\n");
        std::fflush(stderr);
        return;
    }
    sShowing = true;
    SDL_Window* parent = owned ? sdl::GameWindow() : nullptr;
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, parent) != 0)
        std::fprintf(stderr, "[%s] %s\n", caption, text);
    sShowing = false;
    // The box took the focus from the game window and gave it back; that is no reason to
    // leave fullscreen or mute.
    sdl::HoldFocusLoss();
}
} // namespace plat
