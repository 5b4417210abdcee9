// The game program started on the splash screen ("SplashScreen.xml") in either build, as
// the shipping program starts, for the integration tests that play the way from the splash
// screen through the menus and levels. Everything else is the game's own run.
#include "game/GameRun.h"
#include "game/states/SplashScreenState.h"

int main()
{
    return RunGame([] { return new SplashScreenState("SplashScreen.xml"); });
}
