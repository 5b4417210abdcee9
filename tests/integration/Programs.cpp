/*
 * Hands out paths that the build supplies as preprocessor macros, one function for each program or
 * library; the last two return an empty string when their macro is not defined, so callers still
 * compile.
 */
#include "Programs.h"

namespace test
{
const char* GameProgram()
{
    return NOX_GAME_PATH;
}

const char* MainMenuLauncherProgram()
{
    return NOX_MAIN_MENU_LAUNCHER_PATH;
}

const char* LevelLauncherProgram()
{
    return NOX_LEVEL_LAUNCHER_PATH;
}

const char* SplashLauncherProgram()
{
    return NOX_SPLASH_LAUNCHER_PATH;
}

const char* DroppedXConnectionsLibrary()
{
    return NOX_DROPPED_X_CONNECTIONS_PATH;
}

const char* LeakCheckProbeProgram()
{
#ifdef NOX_LEAK_CHECK_PROBE_PATH
    return NOX_LEAK_CHECK_PROBE_PATH;
#else
    return "";
#endif
}

const char* DynamicTlsLibrary()
{
#ifdef NOX_DYNAMIC_TLS_PATH
    return NOX_DYNAMIC_TLS_PATH;
#else
    return "";
#endif
}
} // namespace test
