// The tweak bars on Dear ImGui with its SDL and OpenGL 2 back ends.
#include "platform/TweakBars.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl2.h>
#include <imgui_impl_sdl.h>

#include "SdlInternal.h"

namespace plat
{
namespace
{
bool sStarted = false;
bool sSdlBackEnd = false;
bool sGlBackEnd = false;
} // namespace

bool InitTweakBars(const char** error)
{
    if (sStarted)
        return true;
    SDL_Window* window = sdl::GameWindow();
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    if (!window || !context)
    {
        if (error)
            *error = "no game window with an OpenGL context";
        return false;
    }
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    // The editor keeps its own panel layout; nothing is written next to the game.
    ImGui::GetIO().IniFilename = nullptr;
    sSdlBackEnd = ImGui_ImplSDL2_InitForOpenGL(window, context);
    sGlBackEnd = ImGui_ImplOpenGL2_Init();
    sStarted = true;
    return true;
}

void TerminateTweakBars()
{
    if (!sStarted)
        return;
    // The OpenGL objects are made on the first drawn frame and go with the context; the
    // back ends only let go of their own records here.
    if (sGlBackEnd)
        ImGui_ImplOpenGL2_Shutdown();
    if (sSdlBackEnd)
        ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    sGlBackEnd = false;
    sSdlBackEnd = false;
    sStarted = false;
}

bool TweakBarsStarted()
{
    return sStarted;
}
} // namespace plat
