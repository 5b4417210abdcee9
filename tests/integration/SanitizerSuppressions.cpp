// Leaks the leak checker of the sanitizer build should not report: SDL opens a D-Bus
// connection with its video subsystem and, on purpose, never shuts the library down.
// The checker looks this function up by name; other builds never call it.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
