// Image files as the game reads them: PNG only, recognised by its signature whatever the
// file is called (cube-map faces are named "Sky.png0" to "Sky.png5").
//
// A file is looked at before any decoder sees it: its type comes from its first bytes,
// its width and height from its header, and a file of another type, with a truncated
// header, or larger than limits::kMaxImageSide on a side is refused with a reason. Only
// then is it decoded (libpng), into RGBA bytes with the bottom row first, as OpenGL
// expects; broken image data is refused the same way. Nothing is kept on any way out.
#pragma once

#include "platform/Types.h"

#include <string>
#include <vector>

namespace nox
{
// One decoded image: RGBA bytes, bottom row first.
struct DecodedImage
{
    u32 width = 0;
    u32 height = 0;
    std::vector<u8> pixels;
};

// The kinds of image file that are told apart, so a refusal can say what a file is.
enum class ImageType
{
    Unknown,
    Png,
    Jpeg,
    Gif,
    Bmp,
    Tiff,
    Dds,
    Pnm,
    Icns,
    Psd,
};

// The type the file's first bytes announce.
ImageType RecogniseImageType(const std::string& bytes);
// "PNG", "JPEG", ...; "unknown" for Unknown.
const char* ImageTypeName(ImageType type);

// Width and height from a PNG file's header. False, with the reason, when the file is not
// a PNG, its header is cut short or malformed, or either side is 0 or over the bound.
bool ReadImageSize(const std::string& bytes, u32& width, u32& height, std::string& reason);

// Decodes the whole file. False, with the reason and an empty image, for everything
// ReadImageSize refuses and for image data that does not decode.
bool DecodeImage(const std::string& bytes, DecodedImage& image, std::string& reason);
} // namespace nox
