// A bitmap font: a ".fnt" description in the fonts folder (the line-and-key=value text
// form: "info", "common", "page", "chars" and "char" lines) and one page image in the
// textures folder that holds every glyph.
//
// Glyphs are kept in a table of 256 records indexed by the character's byte value; the
// text drawing reads them with the page size and the line height. The font does not own
// its page texture: the texture manager does. Fonts are resources of the FontManager and
// are never reloaded.
#pragma once

#include "core/Resource.h"

#include "platform/Types.h"

#include <string>

namespace nox
{
class Texture;

struct Glyph
{
    u16 x;       // left edge in the page, pixels
    u16 y;       // top edge in the page, pixels
    s16 xoffset; // from the pen to the glyph's left edge
    s16 yoffset; // from the line's top to the glyph's top edge
    u16 width;
    u16 height;
    u16 xadvance; // pen movement after the glyph
    u16 id;       // the character code, stored into its own record
};

class Font : public Resource
{
public:
    static constexpr int kGlyphCount = 256;

    Font();

    // Reads "assets\fonts\" + name. A missing description leaves the constructor's values
    // and no texture, silently; a name outside the assets tree is refused with a level-1
    // message and treated as missing. With `keep` the page texture is requested as kept,
    // so that it lives as long as a kept font does.
    void Load(const std::string& name, bool keep = false);
    // Every line of a description's text ("\n" ends a line; a trailing "\r" is blank), then
    // the checks of a whole description: a page larger than an image may be is cut down,
    // and glyphs that reach outside the page are cut to it (one level-1 line each).
    void Parse(const std::string& text);
    // One line. Unknown tags and keys are ignored, numbers that cannot be read leave their
    // field unchanged, keys of a "char" line before its "id" fill glyph 0, and a "char"
    // line whose id is 256 or more is ignored from its id on (one level-1 message per
    // font). A page count other than 1 refuses the font (one level-1 line): the rest of the
    // description is ignored and text asked of it is drawn with the default font. Only the
    // first page image named is loaded (one level-1 line for the rest).
    void ParseLine(const std::string& line);

    // The font that draws in this one's place: "DefaultFont.fnt".
    static const char* const kDefaultFont;
    bool IsRefused() const { return mRefused; }

    // Makes a font that was loaded for one state a kept one: its page texture is requested
    // again as kept.
    void Keep();
    bool IsKept() const { return mKeepTexture; }

    Texture* GetTexture() const { return mTexture; }
    const std::string& GetTextureFileName() const { return mTextureFileName; }
    const Glyph& GetGlyph(unsigned char character) const { return mGlyphs[character]; }

    Texture* mTexture;
    std::string mTextureFileName;
    Glyph mGlyphs[kGlyphCount];
    u16 mScaleW;
    u16 mScaleH;
    u16 mSize;
    u16 mCount;
    u16 mLineHeight;

private:
    // Cuts the page and the glyphs to what a page may hold.
    void CheckSizes();

    bool mKeepTexture;
    bool mReportedWideGlyph;
    bool mRefused;
    // Page images named so far; only the first is loaded.
    int mPageFiles;
};
} // namespace nox
