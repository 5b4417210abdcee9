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

inline void DeleteGraphicsManagers()
{
    nox::System* system = nox::System::Instance();
    delete system->mMaterialManager;
    system->mMaterialManager = nullptr;
    delete system->mMeshManager;
    system->mMeshManager = nullptr;
    delete system->mShaderManager;
    system->mShaderManager = nullptr;
    delete system->mFontManager;
    system->mFontManager = nullptr;
    delete system->mTextureManager;
    system->mTextureManager = nullptr;
    delete system->mGraphicsManager;
    system->mGraphicsManager = nullptr;
    delete system->mCameraManager;
    system->mCameraManager = nullptr;
}
} // namespace test
