// Linked into programs that run the SDL back end in the sanitizer build. SDL opens a D-Bus
// connection with its video subsystem and, on purpose, never shuts the library down; the
// leak checker should not count that. The checker looks this function up by name.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
