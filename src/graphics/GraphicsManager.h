// The renderer: the OpenGL context on the game window, the renderer's settings, and the
// frame: StartFrame clears with the camera's colour and mask, EndFrame swaps the buffers.
//
// Created by System::Init after the window and the camera manager (it needs the window);
// Load runs once the resource managers exist. Deleted by System::Shutdown after every
// resource manager and before the window. Without OpenGL entry points (the scripted
// platform of the unit tests) no OpenGL call is made; frames are still started and ended.
#pragma once

#include "core/NOXMath.h"

#include "platform/Types.h"

namespace nox
{
class Camera;

class GraphicsManager
{
public:
    GraphicsManager();
    ~GraphicsManager();
    GraphicsManager(const GraphicsManager&) = delete;
    GraphicsManager& operator=(const GraphicsManager&) = delete;

    // Reads the renderer's settings (and stores the defaults of missing ones).
    void Load();

    void StartFrame(Camera* camera);
    void EndFrame();
    // Forgets what the finished state left with the renderer.
    void ChangeState();
    // One frame of the loading screen while a level loads: a white screen, then the swap.
    void DrawLoadingScreen();

    bool HasContext() const { return mHasContext; }
    // True when OpenGL calls can be made.
    bool HasGL() const { return mHasGL; }

    // The camera of the frame being drawn.
    Camera* mCamera;
    int mMaxLights;
    bool mAOActive;
    int mAOSamples;
    int mAOSamples2;
    float mAOStrength;
    float mAOSampleDistance;
    float mAOScale;
    // The level's fog and ambient light colours; levels read and write them.
    Color mFogColor;
    Color mGlobalAmbient;

private:
    void LogLimits();

    bool mHasContext;
    bool mHasGL;
};
} // namespace nox
