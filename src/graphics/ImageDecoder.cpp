/*
 * Narrows a file's bytes step by step: DecodeImage asks ReadImageSize, which asks
 * RecogniseImageType, and only bytes that pass both reach libpng. Each step relies on what the one
 * before proved, such as the length that makes the fixed header offsets readable. Pixels are
 * gathered in a local buffer and handed over at the end, so a caller gets a whole image or an
 * empty one. No state is kept between calls.
 */
#include "graphics/ImageDecoder.h"

#include "core/FileLimits.h"

#include <png.h>

#include <cstring>

namespace nox
{
namespace
{
const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Signature, then the IHDR chunk (length, type, 13 bytes of data, CRC).
const std::size_t kPngHeaderBytes = 8 + 4 + 4 + 13 + 4;

bool StartsWith(const std::string& bytes, const void* magic, std::size_t size)
{
    // The length is tested first, so memcmp never reads past a short file.
    return bytes.size() >= size && std::memcmp(bytes.data(), magic, size) == 0;
}

// Does no bounds check: the caller must know that at + 4 bytes exist.
u32 BigEndian32(const std::string& bytes, std::size_t at)
{
    // Read as unsigned, since a signed char of 0x80 or more would spread its sign over the higher
    // bytes. The bytes 00 00 01 00 give 256.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return (static_cast<u32>(p[0]) << 24) | (static_cast<u32>(p[1]) << 16) | (static_cast<u32>(p[2]) << 8) | p[3];
}

std::string SizeText(u32 width, u32 height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}
} // namespace

ImageType RecogniseImageType(const std::string& bytes)
{
    struct Magic
    {
        const char* bytes;
        // Kept explicitly because some magics contain a zero byte, where strlen would stop early:
        // it would give 2 for "MM\0*".
        std::size_t size;
        ImageType type;
    };
    static const Magic kMagics[] = {
        {reinterpret_cast<const char*>(kPngSignature), sizeof(kPngSignature), ImageType::Png},
        {"\xFF\xD8\xFF", 3, ImageType::Jpeg},
        {"GIF87a", 6, ImageType::Gif},
        {"GIF89a", 6, ImageType::Gif},
        {"BM", 2, ImageType::Bmp},
        {"II*\0", 4, ImageType::Tiff},
        {"MM\0*", 4, ImageType::Tiff},
        {"DDS ", 4, ImageType::Dds},
        {"icns", 4, ImageType::Icns},
        {"8BPS", 4, ImageType::Psd},
    };
    // The entries' order does not matter, as no magic is the beginning of a different one.
    for (const Magic& magic : kMagics)
    {
        if (StartsWith(bytes, magic.bytes, magic.size))
            return magic.type;
    }
    // "P1" to "P7": the portable bitmap, grey, pixel and arbitrary maps.
    if (bytes.size() >= 2 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '7')
        return ImageType::Pnm;
    return ImageType::Unknown;
}

const char* ImageTypeName(ImageType type)
{
    switch (type)
    {
    case ImageType::Png:
        return "PNG";
    case ImageType::Jpeg:
        return "JPEG";
    case ImageType::Gif:
        return "GIF";
    case ImageType::Bmp:
        return "BMP";
    case ImageType::Tiff:
        return "TIFF";
    case ImageType::Dds:
        return "DDS";
    case ImageType::Pnm:
        return "PNM";
    case ImageType::Icns:
        return "ICNS";
    case ImageType::Psd:
        return "PSD";
    case ImageType::Unknown:
        break;
    }
    return "unknown";
}

bool ReadImageSize(const std::string& bytes, u32& width, u32& height, std::string& reason)
{
    // Cleared first and set only at the very end, so a refused file leaves both sizes 0.
    width = 0;
    height = 0;
    const ImageType type = RecogniseImageType(bytes);
    if (type != ImageType::Png)
    {
        reason = type == ImageType::Unknown
                     ? std::string("not an image file the game reads (PNG only)")
                     : std::string("a ") + ImageTypeName(type) + " file; the game reads PNG images only";
        return false;
    }
    // Makes the reads below valid: the furthest, the height at offset 20, ends at byte 23 of the
    // 33 required here.
    if (bytes.size() < kPngHeaderBytes)
    {
        reason = "the PNG header is cut short (" + std::to_string(bytes.size()) + " bytes)";
        return false;
    }
    // Offset 8 holds the chunk's length and 12 its type, which puts the width at 16 and the height
    // at 20.
    if (BigEndian32(bytes, 8) != 13 || bytes.compare(12, 4, "IHDR") != 0)
    {
        reason = "the PNG does not start with its IHDR header";
        return false;
    }
    const u32 w = BigEndian32(bytes, 16);
    const u32 h = BigEndian32(bytes, 20);
    // Also bounds the width * 4 * height buffer that DecodeImage allocates.
    if (w == 0 || h == 0 || w > limits::kMaxImageSide || h > limits::kMaxImageSide)
    {
        reason = SizeText(w, h) + " pixels, outside 1 x 1 to " + SizeText(limits::kMaxImageSide, limits::kMaxImageSide);
        return false;
    }
    width = w;
    height = h;
    return true;
}

bool DecodeImage(const std::string& bytes, DecodedImage& image, std::string& reason)
{
    image = DecodedImage();
    u32 width = 0;
    u32 height = 0;
    if (!ReadImageSize(bytes, width, height, reason))
        return false;

    // libpng's simplified reader keeps its errors to itself (no jump through our frames)
    // and frees its own state whenever it fails.
    png_image png;
    std::memset(&png, 0, sizeof(png));
    // libpng checks the version before it reads, so the cleared structure needs it set first.
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
    {
        reason = std::string("broken PNG: ") + png.message;
        return false;
    }
    // The buffer is sized from our own reading of the header while libpng writes by its own, so
    // the two must agree.
    if (png.width != width || png.height != height)
    {
        // The read has begun successfully and is being abandoned, so here libpng's state has to be
        // freed by hand.
        png_image_free(&png);
        reason = "broken PNG: its header reads differently on a second look";
        return false;
    }
    // Asks for four 8-bit channels whatever the file stores, which is what makes a row width * 4
    // bytes.
    png.format = PNG_FORMAT_RGBA;
    // Widened before multiplying. A 3 x 2 image has a stride of 12 and a buffer of 24 bytes; with
    // the stride negated, the top row lands at byte 12 and the bottom row at 0.
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::vector<u8> pixels(stride * height);
    // A negative stride stores the last row first: OpenGL's first row is the bottom one.
    if (!png_image_finish_read(&png, nullptr, pixels.data(), -static_cast<png_int_32>(stride), nullptr))
    {
        reason = std::string("broken PNG: ") + png.message;
        return false;
    }
    image.width = width;
    image.height = height;
    // Swapping hands the pixels over without copying them.
    image.pixels.swap(pixels);
    return true;
}
} // namespace nox
