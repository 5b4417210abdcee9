/*
 * Owns two built-in cameras and a map of named ones, and tracks which camera is active. The active
 * and saved pointers are aliases, so the destructor deletes through the owning members and only
 * nulls these two.
 */
#include "graphics/CameraManager.h"

#include "core/HashString.h"
#include "core/SaveManager.h"
#include "core/System.h"
#include "core/Window.h"
#include "graphics/Camera.h"

namespace nox
{
namespace
{
Camera* MakeDefaultCamera()
{
    // The configured mode size; the window has stored it in the settings by now.
    SaveManager* settings = SaveManager::Instance();
    const int width = settings->GetValue("Width", Window::kDefaultWidth);
    const int height = settings->GetValue("Height", Window::kDefaultHeight);
    return new Camera(0, 0, width, height, glm::vec3(0.0f, 0.0f, 150.0f), glm::vec3(0.0f, 0.0f, 149.0f),
                      glm::vec3(0.0f, 1.0f, 0.0f), 75.0f, 0.1f, 1400.0f);
}
} // namespace

CameraManager::CameraManager()
    : mMainCamera(MakeDefaultCamera()), mCinematicCamera(MakeDefaultCamera()), mActiveCamera(mMainCamera),
      mSavedCamera(nullptr)
{
}

CameraManager::~CameraManager()
{
    for (auto& named : mNamedCameras)
        delete named.second;
    mNamedCameras.clear();
    delete mMainCamera;
    delete mCinematicCamera;
    mActiveCamera = nullptr;
    mSavedCamera = nullptr;
}

void CameraManager::SetCinematicCamera(bool on)
{
    if (on)
    {
        // Switching on twice, or while a tool's camera is active, changes nothing.
        if (mActiveCamera != mMainCamera)
            return;
        mSavedCamera = mMainCamera;
        mActiveCamera = mCinematicCamera;
        return;
    }
    if (mSavedCamera && mSavedCamera != mMainCamera)
        return;
    mSavedCamera = nullptr;
    // Any other active camera stays in place; only the remembered one has been cleared.
    if (mActiveCamera == mCinematicCamera)
        mActiveCamera = mMainCamera;
}

void CameraManager::AddCamera(const std::string& name, const Camera& camera)
{
    // The name itself is not stored, so two names with equal hashes share one camera.
    const u32 key = HashString(name);
    auto it = mNamedCameras.find(key);
    // Assigning into the existing object keeps pointers handed out by GetCamera valid; a new
    // allocation would leave them dangling.
    if (it != mNamedCameras.end())
        *it->second = camera;
    else
        mNamedCameras.emplace(key, new Camera(camera));
}

Camera* CameraManager::GetCamera(const std::string& name) const
{
    auto it = mNamedCameras.find(HashString(name));
    return it == mNamedCameras.end() ? nullptr : it->second;
}

void CameraManager::SetActiveCamera(Camera* camera)
{
    if (camera)
        mActiveCamera = camera;
}
} // namespace nox
