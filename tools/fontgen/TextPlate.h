// Text plates: a few centred lines of an outline font on a translucent panel with a thin
// border, for the signs levels fade in over the screen.
#pragma once

#include <string>
#include <vector>

#include "../common/ImageFile.h"

namespace fontgen
{
struct PlateRequest
{
    std::string fontFile;           // outline font to draw with
    std::string image;              // image name in assets/textures
    std::vector<std::string> lines; // printable ASCII, centred one under the other
    int pixelSize;                  // design size of the font
    int width;
    int height;
};

// False with a reason when the font cannot be read or the text does not fit the plate.
bool BuildTextPlate(const PlateRequest& request, toolsupport::RgbaImage& out, std::string& error);
} // namespace fontgen
