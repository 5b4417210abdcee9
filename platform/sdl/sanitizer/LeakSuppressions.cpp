// Linked into the programs that run the SDL back end in the sanitizer build (the game, its
// test launchers and the test programs that start it or draw). The runtime looks the two
// functions below up by name: the options it starts with, and the leak checker's list of
// known leaks. Only memory that a system library allocated and keeps for the life of the
// process is listed, never our own:
// - SDL opens a D-Bus connection with its video subsystem and, on purpose, never shuts the
//   library down (the window layer also has the checker leave what that start allocates
//   alone, so that a run ends without matching a leak against this list);
// - Mesa's OpenGL driver (its DRI module, its GLX and dispatch libraries, the LLVM code of
//   its software renderer) keeps allocations of its own, for example across a window
//   resize. Such a leak's stack lies wholly in the driver: every frame above the allocator
//   is driver code.
#include <dlfcn.h>

// The runtime's hook on __tls_get_addr stays off. The hook notes, for each thread, where the
// block of a library loaded at run time lies (Mesa's driver brings LLVM, which has one), and
// for a block that starts 16 bytes past a page it reads the two words in front of it as the
// header that the C library put there in its versions 2.19 to 2.24. Today's C library takes
// these blocks from malloc, so the two words are the allocator's own header and the range
// they give points nowhere: where the heap happened to put LLVM's block there, the leak
// checker's thread tracer scanned that range at the exit and crashed, and the run ended with
// status 1 whatever it had done. Nothing is lost without the hook: the checker counts what
// the dynamic loader allocates, these blocks among them, as reachable and scans it. (An
// ASAN_OPTIONS that sets the option wins over this.)
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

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
