/*
 * Loads each character from 32 to 126 with FreeType, copies its coverage into the alpha of a
 * square page, and records where it went. Glyphs are placed left to right on shelves, and a full
 * shelf opens a new one below its tallest glyph. The text description is written last from the
 * recorded glyphs, so a failed build leaves no new description, though the page may already be
 * partly drawn.
 */
#include "BitmapFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <sstream>

namespace fontgen
{
namespace
{
constexpr int kFirstChar = 32;
constexpr int kLastChar = 126;
// Empty pixels between glyphs, so that filtering at a glyph's edge never reads its
// neighbour.
constexpr int kSpacing = 2;

struct Glyph
{
    int id;
    int x, y, width, height;
    int xoffset, yoffset, xadvance;
};

class FreeTypeFace
{
public:
    ~FreeTypeFace()
    {
        // The face goes before the library: ending the library frees its faces, and a later call
        // on the face would touch freed memory.
        if (mFace)
            FT_Done_Face(mFace);
        if (mLibrary)
            FT_Done_FreeType(mLibrary);
    }
    bool Open(const std::string& file, int pixelSize)
    {
        return FT_Init_FreeType(&mLibrary) == 0 && FT_New_Face(mLibrary, file.c_str(), 0, &mFace) == 0 &&
               FT_Set_Pixel_Sizes(mFace, 0, static_cast<FT_UInt>(pixelSize)) == 0;
    }
    FT_Face Get() const { return mFace; }

private:
    FT_Library mLibrary = nullptr;
    FT_Face mFace = nullptr;
};
} // namespace

bool BuildBitmapFont(const FontRequest& request, BitmapFont& out, std::string& error)
{
    FreeTypeFace font;
    if (!font.Open(request.fontFile, request.pixelSize))
    {
        error = "cannot read " + request.fontFile;
        return false;
    }
    FT_Face face = font.Get();
    // FreeType metrics are in 1/64 pixel. Adding 63 before the shift rounds up, so 961 (just over
    // 15 pixels) gives 16 and no row is cut.
    const int base = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    const int lineHeight = static_cast<int>((face->size->metrics.height + 63) >> 6);

    out.page = toolsupport::RgbaImage(request.pageSize, request.pageSize);
    // White everywhere, so that filtering never darkens an edge; coverage is in alpha.
    out.page.Fill(255, 255, 255, 0);

    std::vector<Glyph> glyphs;
    int penX = kSpacing;
    int penY = kSpacing;
    int shelfHeight = 0;
    for (int code = kFirstChar; code <= kLastChar; ++code)
    {
        if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER) != 0)
        {
            error = "no glyph for character " + std::to_string(code);
            return false;
        }
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        Glyph glyph = {};
        glyph.id = code;
        glyph.width = static_cast<int>(bitmap.width);
        glyph.height = static_cast<int>(bitmap.rows);
        glyph.xoffset = slot->bitmap_left;
        // Distance from the top of the line down to the glyph's first row: with a base of 16 and a
        // top 12 above the baseline, 4.
        glyph.yoffset = base - slot->bitmap_top;
        // Adding 32 rounds to the nearest pixel: an advance of 600 (9.375 pixels) gives 9.
        glyph.xadvance = static_cast<int>((slot->advance.x + 32) >> 6);
        // On a page of 256, a glyph 15 wide at 240 needs 257 with its spacing, so it starts the
        // next shelf.
        if (penX + glyph.width + kSpacing > request.pageSize)
        {
            penX = kSpacing;
            penY += shelfHeight + kSpacing;
            shelfHeight = 0;
        }
        if (penY + glyph.height + kSpacing > request.pageSize)
        {
            error = "the glyphs do not fit a page of " + std::to_string(request.pageSize);
            return false;
        }
        // A glyph without pixels, such as the space, takes no room on the page but keeps its
        // advance.
        glyph.x = glyph.width > 0 ? penX : 0;
        glyph.y = glyph.height > 0 ? penY : 0;
        for (int row = 0; row < glyph.height; ++row)
        {
            // Rows are `pitch` bytes apart, which may be more than the width.
            const unsigned char* source = bitmap.buffer + row * bitmap.pitch;
            for (int column = 0; column < glyph.width; ++column)
                out.page.At(glyph.x + column, glyph.y + row)[3] = source[column];
        }
        if (glyph.width > 0)
        {
            penX += glyph.width + kSpacing;
            shelfHeight = glyph.height > shelfHeight ? glyph.height : shelfHeight;
        }
        glyphs.push_back(glyph);
    }

    std::ostringstream text;
    text << "info face=\"" << request.faceName << "\" size=" << request.pixelSize
         << " bold=0 italic=0 charset=\"\" unicode=0 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=" << kSpacing
         << "," << kSpacing << "\n";
    text << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << request.pageSize
         << " scaleH=" << request.pageSize << " pages=1 packed=0\n";
    text << "page id=0 file=\"" << request.page << "\"\n";
    text << "chars count=" << glyphs.size() << "\n";
    for (const Glyph& g : glyphs)
    {
        text << "char id=" << g.id << " x=" << g.x << " y=" << g.y << " width=" << g.width << " height=" << g.height
             << " xoffset=" << g.xoffset << " yoffset=" << g.yoffset << " xadvance=" << g.xadvance
             << " page=0 chnl=15\n";
    }
    out.description = text.str();
    return true;
}
} // namespace fontgen
