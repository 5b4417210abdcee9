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
#include "core/ObjectAllocator.h"
#include "graphics/DrawInstance.h"
#include "graphics/LightData.h"
#include "graphics/Skybox.h"
#include "graphics/Vertices.h"
#include "nox/Config.h"

#include "platform/Types.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

namespace nox
{
class AnimationComponent;
class Camera;
class FrameBuffer;
class GameObjectGroup;
class GBuffer;
class LightComponent;
class Material;
class Mesh;
class Shader;
class TileSource;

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
    // Draw records of the pool at construction, and by how many it grows when they run out.
    static constexpr u32 kInitialInstances = 4096;
    static constexpr u32 kInstanceGrowth = 1024;
    // Index count above which DrawText flushes: 127 glyphs pending, room for one more.
    static constexpr u32 kTextFlushIndexCount = 762;
    // The loading screen's row of dots grows to this many, then starts again at one.
    static constexpr u32 kMaxLoadingDots = 5;

    // Makes the context and everything that lives as long as it. A context that cannot be
    // made shows "Could not choose Pixel Format.", "Could not set Pixel Format.", "Could
    // not create new Rendering Context." or "Could not set Rendering Context." in a box
    // captioned "ERROR" and asks the game to quit; missing entry points ("Error: <loader's
    // text>") or a missing OpenGL 2.0 ("Error: your graphic card does not support OpenGL
    // 2.0") are logged at level 2 and then shown the same way ("Could not load the OpenGL
    // functions.", "Could not use OpenGL 2.0."), each box with the reason on the lines after
    // its first, and also on standard error. In all these cases Failed() is true and
    // start-up ends.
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
    // and "AOScale" (a missing one is stored with its default). "Save.xml" is outside
    // input: a value outside the range where it means something (MaxLights 0 to 5, either
    // sample count 0 to 16, AOStrength 0 to 10, AOSampleDistance 0 to 1000,
    // AOScale 0 to 10000), or not a number, is logged, brought into its range and stored
    // back. Once, by System::Init.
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

    // One frame of the loading screen while a level loads: white, with a row of dots that
    // grows by one each call: 0, 1, 2, 3, 4, 5, then 1 to 5 again.
    void DrawLoadingScreen();

    // Forgets what the finished state left with the renderer: the current program and
    // every batch.
    void ChangeState();

    // ---- Scene preparation (culling and batching) ----

    // Culls the visible objects of `drawables` against the current camera's frustum and
    // files the survivors into batches and the transparent, distortion and outline lists;
    // then culls the emitters of `emitters` and lets the visible ones add their particles.
    // `pass` (0 shadow map, 1 main pass) only selects the culling cache slot.
    void PrepareObjects(GameObjectGroup& drawables, GameObjectGroup& emitters, int pass);
    // World bounds of every drawable (sphere from the mesh's, scaled by the object's
    // bounds scale) and of every emitter. Once per frame, before either pass.
    void UpdateBounds(GameObjectGroup& drawables, GameObjectGroup& emitters);
    // The six culling planes (left, right, near, far, top, bottom) of mViewProjMatrix,
    // normalised, normals outwards, followed by a copy of the first five.
    void UpdateFrustum();
    // The batch of exactly these five values, made when absent.
    DrawBatch* FindOrCreateBatch(Mesh* mesh, Shader* shader, Material* material, int blendingMode,
                                 const Color& rimColor);
    // Frees every batch; the map goes back to 8 buckets.
    void ClearDrawBatches();
    // Instance operations: each takes the next record of the pool (growing it by 1024
    // when it is used up; earlier records never move) and fills it.
    void AddBatchedInstance(DrawBatch* batch, const glm::mat4& world, const Color& color,
                            const AnimationComponent* palette, float paramX, float paramY);
    DrawInstance* AddSortedInstance(DrawBatch* batch, const glm::mat4& world, const Color& color, float depth,
                                    const AnimationComponent* palette, float paramX, float paramY);
    DrawInstance* AddTextInstance(DrawBatch* batch, const glm::mat4& world, const Color& color, float depth,
                                  const AnimationComponent* palette, float paramX, float paramY,
                                  const TextSource* text);
    DrawInstance* AddDistortionInstance(DrawBatch* batch, const glm::mat4& world, float depth, float strength);
    DrawInstance* AddOutlineInstance(DrawBatch* batch, const glm::mat4& world, const Color& color);

    u32 GetUsedInstances() const { return mUsedInstances; }
    std::size_t GetPoolSize() const { return mDrawInstances.size(); }
    const DrawInstance& GetInstance(u32 index) const { return mDrawInstances[index]; }
    const std::vector<DrawBatch*>& GetBatches() const { return mBatchList; }
    const glm::vec4* GetFrustumPlanes() const { return mFrustumPlanes; }

    // ---- Lights and the shadow map ----

    // Bounds, light gathering, then the depth of the opaque scene and of the hex tiles
    // seen from the shadow camera into the shadow map. First in a state's scene draw.
    void ShadowMapProcess(GameObjectGroup& drawables, GameObjectGroup& emitters, GameObjectGroup& lights);
    // Fills mLightData (slot 0 the shadow light, slots 1 to 4 the others in collection
    // order) and mNumLights, and places the shadow camera for the last shadow light.
    void GatherLights(const glm::mat4& view, GameObjectGroup& lights);
    // Every batch into the bound target with "Depth.xml" ("DepthSkeleton.xml" skinned).
    void DepthPass();
    // Draws all triangles of `mesh` with the current program; `matrix` is passed row by
    // row as stored.
    void DrawMesh(Mesh* mesh, const glm::mat4& matrix);

    // ---- The scene passes ----

    // The main pass: G-buffer, base image, one additive pass per light, fog, ambient
    // occlusion, skyboxes (full scene only), outlines, transparent objects, distortion.
    // Without `fullScene` the pass draws only the given objects over the window's image (a
    // menu page over a level): no tiles, fog, ambient occlusion or skyboxes.
    void Process(GameObjectGroup& drawables, GameObjectGroup& emitters, GameObjectGroup& lights, bool fullScene);
    void GBufferPass();
    void GBufferDepthOnlyPass();
    void FogPass();
    void SSAOPass();
    void SkyboxPass(Camera* camera);
    void OutlinePass();
    void DrawTransparent();
    void DistortionPass();
    // True when the camera is close enough to the light to be inside its volume:
    // (2 near + LightFar)^2 >= |light - camera|^2, near of the main camera, or closer than
    // the drawn sphere's outermost corner plus the distance to the near plane's corners (a
    // volume cut by the near plane would light nothing); `volumeScale` becomes 2 LightFar.
    bool IsCameraInLight(const glm::vec3& lightPosition, const LightComponent& light, float& volumeScale) const;
    // Turns every skybox to its orientation at the level clock.
    void UpdateSkyboxes();

    // ---- Overlays ----

    // The debug shapes and lines of the step.
    void DebugDraw();
    // The frame's statistics into the debug text, which is then drawn; the counters go
    // back to 0. The shipping build shows only its timer lines.
    void DrawStats();
    // The user-interface objects and strings, sorted by z, in window pixels.
    void DrawUI(GameObjectGroup& uiObjects, GameObjectGroup& texts);
    // Around an overlay that code outside the renderer draws with fixed-function OpenGL
    // (the editor's tweak bars): Begin leaves no program, buffer or off-screen target bound,
    // the viewport on the whole window and the texture targets (2D, cube map and seamless
    // cube filtering) off; End turns the texture targets back on. Nothing without OpenGL.
    void BeginToolOverlay();
    void EndToolOverlay();
    void DrawUIInstances();
    // One string in a bitmap font; "\n" and "#" start a new line. `color` holds the bytes
    // red, green, blue, alpha from the lowest byte.
    void DrawText(float x, float y, float z, const std::string& text, const std::string& fontName,
                  const glm::mat4& projection, float size, u32 color);
    void PushTextVertex(const glm::vec3& position, const glm::vec2& texCoord);
    // Uploads and draws the pending glyphs.
    void FlushText();
    // Glyph draws since start-up (FlushText calls that drew something).
    u32 GetTextDrawCount() const { return mTextDrawCount; }
    const TextVertex* GetTextVertices() const { return mTextVertices; }
    u16 GetTextVertexCount() const { return mTextVertexCount; }

    // The hex tiles the passes draw after the batches (null: none). Not owned.
    void SetTileSource(TileSource* tiles) { mTileSource = tiles; }
    TileSource* GetTileSource() const { return mTileSource; }

    // Orthographic projection for the window centred on the origin, one unit per pixel.
    glm::mat4 WindowProjection() const;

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
    // Dots the next loading screen shows: 0 for the run's first, then 1 to kMaxLoadingDots.
    u32 mLoadingDots;
    // Skyboxes of the level or menu, in drawing order.
    std::vector<Skybox> mSkyboxes;
    // The per-frame lists.
    std::vector<DrawInstance*> mTransparentList;
    std::vector<DrawInstance*> mDistortionList;
    std::vector<DrawInstance*> mOutlineList;
    // The six culling planes, then a copy of the first five so that a scan starting at
    // any cached plane reads six planes in a row.
    glm::vec4 mFrustumPlanes[11];

private:
    // Presents one frame of the active camera's clear colour (black without a camera), the
    // colour every state draws over: the window shows it until the first state draws.
    void PresentClearFrame();
    void CreateResources();
    void DeleteResources();
    DrawInstance& TakeInstance();
    // The distance from the eye of mCamera to the corners of its near plane (0 without a
    // camera).
    float NearPlaneCornerDistance() const;
    // Binds a light program and its G-buffer inputs with one light.
    void BindLightProgram(Shader* shader, const LightData& lights);
    // The per-instance inputs of an instanced draw.
    void SetInstanceInputs(const DrawInstance& instance);
    // Draws one instance of a sorted list, switching to its batch's state when the batch
    // differs from `current` (which it then becomes); an instance without a batch, program
    // or mesh is skipped.
    // A full-screen pass over the G-buffer (fog, ambient occlusion): depth test and writes
    // off, normal blending, the program with the shadow target, the random texture and the
    // window size; End draws the quad and restores the depth state.
    void StartScreenPass(Shader* shader);
    void EndScreenPass();
    void DrawSortedInstance(const DrawInstance& instance, const DrawBatch*& current, RenderStatistics& stats);
    void UploadPalette(Shader* shader, const DrawInstance& instance);
    // Draws every batch with `shader`, switching to `skinnedShader` for instances with a
    // palette; with `bindMaterials` the batch's material and rim colour are bound.
    void DrawBatches(Shader* shader, Shader* skinnedShader, bool bindMaterials);
    // Draws a sorted list, binding each batch as it changes.
    void DrawSortedList(std::vector<DrawInstance*>& list);
    void DrawTiles(Shader* shader);
    void EmptyBatches();
    Shader* GetShader(const char* name) const;
    Material* GetMaterial(const char* name) const;
    Mesh* GetMesh(const char* name) const;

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

    std::deque<DrawInstance> mDrawInstances;
    u32 mUsedInstances;
    // Bucket key to the batches of that key; mBatchList holds them in creation order.
    std::unordered_multimap<u32, DrawBatch*> mBatches;
    std::vector<DrawBatch*> mBatchList;
    ObjectAllocator* mBatchAllocator;

    TextVertex mTextVertices[kTextVertexCapacity];
    u16 mTextVertexCount;
    u16 mTextIndices[kTextIndexCapacity];
    u16 mTextIndexCount;
    u32 mTextDrawCount;
    std::vector<LineVertex> mLineVertices;
    TileSource* mTileSource;
};
} // namespace nox
