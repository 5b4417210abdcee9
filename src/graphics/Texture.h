// An image file from the textures folder, uploaded once as an OpenGL texture: a 2D texture
// with a generated mipmap chain, or a cube map built from six face files named after it
// (the cube map "Sky.png" reads "Sky.png0" to "Sky.png5" for +X, -X, +Y, -Y, +Z, -Z).
//
// Images are decoded by DevIL whatever their file name ends with; an image stored top row
// first is turned so that its bottom row comes first, as OpenGL expects. Textures are
// resources of the TextureManager and need the renderer's context while they load.
#pragma once

#include "core/Resource.h"

#include "platform/Types.h"

#include <string>
#include <vector>

namespace nox
{
// One decoded image: RGBA bytes, bottom row first.
struct DecodedImage
{
    int width = 0;
    int height = 0;
    std::vector<u8> pixels;
};

class Texture : public Resource
{
public:
    // Mipmap levels the managers ask for.
    static constexpr u16 kLevels = 32;

    Texture();
    // Deletes the OpenGL texture when one was made.
    ~Texture() override;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Loads "assets\textures\" + name (cube map: the six face files name + "0" to "5").
    // A file that is missing, refused (a name outside the assets tree) or cannot be
    // decoded logs "devIL Unable to load image <file>. Texture is invalid!" (or "... convert
    // image ...") at level 2 and leaves the texture not initialised; the resource name is
    // set only on success. Without an OpenGL context the images are still read and checked
    // and a good texture counts as initialised with the OpenGL name 0.
    bool Load(const std::string& name, bool cubeMap, u16 levels);

    // Starts the image library once per process; Decode calls it too.
    static void StartImageLibrary();

    // Decodes an image file's bytes. False when the library cannot read them ("load") or
    // convert them to RGBA bytes ("convert", `convertFailed` set).
    static bool Decode(const std::string& bytes, DecodedImage& image, bool& convertFailed);

    bool IsInitialized() const { return mIsInitialize; }
    // Fails the assertion "mIsInitialize" for a texture that did not load; callers that
    // bind it go on with the fallback (OpenGL name 0).
    void AssertInitialized() const;
    // GL_TEXTURE_2D or GL_TEXTURE_CUBE_MAP object; 0 before Load and without a context.
    u32 GetGLTexture() const { return mTexture; }
    bool IsCubeMap() const { return mCubeMap; }
    // Size of the (last loaded) image; 0 before Load.
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }

    bool mIsInitialize;

private:
    bool LoadImageFile(const std::string& fileName, DecodedImage& image) const;

    u32 mTexture;
    int mWidth;
    int mHeight;
    bool mCubeMap;
};
} // namespace nox
