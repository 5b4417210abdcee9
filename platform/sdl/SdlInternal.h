// Shared state of the SDL back end; only platform/sdl includes this.
#pragma once

struct SDL_Window;

namespace plat
{
namespace sdl
{
// The game window, or null before it is created.
SDL_Window* GameWindow();
} // namespace sdl
} // namespace plat
