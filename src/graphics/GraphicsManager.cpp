#include "graphics/GraphicsManager.h"

#include "core/Logger.h"
#include "core/SaveManager.h"
#include "core/System.h"
#include "core/Window.h"
#include "graphics/Camera.h"
#include "graphics/CameraManager.h"

#include "platform/Dialog.h"
#include "platform/Events.h"
#include "platform/WindowSystem.h"

#include <GL/glew.h>

#include <string>

namespace nox
{
GraphicsManager::GraphicsManager()
    : mCamera(nullptr), mMaxLights(5), mAOActive(true), mAOSamples(3), mAOSamples2(2), mAOStrength(0.33f),
      mAOSampleDistance(8.0f), mAOScale(20.0f), mFogColor(ColorFromRGBA(0x000000FFu)),
      mGlobalAmbient(ColorFromRGBA(0x202020FFu)), mHasContext(false), mHasGL(false)
{
    std::string error;
    const plat::GLContextResult result = plat::CreateGLContext(&error);
    if (result != plat::GLContextResult::Ready && result != plat::GLContextResult::Recorded)
    {
        const std::string text = "Could not create new Rendering Context. " + error;
        plat::ShowMessageBox("ERROR", text.c_str(), true);
        // The game cannot draw: it quits at its next step and shuts down in order.
        plat::PostQuit();
        return;
    }
    mHasContext = true;

    Window* window = System::Instance()->mWindow;
    if (window)
        window->UpdateClientSize();

    // The platform loads the entry points when it makes the context; a context that
    // comes without them (the scripted platform) is never called.
    mHasGL = result == plat::GLContextResult::Ready && GLEW_VERSION_2_0 != 0;
    if (!mHasGL)
    {
        NOX_LOG(0) << "GraphicsManager::GraphicsManager | No OpenGL entry points; frames are not drawn" << std::endl;
        return;
    }
    LogLimits();
}

GraphicsManager::~GraphicsManager()
{
    NOX_LOG(1) << "GraphicsManager::~GraphicsManager | Deleting GL Context" << std::endl;
    if (mHasContext)
        plat::DestroyGLContext();
    mHasContext = false;
    mHasGL = false;
}

void GraphicsManager::LogLimits()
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
        GLint value = 0;
        glGetIntegerv(limit.name, &value);
        NOX_LOG(0) << limit.label << value << std::endl;
    }
    glEnable(GL_SCISSOR_TEST);
}

void GraphicsManager::Load()
{
    NOX_LOG(0) << "GraphicsManager::Load | Loading Required Resoruces" << std::endl;
    CameraManager* cameras = System::Instance()->mCameraManager;
    mCamera = cameras ? cameras->GetActiveCamera() : nullptr;
    NOX_LOG(0) << "GraphicsManager::Load | Loading Settings" << std::endl;
    SaveManager* settings = SaveManager::Instance();
    mMaxLights = settings->GetValue("MaxLights", 5);
    mAOActive = settings->GetValue("AOActive", 1) == 1;
    mAOSamples = settings->GetValue("AOSamples", 3);
    mAOSamples2 = settings->GetValue("AOSamples2", 2);
    mAOStrength = settings->GetValue("AOStrength", 0.33f);
    mAOSampleDistance = settings->GetValue("AOSampleDistance", 8.0f);
    mAOScale = settings->GetValue("AOScale", 20.0f);
}

void GraphicsManager::StartFrame(Camera* camera)
{
    mCamera = camera;
    if (!mHasGL || !camera)
        return;
    glClearColor(camera->mClearColor.r, camera->mClearColor.g, camera->mClearColor.b, camera->mClearColor.a);
    glClear(camera->mClearMask);
    glViewport(camera->mX, camera->mY, camera->mWidth, camera->mHeight);
    glScissor(camera->mX, camera->mY, camera->mWidth, camera->mHeight);
}

void GraphicsManager::EndFrame()
{
    if (mHasContext)
        plat::SwapWindowBuffers();
}

void GraphicsManager::ChangeState()
{
    NOX_LOG(1) << "GraphicsManager::ChangeState | Freeing Resources created for this state" << std::endl;
}

void GraphicsManager::DrawLoadingScreen()
{
    if (mHasGL)
    {
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (mHasContext)
        plat::SwapWindowBuffers();
}
} // namespace nox
