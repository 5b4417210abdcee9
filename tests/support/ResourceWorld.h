// The texture, font and material managers on the scripted platform, reading the game's own
// assets (the tests run from the source tree). Without a context textures are decoded and
// checked but not uploaded, so materials and fonts load as in the game.
#pragma once

#include "core/System.h"
#include "graphics/FontManager.h"
#include "graphics/MaterialManager.h"
#include "graphics/TextureManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace test
{
class ResourceWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Caught().Clear();
        nox::System* system = nox::System::Instance();
        system->mTextureManager = new nox::TextureManager();
        system->mFontManager = new nox::FontManager();
        system->mMaterialManager = new nox::MaterialManager();
    }

    void TearDown() override
    {
        nox::System* system = nox::System::Instance();
        delete system->mMaterialManager;
        delete system->mFontManager;
        delete system->mTextureManager;
        nox::System::DeleteInstance();
        nox::NOXDeleteSingletons();
    }

    static nox::TextureManager& Textures() { return *nox::System::Instance()->mTextureManager; }
    static nox::FontManager& Fonts() { return *nox::System::Instance()->mFontManager; }
    static nox::MaterialManager& Materials() { return *nox::System::Instance()->mMaterialManager; }
};
} // namespace test
