#include "SdlInternal.h"

#include <SDL.h>

namespace plat
{
namespace sdl
{
namespace
{
SDL_Window* sWindow = nullptr;
}

SDL_Window* GameWindow()
{
    return sWindow;
}
} // namespace sdl
} // namespace plat
