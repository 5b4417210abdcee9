/*
 * Sets up the OpenGL context and the renderer's shared resources, frames each picture and tracks
 * which shader and blend mode are in force. The constructor creates the context, marks OpenGL as
 * ready and then builds buffers and render targets; a failure sets mFailed and leaves the
 * resources unmade. Load later replaces the starting values with settings from the save file. In a
 * frame, StartFrame stores the camera's matrices, UseShader sends them to each shader it switches
 * to, and EndFrame presents the result. Most direct OpenGL work depends on the flag behind
 * GLReady, so the manager can also exist without a usable context.
 */
#include "graphics/GraphicsManager.h"

#include "core/Assert.h"
#include "core/Logger.h"
#include "core/SaveManager.h"
#include "core/System.h"
#include "core/Window.h"
#include "core/XMLHelpers.h"
#include "graphics/Camera.h"
#include "graphics/CameraManager.h"
#include "graphics/FrameBuffer.h"
#include "graphics/GBuffer.h"
#include "graphics/GLInternal.h"
#include "graphics/LightData.h"
#include "graphics/MaterialManager.h"
#include "graphics/Shader.h"
#include "graphics/Vertices.h"

#include "platform/Dialog.h"
#include "platform/Events.h"
#include "platform/Process.h"
#include "platform/WindowSystem.h"

#include <algorithm>

#include <cmath>
#include <string>

namespace nox
{
namespace
{
// A renderer setting of "Save.xml" and the range in which it means something.
struct RendererSetting
{
    // The name is both the key in the settings and the word used in the log.
    const char* mName;
    float mDefault;
    float mMin;
    float mMax;
    // Read as a whole number.
    bool mWhole;
};

// The setting's value, brought into its range. A stored text that does not read as the
// value used (out of the range, not a number, not a whole number where one is due) is
// logged and replaced, so "Save.xml" is written back with what the renderer uses.
float ReadRendererSetting(SaveManager& settings, const RendererSetting& setting)
{
    float value = 0.0f;
    bool readsAsUsed = false;
    // The count test comes first because operator[] on a standard map would add an empty entry for
    // a missing key.
    const std::string stored = settings.mSettings.count(setting.mName) ? settings.mSettings[setting.mName] : "";
    if (setting.mWhole)
    {
        const int read = settings.GetValue(setting.mName, static_cast<int>(setting.mDefault));
        // Read against the range, not the default: for AOSamples with its range of 0 to 16, a
        // stored "20" becomes 16, and a negative number becomes 0.
        const int clamped = std::min(std::max(read, static_cast<int>(setting.mMin)), static_cast<int>(setting.mMax));
        int parsed = 0;
        // A missing or empty setting is no mistake, so it is neither logged nor written back. With
        // a stored "20" the parsed 20 differs from the clamped 16, and the setting is replaced.
        readsAsUsed = stored.empty() || (ParseXMLText(stored, parsed) && parsed == clamped);
        value = static_cast<float>(clamped);
    }
    else
    {
        const float read = settings.GetValue(setting.mName, setting.mDefault);
        // NaN would slip through min and max, because comparisons with it are false, so it is
        // caught first. An infinity also gives the default and not the nearest limit.
        value = std::isfinite(read) ? std::min(std::max(read, setting.mMin), setting.mMax) : setting.mDefault;
        float parsed = 0.0f;
        readsAsUsed = stored.empty() || (ParseXMLText(stored, parsed) && parsed == value);
    }
    if (!readsAsUsed)
    {
        NOX_LOG(1) << "GraphicsManager::Load | Setting " << setting.mName << " \"" << stored
                   << "\" is not a number from " << setting.mMin << " to " << setting.mMax << "; using " << value
                   << std::endl;
        if (setting.mWhole)
            settings.SetValue(setting.mName, static_cast<unsigned int>(value));
        else
            settings.SetValue(setting.mName, value);
    }
    return value;
}
} // namespace

namespace
{
// Starts false and is shared by everything that asks GLReady, so guarded OpenGL calls are skipped
// until the constructor has a context of a sufficient version.
bool sGLReady = false;

#if NOX_EDITOR
// The error texts of the codes glGetError can return.
struct GLErrorText
{
    GLenum code;
    const char* text;
};

const GLErrorText kGLErrorTexts[] = {
    {GL_INVALID_ENUM, "an enumeration argument is out of range"},
    {GL_INVALID_VALUE, "a numeric argument is out of range"},
    {GL_INVALID_OPERATION, "the operation is not allowed in the current state"},
    {GL_STACK_OVERFLOW, "the command would overflow a stack"},
    {GL_STACK_UNDERFLOW, "the command would underflow a stack"},
    {GL_OUT_OF_MEMORY, "there is not enough memory left to run the command"},
    {GL_INVALID_FRAMEBUFFER_OPERATION, "the frame buffer is not complete"},
};

const char* GLErrorString(GLenum code)
{
    for (const GLErrorText& entry : kGLErrorTexts)
    {
        if (entry.code == code)
            return entry.text;
    }
    // Reached when the code matches no entry of the table, so the caller can stream the result
    // without a null check.
    return "unknown error";
}
#endif

// A failure of context creation as the player is told of it.
const char* ContextFailureText(plat::GLContextResult result)
{
    switch (result)
    {
    case plat::GLContextResult::NoPixelFormat:
        return "Could not choose Pixel Format.";
    case plat::GLContextResult::PixelFormatRefused:
        return "Could not set Pixel Format.";
    case plat::GLContextResult::ContextRefused:
        return "Could not create new Rendering Context.";
    case plat::GLContextResult::NotCurrent:
        return "Could not set Rendering Context.";
    case plat::GLContextResult::NoEntryPoints:
        return "Could not load the OpenGL functions.";
    default:
        // Null means the result is no failure. The constructor relies on this to go on with Ready
        // and with a result that gives a surface but no OpenGL.
        return nullptr;
    }
}

// The lines of a context creation's text, each on a line of the log.
void LogLines(const std::string& text)
{
    for (size_t at = 0; at < text.size();)
    {
        // Without a further line break find gives npos, and min turns that into the end of the
        // text. For "a\nb" the loop logs "a" from 0 to 1, then "b" from 2 to 3, and stops at 4.
        // Empty text logs nothing, and a final line break adds no empty line.
        const size_t end = std::min(text.find('\n', at), text.size());
        NOX_LOG(1) << "GraphicsManager::GraphicsManager | " << text.substr(at, end - at) << std::endl;
        at = end + 1;
    }
}

// A renderer that cannot be set up ends the start: the player is told why in a box, which
// asks the game to quit.
void ReportSetUpFailure(const std::string& text)
{
    // The box may go to a terminal nobody keeps: the log file tells it too.
    LogLines(text);
    plat::ShowMessageBoxWithStandardError("ERROR", text.c_str(), true);
    // This only requests the quit and control comes back, so the constructor still has to set
    // mFailed and return by itself.
    plat::PostQuit();
}

void OnWindowSizeChanged()
{
    // The manager is looked up at the time of the call; while System has none, the size change is
    // ignored.
    if (GraphicsManager* graphics = System::Instance()->mGraphicsManager)
        graphics->CreateFrameBuffers();
}

GLuint MakeBuffer(GLenum target, GLsizeiptr size, const void* data, GLenum usage)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(target, buffer);
    // With null data this reserves storage of the given size and leaves its contents undefined,
    // which is how the stream buffers are made.
    glBufferData(target, size, data, usage);
    // Unbound again so that later calls on this target cannot change the new buffer by accident.
    glBindBuffer(target, 0);
    return buffer;
}

void DeleteBuffer(u32& buffer)
{
    if (buffer != 0)
    {
        GLuint name = buffer;
        glDeleteBuffers(1, &name);
    }
    // Zero marks the buffer as gone, so deleting it twice does no harm.
    buffer = 0;
}

// The inverse of a rigid transform: transposed rotation, translation moved back through it.
glm::mat4 RigidInverse(const glm::mat4& m)
{
    glm::mat4 inverse(1.0f);
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            inverse[column][row] = m[row][column];
    // The new translation is the old one turned by the transposed rotation and negated: without
    // rotation, (1, 2, 3) becomes (-1, -2, -3). It reads the rotation already written to inverse,
    // so the loop above has to come first.
    const glm::vec3 translation(m[3]);
    for (int row = 0; row < 3; ++row)
        inverse[3][row] =
            -(inverse[0][row] * translation.x + inverse[1][row] * translation.y + inverse[2][row] * translation.z);
    return inverse;
}
} // namespace

bool GLReady()
{
    return sGLReady;
}

void SetGLReady(bool ready)
{
    sGLReady = ready;
}

#if NOX_EDITOR
void CheckGLError()
{
    if (!GLReady())
        return;
    // OpenGL records errors until they are asked for, so a code found here may come from any call
    // since the last check, not from the one just before.
    const GLenum code = glGetError();
    if (code == GL_NO_ERROR)
        return;
    // The first error of the run is worth a message box; later ones only go to the log.
    static bool sFirst = true;
    NOX_LOG(sFirst ? 2 : 1) << "Error occurred in OpenGL:\nCode: " << code << "\n" << GLErrorString(code) << std::endl;
    sFirst = false;
}
#endif

GraphicsManager::GraphicsManager()
    : mNearSphereCulling(true), mViewMatrix(1.0f), mInvViewMatrix(1.0f), mProjMatrix(1.0f), mInvProjMatrix(1.0f),
      mViewProjMatrix(1.0f), mCamera(nullptr), mDrawBounds(false), mDrawLightVolumes(false), mMaxLights(5),
      mAOActive(true), mAOSamples(6), mAOSamples2(2), mAOStrength(0.33f), mAOSampleDistance(8.0f), mAOScale(20.0f),
      mNumLights(0), mFogNear(500.0f), mFogFar(1000.0f), mFogColor(ColorFromRGBA(0x000000FFu)),
      mGlobalAmbient(ColorFromRGBA(0x202020FFu)), mShadowCameraPosition(0.0f), mLoadingDots(0), mHasContext(false),
      mFailed(false), mCurrentShader(nullptr), mBlendMode(NOX_BM_NORMAL), mSceneCopy(nullptr), mGBuffer(nullptr),
      mShadowFrameBuffer(nullptr), mShadowCamera(nullptr), mQuadVertexBuffer(0), mQuadIndexBuffer(0),
      mTriangleVertexBuffer(0), mTriangleIndexBuffer(0), mStreamVertexBuffer(0), mStreamIndexBuffer(0),
      mLineVertexBuffer(0), mDrawInstances(kInitialInstances), mUsedInstances(0), mBatches(8),
      mBatchAllocator(nullptr), mTextVertices(), mTextVertexCount(0), mTextIndices(), mTextIndexCount(0),
      mTextDrawCount(0), mTileSource(nullptr)
{
    mBatches.max_load_factor(1.0f);
    for (glm::vec4& plane : mFrustumPlanes)
        plane = glm::vec4(0.0f);
    std::string error;
    const plat::GLContextResult result = plat::CreateGLContext(&error);
    if (result == plat::GLContextResult::NoEntryPoints)
    {
        // The loader's own text on the first line, why it failed on the lines after it.
        const size_t reasons = std::min(error.find('\n'), error.size());
        NOX_LOG(2) << "Error: " << error.substr(0, reasons) << std::endl;
        error.erase(0, std::min(reasons + 1, error.size()));
    }
    if (const char* failure = ContextFailureText(result))
    {
        ReportSetUpFailure(error.empty() ? std::string(failure) : std::string(failure) + "\n" + error);
        // mHasContext is still false and the resource pointers are still null, so the destructor
        // has no context to destroy and its deletes do nothing.
        mFailed = true;
        return;
    }
    mHasContext = true;
    // The surface is usable, but a source answered short or a read of it failed on the
    // way: worth its lines.
    LogLines(error);

    if (Window* window = System::Instance()->mWindow)
        window->UpdateClientSize();
    if (result == plat::GLContextResult::Ready)
    {
        if (!GLEW_VERSION_2_0)
        {
            NOX_LOG(2) << "Error: your graphic card does not support OpenGL 2.0" << std::endl;
            const GLubyte* version = glGetString(GL_VERSION);
            ReportSetUpFailure(std::string("Could not use OpenGL 2.0.\nThe graphics driver offers OpenGL ") +
                               (version ? reinterpret_cast<const char*>(version) : "of no known version") +
                               "; the game needs OpenGL 2.0 or newer.");
            // The context exists here, so mHasContext stays true and the destructor destroys it.
            // GLReady stays false, so no OpenGL buffers are touched on the way.
            mFailed = true;
            return;
        }
        // Set before CreateResources, which makes its OpenGL buffers and fixed state only when
        // this flag is on.
        SetGLReady(true);
        // A window is shown before anything is drawn into it: until the first state's
        // first frame it holds the background the states draw over, not whatever the
        // buffer held, nor a loading screen that stands white while the engine starts and
        // the splash screen loads.
        PresentClearFrame();
    }
    CreateResources();
    // Registered last, so a size change cannot rebuild the frame buffers while the constructor is
    // still making them.
    Window::SetSizeListener(&OnWindowSizeChanged);
}

void GraphicsManager::PresentClearFrame()
{
    // There is no GLReady test in this method, so the caller must have a working context.
    if (plat::IsWindowLost())
        return;
    glm::vec4 colour(0.0f, 0.0f, 0.0f, 1.0f);
    // The constructor calls this while System may not have a camera manager yet; the clear colour
    // is then opaque black.
    const CameraManager* cameras = System::Instance()->mCameraManager;
    if (const Camera* camera = cameras ? cameras->GetActiveCamera() : nullptr)
        colour = camera->mClearColor;
    glClearColor(colour.r, colour.g, colour.b, colour.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    plat::SwapWindowBuffers();
}

void GraphicsManager::CreateResources()
{
    if (GLReady())
    {
        struct Limit
        {
            const char* label;
            GLenum name;
        };
        const Limit limits[] = {
            {"OpenGL Stats: GL_MAX_VERTEX_ATTRIBS = ", GL_MAX_VERTEX_ATTRIBS},
            {"OpenGL Stats: GL_MAX_TEXTURE_COORDS = ", GL_MAX_TEXTURE_COORDS},
            {"OpenGL Stats: GL_MAX_DRAW_BUFFERS = ", GL_MAX_DRAW_BUFFERS},
            {"OpenGL Stats: GL_AUX_BUFFERS = ", GL_AUX_BUFFERS},
            {"OpenGL Stats: GL_MAX_TEXTURE_IMAGE_UNITS = ", GL_MAX_TEXTURE_IMAGE_UNITS},
            {"OpenGL Stats: GL_STENCIL_BITS = ", GL_STENCIL_BITS},
        };
        for (const Limit& limit : limits)
        {
            // A failed query leaves the variable untouched, so a limit the driver does not know is
            // logged as 0 instead of as garbage.
            GLint value = 0;
            glGetIntegerv(limit.name, &value);
            NOX_LOG(1) << limit.label << value << std::endl;
        }

        glEnable(GL_SCISSOR_TEST);
        glEnable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        // Matches the NOX_BM_NORMAL that mBlendMode starts with. SetBlendMode skips a mode equal
        // to the stored one, so if the two differed, a first request for normal blending would
        // change nothing.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBlendEquation(GL_FUNC_ADD);
        // Only switches the feature on: the offset itself is zero until glPolygonOffset sets one.
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Seamless filtering across cube faces where the driver offers it.
        if (GLEW_VERSION_3_2 || GLEW_ARB_seamless_cube_map)
            glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_TEXTURE_CUBE_MAP);

        mStreamVertexBuffer =
            MakeBuffer(GL_ARRAY_BUFFER, kTextVertexCapacity * sizeof(TextVertex), nullptr, GL_STREAM_DRAW);
        mStreamIndexBuffer =
            MakeBuffer(GL_ELEMENT_ARRAY_BUFFER, kTextIndexCapacity * sizeof(u16), nullptr, GL_STREAM_DRAW);
        // Only the name is generated here; unlike the stream buffers, this one gets no storage
        // yet, so it must be filled before lines are drawn from it.
        GLuint lines = 0;
        glGenBuffers(1, &lines);
        mLineVertexBuffer = lines;
    }

    CreateFrameBuffers();

    // Its size is fixed, so it is made once here and not in CreateFrameBuffers, which runs again
    // at each window size change.
    mShadowFrameBuffer = new FrameBuffer(kShadowMapSize, kShadowMapSize, true, true, false);
    for (u8& channel : mShadowFrameBuffer->mClearColor)
        channel = 255;
    mShadowCamera = new Camera(0, 0, kShadowMapSize, kShadowMapSize, glm::vec3(5.0f, 0.0f, 0.0f), glm::vec3(0.0f),
                               glm::vec3(0.0f, 1.0f, 0.0f), 30.0f, 5.0f, 200.0f);

    if (GLReady())
    {
        const u32 white = 0xFFFFFFFFu;
        const ScreenVertex quad[4] = {
            {{1.0f, -1.0f, 1.0f}, white, {1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
            {{-1.0f, -1.0f, 1.0f}, white, {0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
            {{-1.0f, 1.0f, 1.0f}, white, {0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}},
            {{1.0f, 1.0f, 1.0f}, white, {1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}},
        };
        // Two triangles over the four corners. In this order both run counter-clockwise, which is
        // OpenGL's default front side, so the face culling enabled above keeps them when a shader
        // passes the positions through.
        const u16 quadIndices[6] = {0, 2, 1, 0, 3, 2};
        mQuadVertexBuffer = MakeBuffer(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
        mQuadIndexBuffer = MakeBuffer(GL_ELEMENT_ARRAY_BUFFER, sizeof(quadIndices), quadIndices, GL_STATIC_DRAW);

        // Spans just 0.01 of the clip range, from -1 to -0.99, in the lower left corner. If the
        // positions pass through unchanged, that is 0.01 / 2 * 1920 = 9.6 pixels across a viewport
        // 1920 wide.
        const ScreenVertex triangle[3] = {
            {{-0.99f, -1.0f, 1.0f}, white, {1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
            {{-1.0f, -1.0f, 1.0f}, white, {0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
            {{-1.0f, -0.99f, 1.0f}, white, {0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}},
        };
        const u16 triangleIndices[3] = {0, 1, 2};
        mTriangleVertexBuffer = MakeBuffer(GL_ARRAY_BUFFER, sizeof(triangle), triangle, GL_STATIC_DRAW);
        mTriangleIndexBuffer =
            MakeBuffer(GL_ELEMENT_ARRAY_BUFFER, sizeof(triangleIndices), triangleIndices, GL_STATIC_DRAW);
    }
    mBatchAllocator = new ObjectAllocator(sizeof(DrawBatch), 64);
}

GraphicsManager::~GraphicsManager()
{
    // First of all, so that a size change during the teardown cannot make new frame buffers.
    Window::SetSizeListener(nullptr);
    NOX_LOG(1) << "GraphicsManager::~GraphicsManager | Deleting Factories" << std::endl;
    NOX_LOG(1) << "GraphicsManager::~GraphicsManager | Deleting DrawInstancesAndBatches" << std::endl;
    // Must come before DeleteResources, which deletes the allocator sized for the batches.
    ClearDrawBatches();
    NOX_LOG(1) << "GraphicsManager::~GraphicsManager | Deleting Buffers" << std::endl;
    DeleteResources();
    NOX_LOG(1) << "GraphicsManager::~GraphicsManager | Deleting GL Context" << std::endl;
    // Cleared only after DeleteResources, which needs the flag to delete the OpenGL buffers, and
    // before the context itself goes.
    SetGLReady(false);
    if (mHasContext && !plat::DestroyGLContext())
        plat::ShowMessageBox("ERROR", "Could not set Rendering Context back to NULL.", true);
    mHasContext = false;
    NOX_LOG(1) << "GraphicsManager::~GraphicsManager | Deleting Device Context" << std::endl;
}

void GraphicsManager::DeleteResources()
{
    if (GLReady())
    {
        // Without OpenGL these names were never generated and are still 0, so skipping them loses
        // nothing.
        for (u32* buffer : {&mStreamVertexBuffer, &mStreamIndexBuffer, &mLineVertexBuffer, &mQuadVertexBuffer,
                            &mQuadIndexBuffer, &mTriangleVertexBuffer, &mTriangleIndexBuffer})
            DeleteBuffer(*buffer);
    }
    delete mShadowFrameBuffer;
    mShadowFrameBuffer = nullptr;
    delete mShadowCamera;
    mShadowCamera = nullptr;
    delete mSceneCopy;
    mSceneCopy = nullptr;
    delete mGBuffer;
    mGBuffer = nullptr;
    delete mBatchAllocator;
    mBatchAllocator = nullptr;
}

bool GraphicsManager::HasGL() const
{
    return GLReady();
}

RenderStatistics& GraphicsManager::Stats()
{
    // A function-local static, so the counters are shared by whoever calls this and outlive the
    // manager.
    static RenderStatistics sStats;
    return sStats;
}

void GraphicsManager::Load()
{
    NOX_LOG(0) << "GraphicsManager::Load | Loading Required Resoruces" << std::endl;
    System* system = System::Instance();
    if (system->mMaterialManager)
        system->mMaterialManager->LoadResource("White.xml", true);
    // Gives UseShader near and far distances even before the first StartFrame; null when there is
    // no camera manager.
    mCamera = system->mCameraManager ? system->mCameraManager->GetActiveCamera() : nullptr;
    NOX_LOG(0) << "GraphicsManager::Load | Loading Settings" << std::endl;
    // Dereferenced at once, so the save manager must exist before Load is called.
    SaveManager& settings = *SaveManager::Instance();
    mMaxLights = static_cast<int>(
        ReadRendererSetting(settings, {"MaxLights", 5.0f, 0.0f, static_cast<float>(LightData::MAX_LIGHTS), true}));
    // On only for exactly 1; any other number is off.
    mAOActive = settings.GetValue("AOActive", 1) == 1;
    // The ambient-occlusion program takes at most 16 rings of 16 samples.
    mAOSamples = static_cast<int>(ReadRendererSetting(settings, {"AOSamples", 3.0f, 0.0f, 16.0f, true}));
    mAOSamples2 = static_cast<int>(ReadRendererSetting(settings, {"AOSamples2", 2.0f, 0.0f, 16.0f, true}));
    mAOStrength = ReadRendererSetting(settings, {"AOStrength", 0.33f, 0.0f, 10.0f, false});
    mAOSampleDistance = ReadRendererSetting(settings, {"AOSampleDistance", 8.0f, 0.0f, 1000.0f, false});
    mAOScale = ReadRendererSetting(settings, {"AOScale", 20.0f, 0.0f, 10000.0f, false});
}

void GraphicsManager::CreateFrameBuffers()
{
    // Both targets are replaced, so a pointer to the old ones dangles after this call; they have
    // to be fetched again from the manager.
    delete mSceneCopy;
    mSceneCopy = nullptr;
    delete mGBuffer;
    mGBuffer = nullptr;
    const Window* window = System::Instance()->mWindow;
    const int width = window ? window->mClientWidth : Window::kDefaultWidth;
    const int height = window ? window->mClientHeight : Window::kDefaultHeight;
    mSceneCopy = new FrameBuffer(width, height, false, false, false);
    mGBuffer = new GBuffer(width, height);
}

void GraphicsManager::StartFrame(Camera* camera)
{
    // Stored even when null. The matrices then keep their last values, and UseShader leaves out
    // the near and far distances.
    mCamera = camera;
    if (!camera)
        return;
    if (GLReady())
    {
        glClearColor(camera->mClearColor.r, camera->mClearColor.g, camera->mClearColor.b, camera->mClearColor.a);
        // Clearing ignores the viewport but obeys the scissor box, because CreateResources turned
        // that test on.
        glClear(camera->mClearMask);
        camera->ApplyViewport();
    }
    mViewMatrix = camera->GetViewMatrix();
    mInvViewMatrix = RigidInverse(mViewMatrix);
    mProjMatrix = camera->mPerspective ? camera->mPerspectiveMatrix : camera->mOrthographicMatrix;
    mInvProjMatrix = RigidInverse(mProjMatrix);
    // Points are column vectors, so the view matrix on the right is applied first and the
    // projection second.
    mViewProjMatrix = mProjMatrix * mViewMatrix;
}

void GraphicsManager::EndFrame()
{
    // A frame finished after a quit request would be seen by no one: the window is about
    // to close, and presenting it would keep the quit waiting on its rendering.
    if (mHasContext && !plat::QuitRequested())
        plat::SwapWindowBuffers();
    CheckGLError();
}

void GraphicsManager::SetBlendMode(int mode)
{
    if (mode == mBlendMode)
        return;
    const int previous = mBlendMode;
    // Stored even without OpenGL, so GraphicsManager's record follows the requests in either case.
    mBlendMode = mode;
    if (!GLReady())
        return;
    switch (mode)
    {
    case NOX_BM_NORMAL:
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case NOX_BM_ADD:
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        break;
    case NOX_BM_SUB:
        // With the reversed equation the result is the destination times the source's alpha, minus
        // the source: a destination of 0.7 and a source of 0.2 with alpha 1 give 0.5.
        glBlendFunc(GL_ONE, GL_SRC_ALPHA);
        glBlendEquation(GL_FUNC_REVERSE_SUBTRACT);
        return;
    case NOX_BM_REPLACE:
        glBlendFunc(GL_ONE, GL_ZERO);
        break;
    default:
        return;
    }
    // Subtraction is the one mode that changes the equation as well as the factors, so going to
    // add, normal or replace has to put the sum back.
    if (previous == NOX_BM_SUB)
        glBlendEquation(GL_FUNC_ADD);
}

void GraphicsManager::UseShader(Shader* shader)
{
    // The per-frame values below are sent only on a switch. New matrices, lights or fog do not
    // reach a shader that stays current; calling UseShader(nullptr) in between forces them to be
    // sent again.
    if (shader == mCurrentShader)
        return;
    const bool gl = GLReady();
    if (mCurrentShader)
    {
        mCurrentShader->UnbindMesh();
        if (mCurrentShader->GetCurrentMaterial())
            mCurrentShader->SetMaterial(nullptr);
        if (gl && mCurrentShader->HasUniform(NOX_SU_ENVIRONMENTMAP))
        {
            // glBindTexture works on the active unit, so the environment unit is selected before
            // its cube map is taken off.
            glActiveTexture(GL_TEXTURE0 + NOX_SHADER_MAPTYPE_ENVIRONMENT);
            glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        }
        if (gl)
            glUseProgram(0);
        // Counted when a shader is left: going from none to A adds nothing, from A to B adds one,
        // and from B to none adds one more.
        ++Stats().mShaderSwitches;
    }
    if (shader)
    {
        // Comes before the setters below because OpenGL sets uniforms on the program in use.
        shader->Use();
        shader->SetLights(mLightData, mNumLights);
        shader->SetFogAndAmbient(mFogColor, mFogNear, mFogFar, mGlobalAmbient);
        shader->SetMatrix(NOX_SM_VIEW, mViewMatrix);
        shader->SetMatrix(NOX_SM_PROJ, mProjMatrix);
        shader->SetMatrix(NOX_SM_INVPROJ, mInvProjMatrix);
        shader->SetMatrix(NOX_SU_INVVIEWMTX, mInvViewMatrix);
        if (shader->HasUniform(NOX_SU_DEPTHMAP) && mGBuffer)
        {
            shader->BindTexture(mGBuffer->GetTarget(4), NOX_SHADER_MAPTYPE_DEPTH);
            shader->SetFloat(NOX_SU_MAPWIDTH, static_cast<float>(mGBuffer->GetWidth()));
            shader->SetFloat(NOX_SU_MAPHEIGHT, static_cast<float>(mGBuffer->GetHeight()));
        }
        if (mCamera)
        {
            shader->SetFloat(NOX_SU_NEAR, mCamera->mNear);
            shader->SetFloat(NOX_SU_FAR, mCamera->mFar);
        }
        // A shader must come into use with no mesh or material left on it, which the unbinding
        // above ensures when it is switched away from.
        NOX_ASSERT(shader->GetCurrentMesh() == 0);
        NOX_ASSERT(shader->GetCurrentMaterial() == 0);
    }
    // Assigned last, so up to this point the member still names the shader being left.
    mCurrentShader = shader;
}

void GraphicsManager::DrawFullScreenQuad()
{
    // The caller selects the shader with UseShader first; without one, or without OpenGL, nothing
    // is drawn.
    if (!mCurrentShader || !GLReady())
        return;
    mCurrentShader->BindScreenVertices(mQuadVertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mQuadIndexBuffer);
    // The null pointer is an offset of 0 into the index buffer bound above, whose six indices make
    // up the two triangles.
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    // The arrays go off with the buffers: an array left on without a buffer would make
    // the next draw read from client memory.
    mCurrentShader->UnbindMesh();
}

void GraphicsManager::DrawFullScreenTriangle()
{
    if (!mCurrentShader || !GLReady())
        return;
    mCurrentShader->BindScreenVertices(mTriangleVertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mTriangleIndexBuffer);
    glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, nullptr);
    mCurrentShader->UnbindMesh();
}

void GraphicsManager::ChangeState()
{
    NOX_LOG(1) << "GraphicsManager::ChangeState | Freeing Resources created for this state" << std::endl;
    // Takes the mesh and material off the current shader before the state's resources go, and
    // makes the next UseShader send all its values anew.
    UseShader(nullptr);
    ClearDrawBatches();
}
} // namespace nox
