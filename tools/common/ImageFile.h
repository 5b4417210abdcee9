// What the image generators share: an RGBA image in memory, its PNG encoding through the
// image library the engine loads textures with, and writing a file only when its bytes
// change.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace toolsupport
{
// Rows run top to bottom, as an image viewer shows them; four bytes per pixel (red, green,
// blue, alpha).
struct RgbaImage
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    RgbaImage() = default;
    RgbaImage(int w, int h);
    std::uint8_t* At(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    const std::uint8_t* At(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    void Fill(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
};

// Starts the image library; call once before EncodePng.
void StartImageLibrary();

// The PNG file bytes of `image`, stored with an upper-left origin. Empty on failure.
std::string EncodePng(const RgbaImage& image);

// Writes `bytes` to `path` (through a temporary file and a rename) unless the file already
// holds exactly these bytes. Returns 1 when written, 0 when unchanged, -1 on failure
// (reported on standard error).
int WriteIfChanged(const std::string& path, const std::string& bytes);
} // namespace toolsupport
