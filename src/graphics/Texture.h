// An image file from the textures folder, uploaded once as an OpenGL texture: a 2D texture
// with a generated mipmap chain, or a cube map built from six face files named after it
// (the cube map "Sky.png" reads "Sky.png0" to "Sky.png5" for +X, -X, +Y, -Y, +Z, -Z).
//
// Images are PNG files, told by their contents whatever their file name ends with, and
// checked before they are decoded (see ImageDecoder). A texture whose file is missing,
// refused or broken is replaced by the white texture (one white texel, or six white faces)
// once, with one level-2 line; it then binds and draws like any other. Textures are
// resources of the TextureManager and need the renderer's context while they load.
#pragma once

#include "core/Resource.h"
#include "graphics/ImageDecoder.h"

#include "platform/Types.h"

#include <string>

namespace nox
{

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
    // A file that is missing, refused (a name outside the assets tree, another type than
    // PNG, too large, a cut-short header) or cannot be decoded logs "devIL Unable to load
    // image <file>. Texture is invalid! (<reason>; drawn white)" at level 2, and the
    // texture becomes the white texture: initialised, marked as a fallback, returning
    // false. Without an OpenGL context the images are still read and checked and the
    // texture counts as initialised with the OpenGL name 0.
    bool Load(const std::string& name, bool cubeMap, u16 levels);

    bool IsInitialized() const { return mIsInitialize; }
    // True when the file failed and the white texture stands in for it.
    bool IsFallback() const { return mFallback; }
    // Fails the assertion "mIsInitialize" for a texture that was never loaded; callers
    // that bind it go on with the OpenGL name 0.
    void AssertInitialized() const;
    // GL_TEXTURE_2D or GL_TEXTURE_CUBE_MAP object; 0 before Load and without a context.
    u32 GetGLTexture() const { return mTexture; }
    bool IsCubeMap() const { return mCubeMap; }
    // Size of the (last loaded) image; 0 before Load.
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }

    bool mIsInitialize;

private:
    // Reads and decodes one file; false after its level-2 line.
    bool LoadImageFile(const std::string& fileName, DecodedImage& image) const;
    // Makes this texture the white one (of the kind asked for).
    void BecomeWhite(u16 levels);
    // Uploads level 0 of a 2D texture (or one cube face) and sets the kind's parameters.
    void Upload2D(const DecodedImage& image, u16 levels);
    void UploadFace(int face, const DecodedImage& image);
    void SetCubeParameters(u16 levels);

    u32 mTexture;
    int mWidth;
    int mHeight;
    bool mCubeMap;
    bool mFallback;
};
} // namespace nox
