// Bitmap-font descriptions through the font loader: any text is read without harm; a font
// that is not refused keeps its page within the image bound and every glyph within its
// page.
#include "FuzzSupport.h"

#include "core/FileLimits.h"
#include "core/System.h"
#include "graphics/Font.h"
#include "graphics/TextureManager.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartScratch();
    fuzz::LinkProjectAssets("fonts");
    fuzz::LinkProjectAssets("textures");
    nox::System::Instance()->mTextureManager = new nox::TextureManager();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::ofstream("assets/fonts/Fuzz.fnt", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    {
        nox::Font font;
        font.Load("Fuzz.fnt");
        if (!font.IsRefused())
        {
            fuzz::ExpectBound(font.mScaleW <= nox::limits::kMaxImageSide && font.mScaleH <= nox::limits::kMaxImageSide,
                              "a page no larger than an image");
            for (int c = 0; c < nox::Font::kGlyphCount; ++c)
            {
                const nox::Glyph& glyph = font.GetGlyph(static_cast<unsigned char>(c));
                fuzz::ExpectBound(glyph.x + glyph.width <= font.mScaleW && glyph.y + glyph.height <= font.mScaleH,
                                  "every glyph within its page");
            }
        }
        if (font.GetTexture())
            fuzz::ExpectBound(font.GetTexture()->IsInitialized(), "a page texture is ready, if only white");
    }
    // The page textures belong to this input.
    nox::System::Instance()->mTextureManager->ChangeState();
    return 0;
}
