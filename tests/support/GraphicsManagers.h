// The renderer with the camera manager and its resource managers, made in System::Init's
// order and deleted in System::Shutdown's. The window must exist first (the renderer makes
// its context on it) and go after.
#pragma once

#include "core/System.h"
#include "graphics/CameraManager.h"
#include "graphics/FontManager.h"
#include "graphics/GraphicsManager.h"
#include "graphics/MaterialManager.h"
#include "graphics/MeshManager.h"
#include "graphics/ShaderManager.h"
#include "graphics/TextureManager.h"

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
} // namespace test
