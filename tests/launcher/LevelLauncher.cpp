// The game program started in a level in either build, for the integration tests and
// scripts that play a level: the shipping program itself starts on its splash screen. The
// level is the first argument, a file of the levels folder ("level0.xml" without one); a
// second argument "editor" gives the editor-enabled build's level its level editor, as the
// editor-enabled program has. A level that cannot be loaded ends the run with exit status 1,
// the loader's error in the log and a line on standard error naming the level and the log,
// where the game would go back to the title menu; with the editor it opens empty, as in the
// editor-enabled program. Everything else is the game's own run.
#include "core/Logger.h"
#include "game/GameRun.h"
#include "game/states/GameplayState.h"
#include "nox/Config.h"

#if NOX_EDITOR
#include "editor/core/LevelEditor.h"
#endif

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    const std::string level = argc > 1 ? argv[1] : "level0.xml";
#if NOX_EDITOR
    if (argc > 2 && std::string(argv[2]) == "editor")
        InstallLevelEditor();
#endif
    // Nothing is scheduled in place of a level that failed: the run ends.
    const auto endRun = [](const std::string& failed, int)
    {
        std::fprintf(stderr, "%s could not be loaded; the log %s says why\n", failed.c_str(),
                     nox::Logger::Instance()->GetStream().Buffer().GetFilePath().c_str());
    };
    return RunGame([level] { return new GameplayState(level); }, endRun);
}
