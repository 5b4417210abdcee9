// The renderer with the camera manager and its resource managers, made in System::Init's
// order and deleted in System::Shutdown's. The window must exist first (the renderer makes
// its context on it) and go after.
#pragma once

#include "core/SaveManager.h"
#include "core/System.h"
#include "core/Window.h"
#include "graphics/CameraManager.h"
#include "graphics/FontManager.h"
#include "graphics/GraphicsManager.h"
#include "graphics/MaterialManager.h"
#include "graphics/MeshManager.h"
#include "graphics/ShaderManager.h"
#include "graphics/TextureManager.h"

#include <string>

namespace test
{
inline void MakeGraphicsManagers()
{
    nox::System* system = nox::System::Instance();
    system->mCameraManager = new nox::CameraManager();
    system->mGraphicsManager = new nox::GraphicsManager();
    system->mTextureManager = new nox::TextureManager();
    system->mFontManager = new nox::FontManager();
    system->mShaderManager = new nox::ShaderManager();
    system->mMeshManager = new nox::MeshManager();
    system->mMaterialManager = new nox::MaterialManager();
}

template <class T> void DeleteManager(T*& manager)
{
    delete manager;
    manager = nullptr;
}

inline void DeleteGraphicsManagers()
{
    nox::System* system = nox::System::Instance();
    DeleteManager(system->mMaterialManager);
    DeleteManager(system->mMeshManager);
    DeleteManager(system->mShaderManager);
    DeleteManager(system->mFontManager);
    DeleteManager(system->mTextureManager);
    DeleteManager(system->mGraphicsManager);
    DeleteManager(system->mCameraManager);
}
// A window of the given size (not full screen, from the settings) with the camera manager
// and the renderer on it, as the renderer's own tests use them; the resource managers are
// left to the caller.
inline nox::GraphicsManager& OpenWindowedRenderer(int width = 800, int height = 600)
{
    auto& settings = nox::SaveManager::Instance()->mSettings;
    settings["Width"] = std::to_string(width);
    settings["Height"] = std::to_string(height);
    settings["FullScreen"] = "0";
    nox::System* system = nox::System::Instance();
    system->mWindow = new nox::Window();
    system->mCameraManager = new nox::CameraManager();
    system->mGraphicsManager = new nox::GraphicsManager();
    return *system->mGraphicsManager;
}

// Deletes what OpenWindowedRenderer made, the renderer first and the window last.
inline void CloseWindowedRenderer()
{
    nox::System* system = nox::System::Instance();
    DeleteManager(system->mGraphicsManager);
    DeleteManager(system->mCameraManager);
    DeleteManager(system->mWindow);
}
} // namespace test
