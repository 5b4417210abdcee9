// Linked into the programs that run the SDL back end in the sanitizer build (the game and the
// integration tests). The checker looks the function below up by name. Only memory that a
// system library allocated and keeps for the life of the process is listed, never our own:
// - SDL opens a D-Bus connection with its video subsystem and, on purpose, never shuts the
//   library down (the window layer also has the checker leave what that start allocates
//   alone, so that a run ends without matching a leak against this list);
// - Mesa's OpenGL driver (its DRI module, its GLX and dispatch libraries, the LLVM code of
//   its software renderer) keeps allocations of its own, for example across a window
//   resize. Such a leak's stack lies wholly in the driver: every frame above the allocator
//   is driver code.
#include <dlfcn.h>

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n"
           "leak:_dri.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libglapi.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n";
}

namespace
{
// Mesa unloads its DRI driver when the display closes, before the checker runs at exit; the
// driver's frames then belong to no module, and no suppression could name them. Holding the
// driver (one module under every driver name) from the start keeps it, and its frames,
// there until the end.
__attribute__((constructor)) void KeepTheGLDriverLoaded()
{
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_LAZY | RTLD_NODELETE);
}
} // namespace
