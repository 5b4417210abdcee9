// The renderer: the OpenGL context on the game window, the per-frame matrices, the
// off-screen targets (window-size G-buffer and scene copy, the 2048 x 2048 shadow map and
// its camera), the light block, the post-lighting settings, and the frame bracket.
//
// One object, created by System::Init right after the window and the camera manager
// (before the resource managers), loaded once they exist (Load), deleted by
// System::Shutdown after them. The frame is driven from outside: the state manager calls
// StartFrame with the active camera, every state draws itself, then EndFrame swaps.
//
// Every program change goes through UseShader and every blend change through
// SetBlendMode: both are caches, and UseShader uploads the frame's uniforms (matrices,
// lights, fog and ambient, the G-buffer's depth, near and far) to the program it makes
// current.
//
// On the scripted platform of the unit tests the context is a record without OpenGL:
// nothing is drawn, but frames start and end and settings load as in the game.
#pragma once

#include "core/EngineEnums.h"
#include "core/NOXMath.h"
#include "graphics/LightData.h"
#include "nox/Config.h"

#include "platform/Types.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace nox
{
class Camera;
class FrameBuffer;
class GBuffer;
class Shader;

// Counters of one frame, process-wide. UseShader counts program switches; the scene
// passes count the rest; the statistics overlay shows them and sets them back to 0.
struct RenderStatistics
{
    u32 mShaderSwitches = 0;
    u32 mMaterialSwitches = 0;
    u32 mMeshSwitches = 0;
    u32 mCulledObjects = 0;
    u32 mNearAcceptedObjects = 0;
    u32 mCulledEmitters = 0;

    void Reset() { *this = RenderStatistics(); }
};

#if NOX_EDITOR
// Reports the oldest pending OpenGL error: "Error occurred in OpenGL:\nCode: <n>\n<text>",
// the first of the run at level 2, every later one at level 1. Nothing without a context.
void CheckGLError();
#else
// The shipping build has no OpenGL error check.
inline void CheckGLError()
{
}
#endif

class GraphicsManager
{
public:
    static constexpr int kShadowMapSize = 2048;
    // Capacity of the text streaming buffers: 512 vertices of 20 bytes, 768 indices.
    static constexpr u32 kTextVertexCapacity = 512;
    static constexpr u32 kTextIndexCapacity = 768;

    // Makes the context and everything that lives as long as it. A context that cannot be
    // made shows "Could not choose Pixel Format.", "Could not set Pixel Format.", "Could
    // not create new Rendering Context." or "Could not set Rendering Context." in a box
    // captioned "ERROR" and asks the game to quit; missing entry points ("Error: <text>")
    // or a missing OpenGL 2.0 ("Error: your graphic card does not support OpenGL 2.0") are
    // logged at level 2. In all these cases Failed() is true and start-up ends.
    GraphicsManager();
    ~GraphicsManager();
    GraphicsManager(const GraphicsManager&) = delete;
    GraphicsManager& operator=(const GraphicsManager&) = delete;

    // True when the renderer could not be made: the game must not run.
    bool Failed() const { return mFailed; }
    // A context exists (possibly the test platform's record).
    bool HasContext() const { return mHasContext; }
    // OpenGL may be called.
    bool HasGL() const;

    // Loads the kept material "White.xml", takes the active camera and reads the settings
    // "MaxLights", "AOActive", "AOSamples", "AOSamples2", "AOStrength", "AOSampleDistance"
    // and "AOScale" (a missing one is stored with its default). Once, by System::Init.
    void Load();

    // Re-creates the scene copy and the G-buffer at the window's client size. Called at
    // construction and whenever the window switches between windowed and fullscreen.
    void CreateFrameBuffers();

    // Starts a frame seen through `camera`: clears with its colour and mask, sets its
    // viewport and takes its view and projection (mViewMatrix, mProjMatrix and the rest).
    void StartFrame(Camera* camera);
    // Presents the frame (buffer swap), then checks for OpenGL errors.
    void EndFrame();

    // The blend function for a NOX_BLENDING_MODE_TYPES value; nothing when it is the
    // current one. Other values are stored only.
    void SetBlendMode(int mode);
    int GetBlendMode() const { return mBlendMode; }

    // Makes `shader` the current program (null: none) and uploads the frame's uniforms to
    // it. The previous program gives up its mesh and material first; a change counts as a
    // shader switch. Nothing happens for the current program.
    void UseShader(Shader* shader);
    Shader* GetCurrentShader() const { return mCurrentShader; }

    // Draws the screen quad (two triangles over the whole viewport, texture coordinates 0
    // to 1) through the current program's screen-vertex layout.
    void DrawFullScreenQuad();
    // Draws a sliver of a triangle in the lower left corner; shader loading uses it to
    // warm a program up.
    void DrawFullScreenTriangle();

    // One frame of the loading screen while a level loads.
    void DrawLoadingScreen();

    // Forgets what the finished state left with the renderer (the current program).
    void ChangeState();

    static RenderStatistics& Stats();

    FrameBuffer* GetSceneCopy() const { return mSceneCopy; }
    GBuffer* GetGBuffer() const { return mGBuffer; }
    FrameBuffer* GetShadowFrameBuffer() const { return mShadowFrameBuffer; }
    Camera* GetShadowCamera() const { return mShadowCamera; }
    // OpenGL names of the streaming buffers.
    u32 GetStreamVertexBuffer() const { return mStreamVertexBuffer; }
    u32 GetStreamIndexBuffer() const { return mStreamIndexBuffer; }
    u32 GetLineVertexBuffer() const { return mLineVertexBuffer; }

    // The inner-sphere shortcut of the culling; a debug key toggles it.
    bool mNearSphereCulling;
    // The frame's matrices, set by StartFrame. mInvProjMatrix is the projection inverted
    // as if it were a rigid transform (what the programs' uInvProjMtx expects).
    glm::mat4 mViewMatrix;
    glm::mat4 mInvViewMatrix;
    glm::mat4 mProjMatrix;
    glm::mat4 mInvProjMatrix;
    glm::mat4 mViewProjMatrix;
    // The camera of the frame being drawn.
    Camera* mCamera;
    // Debug drawing of culling bounds and light volumes; debug keys toggle them.
    bool mDrawBounds;
    bool mDrawLightVolumes;
    // Settings.
    int mMaxLights;
    bool mAOActive;
    int mAOSamples;
    int mAOSamples2;
    float mAOStrength;
    float mAOSampleDistance;
    float mAOScale;
    // The light block every UseShader uploads, with its number of lights.
    LightData mLightData;
    int mNumLights;
    // The level's fog and ambient light; levels and menus write them.
    float mFogNear;
    float mFogFar;
    Color mFogColor;
    Color mGlobalAmbient;
    // Where the light gathering placed the shadow camera.
    glm::vec3 mShadowCameraPosition;
    // Dot counter of the loading screen.
    u32 mLoadingDots;

private:
    void CreateResources();
    void DeleteResources();

    bool mHasContext;
    bool mFailed;
    Shader* mCurrentShader;
    int mBlendMode;
    FrameBuffer* mSceneCopy;
    GBuffer* mGBuffer;
    FrameBuffer* mShadowFrameBuffer;
    Camera* mShadowCamera;
    u32 mQuadVertexBuffer;
    u32 mQuadIndexBuffer;
    u32 mTriangleVertexBuffer;
    u32 mTriangleIndexBuffer;
    u32 mStreamVertexBuffer;
    u32 mStreamIndexBuffer;
    u32 mLineVertexBuffer;
};
} // namespace nox
