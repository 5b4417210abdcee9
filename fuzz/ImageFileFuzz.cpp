// Image files through the texture loader: any bytes are recognised, refused or decoded
// without harm and within the size bound; a texture whose file fails is the white texture.
#include "FuzzSupport.h"

#include "core/FileLimits.h"
#include "graphics/ImageDecoder.h"
#include "graphics/Texture.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

// Each input is judged twice, from memory by DecodeImage and from a scratch file by Texture::Load,
// and the two verdicts must agree. Setup runs once and enters the scratch folder, on which the
// relative paths used for each input depend. A failed check aborts the process.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartScratch();
    // StartScratch makes no textures folder, and an ofstream does not create missing directories.
    std::filesystem::create_directories("assets/textures");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // The temporary stream closes at the end of this statement, so the whole file is written
    // before Load opens it.
    std::ofstream("assets/textures/Fuzz.png", std::ios::binary | std::ios::trunc) << bytes;

    nox::DecodedImage image;
    std::string reason;
    const bool decoded = nox::DecodeImage(bytes, image, reason);
    if (decoded)
    {
        fuzz::ExpectBound(image.width >= 1 && image.width <= nox::limits::kMaxImageSide && image.height >= 1 &&
                              image.height <= nox::limits::kMaxImageSide,
                          "a decoded image lies within the size bound");
        // The cast makes the product std::size_t throughout; a 2 by 3 image must hold 24 bytes.
        fuzz::ExpectBound(image.pixels.size() == static_cast<std::size_t>(image.width) * image.height * 4,
                          "a decoded image holds four bytes per pixel");
    }
    else
    {
        fuzz::ExpectBound(!reason.empty(), "a refusal gives its reason");
        fuzz::ExpectBound(image.pixels.empty() && image.width == 0, "a refused image keeps nothing");
    }

    nox::Texture texture;
    const bool loaded = texture.Load("Fuzz.png", false, nox::Texture::kLevels);
    fuzz::ExpectBound(loaded == decoded, "the texture loader decides as the decoder does");
    // Exactly one of loaded and IsFallback may be true.
    fuzz::ExpectBound(texture.IsInitialized() && texture.IsFallback() != loaded,
                      "a texture is ready after Load, the white one when its file failed");
    return 0;
}
