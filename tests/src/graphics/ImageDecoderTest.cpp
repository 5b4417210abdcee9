// Images as the game reads them: the type told by the first bytes, the header checked
// before any decoding, and the hostile files (too large, cut short, another type behind a
// PNG's name, the files that broke the old decoder) refused with their reason. A texture
// whose file is refused is the white texture, with one line.
#include "graphics/ImageDecoder.h"

#include "core/FileLimits.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"
#include "support/AssetTree.h"
#include "support/ResourceWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using ImageTest = test::ResourceWorld;

std::string Hostile(const std::string& name)
{
    return test::AssetTree::Hostile("ImageFile", name);
}
} // namespace

TEST(ImageDecoderTest, TheTypeIsToldByTheFirstBytes)
{
    struct Case
    {
        std::string bytes;
        nox::ImageType type;
    };
    const Case cases[] = {
        {std::string("\x89PNG\r\n\x1a\n", 8), nox::ImageType::Png},
        {"\xFF\xD8\xFF\xE0", nox::ImageType::Jpeg},
        {"GIF89a", nox::ImageType::Gif},
        {"GIF87a", nox::ImageType::Gif},
        {"BM", nox::ImageType::Bmp},
        {std::string("II*\0", 4), nox::ImageType::Tiff},
        {"DDS ", nox::ImageType::Dds},
        {"P6\n", nox::ImageType::Pnm},
        {"icns", nox::ImageType::Icns},
        {"8BPS", nox::ImageType::Psd},
        // Cut short, or nothing known.
        {std::string("\x89PNG\r\n\x1a", 7), nox::ImageType::Unknown},
        {"P8", nox::ImageType::Unknown},
        {"", nox::ImageType::Unknown},
        {"<Material/>", nox::ImageType::Unknown},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(c.type, nox::RecogniseImageType(c.bytes));
    }
}

TEST(ImageDecoderTest, HostileImagesAreRefusedWithTheirReasonAndKeepNothing)
{
    struct Case
    {
        const char* file;
        const char* reason;
    };
    const Case cases[] = {
        {"Wraps32Bits65536x16385.png", "65536 x 16385 pixels, outside 1 x 1 to 8192 x 8192"},
        {"TallPastTheBound.png", "1 x 8193 pixels, outside 1 x 1 to 8192 x 8192"},
        {"ZeroWidth.png", "0 x 4 pixels, outside 1 x 1 to 8192 x 8192"},
        {"ShortHeader.png", "the PNG header is cut short (20 bytes)"},
        {"NoIhdr.png", "the PNG does not start with its IHDR header"},
        {"ShortData.png", "broken PNG: "},
        {"BadCrc.png", "broken PNG: "},
        {"DoubleFree.ppm", "a PNM file; the game reads PNG images only"},
        {"Short.icns", "a ICNS file; the game reads PNG images only"},
        {"Short.pnm", "a PNM file; the game reads PNG images only"},
        {"Gif4GiB.gif", "a GIF file; the game reads PNG images only"},
        {"GifBehindAPngName.png", "a GIF file; the game reads PNG images only"},
        {"Bitmap.bmp", "a BMP file; the game reads PNG images only"},
        {"Empty.png", "not an image file the game reads (PNG only)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        nox::DecodedImage image;
        std::string reason;
        EXPECT_FALSE(nox::DecodeImage(Hostile(c.file), image, reason));
        EXPECT_EQ(0u, reason.find(c.reason)) << reason;
        EXPECT_TRUE(image.pixels.empty());
        EXPECT_EQ(0u, image.width);
    }
}

TEST(ImageDecoderTest, GoodImagesOfEveryKindDecodeToRGBABottomRowFirst)
{
    struct Case
    {
        const char* file;
        u32 width;
        u32 height;
    };
    const Case cases[] = {
        {"Grey16.png", 3, 2},     {"Palette.png", 2, 2}, {"GreyAlpha.png", 2, 2},         {"Rgb.png", 4, 3},
        {"Interlaced.png", 9, 9}, {"Gamma.png", 2, 2},   {"WideAtTheBound.png", 8192, 1}, {"White.png", 8, 8}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        nox::DecodedImage image;
        std::string reason;
        ASSERT_TRUE(nox::DecodeImage(Hostile(c.file), image, reason)) << reason;
        EXPECT_EQ(c.width, image.width);
        EXPECT_EQ(c.height, image.height);
        EXPECT_EQ(static_cast<std::size_t>(c.width) * c.height * 4, image.pixels.size());
    }
    // The palette image's rows are red, green (top) and green, red (bottom), and its one
    // translucent entry is the red: the bottom row comes first.
    nox::DecodedImage palette;
    std::string reason;
    ASSERT_TRUE(nox::DecodeImage(Hostile("Palette.png"), palette, reason));
    const std::vector<u8> bottom = {0, 255, 0, 255, 255, 0, 0, 128};
    EXPECT_EQ(bottom, std::vector<u8>(palette.pixels.begin(), palette.pixels.begin() + 8));
}

TEST_F(ImageTest, AHostileFileInPlaceOfATextureIsTheWhiteTextureWithOneLine)
{
    test::AssetTree tree;
    tree.WriteHostile("textures/HexPillars_Color.png", "ImageFile", "Wraps32Bits65536x16385.png");
    tree.WriteHostile("textures/Sky.png2", "ImageFile", "ShortData.png");
    const nox::Texture* pillars = Textures().LoadResource("HexPillars_Color.png", false);
    EXPECT_TRUE(pillars->IsInitialized());
    EXPECT_TRUE(pillars->IsFallback());
    EXPECT_EQ(1, pillars->GetWidth());
    EXPECT_EQ(1u, test::Count(test::LogFile(), "devIL Unable to load image HexPillars_Color.png. Texture is invalid! "
                                               "(65536 x 16385 pixels, outside 1 x 1 to 8192 x 8192; drawn white)\n"));
    const nox::Texture* sky = Textures().LoadCubeMap("Sky.png", false);
    EXPECT_TRUE(sky->IsInitialized());
    EXPECT_TRUE(sky->IsFallback());
    EXPECT_TRUE(sky->IsCubeMap());
    EXPECT_EQ(1u, test::Count(test::LogFile(), "devIL Unable to load image Sky.png2. Texture is invalid! (broken PNG"));
    // Each failure is one message box in the game, at load, never one per bind.
    EXPECT_EQ(test::Boxes(2), test::Caught().errorBoxes.size());
    pillars->AssertInitialized();
    sky->AssertInitialized();
    EXPECT_TRUE(test::Caught().asserts.empty());

    // A name out of the folder is never opened.
    const nox::Texture* outside = Textures().LoadResource("../../../../../../../../../../dev/zero", false);
    EXPECT_TRUE(outside->IsFallback());
    EXPECT_EQ(1u, test::Count(test::LogFile(), "Texture::Load | Refusing file name outside the assets folder: "
                                               "../../../../../../../../../../dev/zero\n"));
}
