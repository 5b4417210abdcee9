/*
 * Reads a text font description into a table of glyph rectangles and page metrics, and asks the
 * texture manager for the page image. Load fetches the text, Parse splits it into lines, ParseLine
 * picks fields by the first word of each line, and CheckSizes finally trims the glyphs to the
 * page. An unsupported page count sets mRefused, which makes ParseLine ignore the remaining lines
 * and skips the trimming. The keep flag has to be stored before parsing, because the page line
 * uses it to choose how the texture is requested.
 */
#include "graphics/Font.h"

#include "core/AssetFile.h"
#include "core/FileLimits.h"
#include "core/Logger.h"
#include "core/PathManager.h"
#include "core/System.h"
#include "graphics/TextureManager.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>

namespace nox
{
namespace
{
// Whitespace-separated words of a line; "\r" counts as blank, so CRLF files read alike.
class Words
{
public:
    // Only a reference is held, so the line must outlive this object.
    explicit Words(const std::string& line) : mLine(line), mAt(0) {}
    bool Next(std::string& word)
    {
        const char* blanks = " \t\r\n\v\f";
        const size_t start = mLine.find_first_not_of(blanks, mAt);
        if (start == std::string::npos)
            return false;
        size_t end = mLine.find_first_of(blanks, start);
        if (end == std::string::npos)
            end = mLine.size();
        word = mLine.substr(start, end - start);
        // Left on the blank after the word; the next call skips it, and at the end of the line
        // that search finds nothing.
        mAt = end;
        return true;
    }

private:
    const std::string& mLine;
    size_t mAt;
};

// Reads a whole decimal number of type T; false (value untouched) for anything else.
template <typename T> bool ReadNumber(const std::string& text, T& value)
{
    if (text.empty())
        return false;
    // strtol sets errno only on failure, so an old error would otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    // The whole text must be consumed: "12px" is refused, not read as 12.
    if (errno != 0 || end == text.c_str() || *end != '\0')
        return false;
    // Checked before the cast, so that -1 for a u16 is refused and not stored as 65535.
    if (number < static_cast<long>(std::numeric_limits<T>::min()) ||
        number > static_cast<long>(std::numeric_limits<T>::max()))
        return false;
    value = static_cast<T>(number);
    return true;
}
} // namespace

const char* const Font::kDefaultFont = "DefaultFont.fnt";

// A font without a common line keeps the 12 x 12 page, and CheckSizes trims its glyphs to that.
Font::Font()
    : mTexture(nullptr), mGlyphs(), mScaleW(12), mScaleH(12), mSize(0), mCount(0), mLineHeight(12), mKeepTexture(false),
      mReportedWideGlyph(false), mRefused(false), mPageFiles(0)
{
}

void Font::Load(const std::string& name, bool keep)
{
    // Stored before parsing because the log messages name the font by it.
    mResourceName = name;
    mKeepTexture = keep;
    std::string text;
    if (ReadAssetFile(NOX_PATH_FONTS, name, text, "Font::Load"))
        Parse(text);
}

void Font::Keep()
{
    mKeepTexture = true;
    TextureManager* textures = System::Instance()->mTextureManager;
    // Before a page line has been read there is no file name, so nothing is requested; the flag
    // set above still applies to a later parse.
    if (textures && !mTextureFileName.empty())
        mTexture = textures->LoadResource(mTextureFileName, true);
}

void Font::Parse(const std::string& text)
{
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        // The last line may lack a newline; it then runs to the end of the text.
        if (end == std::string::npos)
            end = text.size();
        ParseLine(text.substr(start, end - start));
        start = end + 1;
    }
    if (!mRefused)
        CheckSizes();
}

void Font::CheckSizes()
{
    const u16 largest = static_cast<u16>(limits::kMaxImageSide);
    // The page is limited before the glyphs, since they are cut against its final size.
    if (mScaleW > largest || mScaleH > largest)
    {
        NOX_LOG(1) << "Font::Parse | The page of " << mResourceName << " is " << mScaleW << " x " << mScaleH
                   << " pixels; cut to " << largest << " x " << largest << std::endl;
        mScaleW = std::min(mScaleW, largest);
        mScaleH = std::min(mScaleH, largest);
    }
    bool cut = false;
    for (Glyph& glyph : mGlyphs)
    {
        // Within the page: the text drawing takes its texture coordinates from these.
        const u16 x = std::min(glyph.x, mScaleW);
        const u16 y = std::min(glyph.y, mScaleH);
        // X is already at most mScaleW, so the subtraction cannot go negative. On a page 256 wide,
        // a glyph at 250 with width 20 is cut to 6, and one at 300 moves to 256 with width 0.
        const u16 width = std::min<u16>(glyph.width, static_cast<u16>(mScaleW - x));
        const u16 height = std::min<u16>(glyph.height, static_cast<u16>(mScaleH - y));
        // Compared before the fields are overwritten, and gathered over all glyphs so that the log
        // gets one message per font.
        cut = cut || x != glyph.x || y != glyph.y || width != glyph.width || height != glyph.height;
        glyph.x = x;
        glyph.y = y;
        glyph.width = width;
        glyph.height = height;
    }
    if (cut)
        NOX_LOG(1) << "Font::Parse | Glyphs of " << mResourceName << " reach outside its " << mScaleW << " x "
                   << mScaleH << " page; cut to it" << std::endl;
}

void Font::ParseLine(const std::string& line)
{
    Words words(line);
    std::string tag;
    if (mRefused || !words.Next(tag))
        return;
    // The id must come before the other fields on a char line, as they go to the glyph named so
    // far, which is glyph 0 until an id is read.
    u16 id = 0;
    std::string token;
    while (words.Next(token))
    {
        const size_t equals = token.find('=');
        // "scaleW=256" splits into scaleW and 256; a word without an equals sign serves as both
        // key and value.
        const std::string key = equals == std::string::npos ? token : token.substr(0, equals);
        const std::string value = equals == std::string::npos ? token : token.substr(equals + 1);
        if (tag == "info")
        {
            if (key == "size")
                ReadNumber(value, mSize);
        }
        else if (tag == "common")
        {
            if (key == "lineHeight")
                ReadNumber(value, mLineHeight);
            else if (key == "scaleW")
                ReadNumber(value, mScaleW);
            else if (key == "scaleH")
                ReadNumber(value, mScaleH);
            else if (key == "pages")
            {
                int pages = limits::kFontPages;
                // A count that cannot be read does not refuse the font; only a readable, different
                // one does.
                if (ReadNumber(value, pages) && pages != limits::kFontPages)
                {
                    // The text drawing has one page texture to take glyphs from.
                    NOX_LOG(1) << "Font::ParseLine | Refusing " << mResourceName << ": it has " << pages
                               << " pages, not " << limits::kFontPages << "; text in it is drawn with " << kDefaultFont
                               << std::endl;
                    mRefused = true;
                    return;
                }
            }
        }
        else if (tag == "page")
        {
            if (key == "file")
            {
                // Ignored page entries are counted too, so the message below appears only at the
                // first one too many.
                if (mPageFiles++ >= limits::kFontPages)
                {
                    if (mPageFiles == limits::kFontPages + 1)
                        NOX_LOG(1) << "Font::ParseLine | " << mResourceName << " names more than " << limits::kFontPages
                                   << " page image; the rest are ignored" << std::endl;
                    continue;
                }
                std::string file;
                for (char c : value)
                {
                    // Drops the quotes around the name: "page.png" in quotes becomes page.png.
                    if (c != '"')
                        file += c;
                }
                // Kept even when there is no texture manager yet, so that Keep can request the
                // image later.
                mTextureFileName = file;
                TextureManager* textures = System::Instance()->mTextureManager;
                if (textures)
                    mTexture = mKeepTexture ? textures->LoadResource(file, true) : textures->GetResource(file);
            }
        }
        else if (tag == "chars")
        {
            if (key == "count")
                ReadNumber(value, mCount);
        }
        else if (tag == "char")
        {
            if (key == "id")
            {
                // Read as an int first: 70000 does not fit a u16, so reading it straight into id
                // would fail, leave id at 0 and send the line's fields to glyph 0.
                int wide = 0;
                if (ReadNumber(value, wide) && wide >= kGlyphCount)
                {
                    // The table holds one byte's worth of characters; the rest of this
                    // line belongs to a glyph the text drawing can never ask for.
                    if (!mReportedWideGlyph)
                    {
                        NOX_LOG(1) << "Font::ParseLine | Ignoring characters above 255 in " << mResourceName
                                   << std::endl;
                        mReportedWideGlyph = true;
                    }
                    return;
                }
                if (ReadNumber(value, id))
                    mGlyphs[id].id = id;
            }
            else
            {
                Glyph& glyph = mGlyphs[id];
                if (key == "x")
                    ReadNumber(value, glyph.x);
                else if (key == "y")
                    ReadNumber(value, glyph.y);
                else if (key == "width")
                    ReadNumber(value, glyph.width);
                else if (key == "height")
                    ReadNumber(value, glyph.height);
                else if (key == "xadvance")
                    ReadNumber(value, glyph.xadvance);
                else if (key == "xoffset")
                    ReadNumber(value, glyph.xoffset);
                else if (key == "yoffset")
                    ReadNumber(value, glyph.yoffset);
            }
        }
        else
        {
            // Lines with any other tag are dropped at their first field.
            return;
        }
    }
}
} // namespace nox
