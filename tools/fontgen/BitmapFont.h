// Rasterises the printable ASCII characters of an outline font into one page image and
// writes the matching bitmap-font description (".fnt", the line-and-key=value text form
// the engine's font reader takes).
#pragma once

#include <string>

#include "../common/ImageFile.h"

namespace fontgen
{
struct FontRequest
{
    std::string fontFile;    // outline font to rasterise
    std::string faceName;    // written on the "info" line
    std::string description; // ".fnt" file name in assets/fonts
    std::string page;        // page image name in assets/textures
    int pixelSize;           // design size: pixels from one line to the next, roughly
    int pageSize;            // width and height of the square page
};

struct BitmapFont
{
    std::string description; // the ".fnt" text
    toolsupport::RgbaImage page;
};

// False with a reason when the font cannot be read or the glyphs do not fit the page.
bool BuildBitmapFont(const FontRequest& request, BitmapFont& out, std::string& error);
} // namespace fontgen
