// The game's one window: its size from the settings, windowed and fullscreen modes, the
// per-step message pump that feeds the Input state, focus handling and the list of
// display modes the resolution menu cycles through.
//
// Created by System::Init after the settings are loaded and before the renderer; deleted by
// System::Shutdown after the renderer. Window::Update runs once per logic step, so every
// window event happens at a fixed point of a step. The platform layer carries out single
// operations; what to do when one fails is decided here.
#pragma once

#include "platform/Types.h"

#include <map>
#include <set>

namespace plat
{
struct Event;
}

namespace nox
{
class Window
{
public:
    // Mode size while the settings have not been read.
    static constexpr int kDefaultWidth = 1024;
    static constexpr int kDefaultHeight = 768;
    // A stored width or height above this is taken as damaged and replaced by the desktop's,
    // even when the display's size is unknown.
    static constexpr int kMaxModeSize = 16384;

    // Creates and shows the window with "Width", "Height" and "FullScreen" from the
    // settings (the desktop size and fullscreen by default, stored when missing). A window
    // that cannot be created ends the process with a failure code.
    Window();
    ~Window();

    // Pumps every pending event; once per logic step.
    void Update();

    // Applies a mode without changing mFullScreen; stores mFullScreen, the player's choice,
    // as "FullScreen" (not the mode applied, which is windowed while a fullscreen game is in
    // the background). The cursor is kept inside the client area while fullscreen and let go
    // when the window leaves it.
    bool SetFullScreen(bool fullScreen);
    // Stores the choice in mFullScreen, applies it and restores the cursor lock and hiding.
    bool SwitchFullScreen(bool fullScreen);
    // Changes the display to that mode for fullscreen use; on refusal the desktop keeps its
    // own mode and the result is false.
    bool SetDisplayMode(int width, int height);
    void Minimize();
    // Reaction to the game gaining or losing the focus; tells the activation listener last.
    void HandleActivation(bool active);

    // Told after the window has handled a focus change (true: the game has the focus). One
    // listener at a time; null removes it. The sound manager listens, to fall silent while
    // the game is in the background.
    using ActivationListener = void (*)(bool active);
    static void SetActivationListener(ActivationListener listener);
    // Told after a switch between windowed and fullscreen has refreshed the client size.
    // One listener at a time; null removes it. The renderer listens, to rebuild its
    // window-size frame buffers.
    using SizeListener = void (*)();
    static void SetSizeListener(SizeListener listener);
    // Measures the client area into mClientWidth and mClientHeight.
    void UpdateClientSize();

    // The window procedure: one event in the vocabulary of the platform layer.
    void HandleEvent(const plat::Event& event);

    // The mode size chosen from stored values: a size that is not positive, larger than
    // kMaxModeSize or larger than the display can show falls back to the desktop size (both
    // dimensions together). `displayWidth` x `displayHeight` is the largest the display
    // offers (its desktop or its largest mode, each dimension on its own); 0 when unknown.
    static void ChooseModeSize(int storedWidth, int storedHeight, int desktopWidth, int desktopHeight,
                               int displayWidth, int displayHeight, int& width, int& height);
    // Whether the resolution menu offers a display mode.
    static bool IsListedMode(int width, int height);

    bool mActive;
    bool mShown;
    int mClientWidth;
    int mClientHeight;
    // The size the user chose: the window's size and the fullscreen display mode.
    int mModeWidth;
    int mModeHeight;
    bool mFullScreen;
    bool mSavedCursorLock;
    bool mSavedCursorHidden;
    // Width to the set of heights of every listed display mode.
    std::map<int, std::set<int>> mDisplayModes;

private:
    void FillDisplayModes();
    // Set just before the window is created and cleared first in the destructor; without
    // it events, minimising and activation are ignored.
    bool mExists;
    static ActivationListener sActivationListener;
    static SizeListener sSizeListener;
};
} // namespace nox
