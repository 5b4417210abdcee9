#include "ImageFile.h"

#include "platform/Files.h"

#include <IL/il.h>
#include <cstdio>

namespace toolsupport
{
RgbaImage::RgbaImage(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0)
{
}

void RgbaImage::Fill(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = a;
    }
}

void StartImageLibrary()
{
    ilInit();
    ilEnable(IL_FILE_OVERWRITE);
}

std::string EncodePng(const RgbaImage& image)
{
    if (image.width <= 0 || image.height <= 0)
        return std::string();
    ILuint id = 0;
    ilGenImages(1, &id);
    ilBindImage(id);
    std::string bytes;
    ILubyte* data = const_cast<ILubyte*>(image.pixels.data());
    if (ilTexImage(image.width, image.height, 1, 4, IL_RGBA, IL_UNSIGNED_BYTE, data))
    {
        // The rows are given top first; without this the library would store them
        // upside down.
        ilRegisterOrigin(IL_ORIGIN_UPPER_LEFT);
        // Room for the raw pixels plus the file's own records is always enough: the
        // encoder never grows an image by more than its headers.
        std::vector<ILubyte> buffer(image.pixels.size() + image.height + 4096);
        const ILuint size = ilSaveL(IL_PNG, buffer.data(), static_cast<ILuint>(buffer.size()));
        if (size > 0)
            bytes.assign(reinterpret_cast<const char*>(buffer.data()), size);
    }
    ilDeleteImages(1, &id);
    return bytes;
}

int WriteIfChanged(const std::string& path, const std::string& bytes)
{
    if (bytes.empty())
    {
        std::fprintf(stderr, "%s: nothing to write\n", path.c_str());
        return -1;
    }
    std::string existing;
    if (plat::ReadFile(path, existing) && existing == bytes)
        return 0;
    std::string error;
    if (!plat::WriteFileAtomic(path, bytes, &error))
    {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        return -1;
    }
    return 1;
}
} // namespace toolsupport
