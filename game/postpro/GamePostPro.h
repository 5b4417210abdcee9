// The rewind-tinted post-processing chain of the game's states: after the scene's main
// pass it distorts, tints and desaturates the picture by how fast and which way time is
// rewound. Each gameplay and main-menu state owns one from Load to Unload and renders it
// once per drawn frame while the PostProcessing option is on.
//
// Not built yet: the chain leaves the picture as it is.
#pragma once

class GamePostPro
{
public:
    GamePostPro();
    ~GamePostPro();

    GamePostPro(const GamePostPro&) = delete;
    GamePostPro& operator=(const GamePostPro&) = delete;

    // `rewindSpeed`: the rewind's applied speed (negative backwards, 0 when time stands
    // still or runs); `rewinding`: the rewind holds the world.
    void Render(float rewindSpeed, bool rewinding);
    // The debug view of the chain's buffers (a debug key of the editor-enabled build).
    void ToggleDebugView() { mDebugView = !mDebugView; }
    bool IsDebugViewShown() const { return mDebugView; }

private:
    bool mDebugView;
};
