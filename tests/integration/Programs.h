// The programs the real-game tests run, where this build put them: the game, and the test
// launchers that start it on its title menu, in a level or on its splash screen. Only
// Programs.cpp knows the paths, so that the tests' other files compile the same in every
// clone of the project.
#pragma once

namespace test
{
const char* GameProgram();
const char* MainMenuLauncherProgram();
const char* LevelLauncherProgram();
const char* SplashLauncherProgram();
// A library that, preloaded into the game, has the X server drop its first connections
// (as many as NOX_DROP_X_CONNECTIONS says).
const char* DroppedXConnectionsLibrary();
// The sanitizer build's probe of the leak check at a program's exit, and the library with
// thread-local storage that it loads; empty in the other builds.
const char* LeakCheckProbeProgram();
const char* DynamicTlsLibrary();
} // namespace test

// The names the tests use for them.
#define NOX_GAME_BINARY (test::GameProgram())
#define NOX_MAIN_MENU_LAUNCHER (test::MainMenuLauncherProgram())
#define NOX_LEVEL_LAUNCHER (test::LevelLauncherProgram())
#define NOX_SPLASH_LAUNCHER (test::SplashLauncherProgram())
