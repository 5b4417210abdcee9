/*
 * Paints a bordered panel, then blends each line of text over it in white, centred by its measured
 * width. Text that does not fit is clipped while drawing and only remembered as a failure, so both
 * outcomes pass through the same release of the FreeType handles before the result is returned.
 */
#include "TextPlate.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace fontgen
{
namespace
{
constexpr int kBorder = 3;
constexpr std::uint8_t kPanel[4] = {24, 30, 58, 190};
constexpr std::uint8_t kEdge[4] = {150, 170, 230, 255};

// Coverage `alpha` of white laid over the pixel.
void Blend(std::uint8_t* pixel, int alpha)
{
    // A panel red of 24 under coverage 128 becomes (24 * 127 + 255 * 128) / 255 = 139.
    for (int c = 0; c < 3; ++c)
        pixel[c] = static_cast<std::uint8_t>((pixel[c] * (255 - alpha) + 255 * alpha) / 255);
    // Taking the larger alpha keeps the panel's 190 under faint glyph edges, while full coverage
    // makes the pixel opaque.
    pixel[3] = static_cast<std::uint8_t>(std::max<int>(pixel[3], alpha));
}
} // namespace

bool BuildTextPlate(const PlateRequest& request, toolsupport::RgbaImage& out, std::string& error)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, request.fontFile.c_str(), 0, &face) != 0 ||
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(request.pixelSize)) != 0)
    {
        // Ending the library also frees a face it has opened, as when only setting the size
        // failed.
        if (library)
            FT_Done_FreeType(library);
        error = "cannot read " + request.fontFile;
        return false;
    }

    out = toolsupport::RgbaImage(request.width, request.height);
    for (int y = 0; y < out.height; ++y)
    {
        for (int x = 0; x < out.width; ++x)
        {
            const bool edge = x < kBorder || y < kBorder || x >= out.width - kBorder || y >= out.height - kBorder;
            std::copy(edge ? kEdge : kPanel, (edge ? kEdge : kPanel) + 4, out.At(x, y));
        }
    }

    const int ascender = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    const int lineHeight = static_cast<int>((face->size->metrics.height + 63) >> 6);
    const int count = static_cast<int>(request.lines.size());
    // Two lines of 40 on a plate 128 high start at (128 - 80) / 2 = 24. A block taller than the
    // plate gives a top below the border and fails the fit.
    int top = (out.height - lineHeight * count) / 2;
    bool fits = top >= kBorder;
    for (const std::string& line : request.lines)
    {
        int width = 0;
        // The width is measured first because centring needs it before the first glyph is drawn.
        // Advances are rounded here as in the drawing loop, so both agree on where the line ends.
        for (char ch : line)
            if (FT_Load_Char(face, static_cast<FT_ULong>(static_cast<unsigned char>(ch)), FT_LOAD_DEFAULT) == 0)
                width += static_cast<int>((face->glyph->advance.x + 32) >> 6);
        int penX = (out.width - width) / 2;
        fits = fits && penX >= kBorder;
        const int baseline = top + ascender;
        for (char ch : line)
        {
            // The cast to unsigned char keeps a byte above 127 from turning into a huge character
            // code through sign extension.
            if (FT_Load_Char(face, static_cast<FT_ULong>(static_cast<unsigned char>(ch)), FT_LOAD_RENDER) != 0)
                continue;
            const FT_GlyphSlot slot = face->glyph;
            for (int row = 0; row < static_cast<int>(slot->bitmap.rows); ++row)
            {
                for (int column = 0; column < static_cast<int>(slot->bitmap.width); ++column)
                {
                    const int x = penX + slot->bitmap_left + column;
                    const int y = baseline - slot->bitmap_top + row;
                    // This keeps the frame intact and also keeps writes inside the image when the
                    // text is too large.
                    if (x >= kBorder && y >= kBorder && x < out.width - kBorder && y < out.height - kBorder)
                        Blend(out.At(x, y), slot->bitmap.buffer[row * slot->bitmap.pitch + column]);
                }
            }
            penX += static_cast<int>((slot->advance.x + 32) >> 6);
        }
        top += lineHeight;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (!fits)
    {
        error = "the text does not fit a plate of " + std::to_string(request.width) + " x " +
                std::to_string(request.height);
        return false;
    }
    return true;
}
} // namespace fontgen
