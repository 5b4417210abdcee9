// Program entry: the game's run, starting in the first state of this build (the editor
// build in the first level, the shipping build on the splash screen).
#include "game/GameRun.h"
#include "nox/Config.h"

#if NOX_EDITOR
#include "editor/core/LevelEditor.h"
#include "game/states/GameplayState.h"
#else
#include "game/states/SplashScreenState.h"
#endif

int main()
{
#if NOX_EDITOR
    InstallLevelEditor();
#endif
    return RunGame(
        []() -> nox::GameState*
        {
#if NOX_EDITOR
            return new GameplayState("level0.xml");
#else
            return new SplashScreenState("SplashScreen.xml");
#endif
        });
}
