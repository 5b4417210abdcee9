// Linked into the programs that run the SDL back end in the sanitizer build (the game and the
// integration tests). The checker looks this function up by name. Only memory that a system
// library allocated and keeps for the life of the process is listed, never our own:
// - SDL opens a D-Bus connection with its video subsystem and, on purpose, never shuts the
//   library down;
// - Mesa's OpenGL driver (its DRI module, its GLX and dispatch libraries, the LLVM code of
//   its software renderer) keeps allocations of its own across a window resize and at exit.
//   A leak is suppressed when a frame of its allocation lies in one of these modules, that
//   is, when the driver itself asked for the memory.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n"
           "leak:_dri.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libglapi.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n";
}
