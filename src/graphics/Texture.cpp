/*
 * Turns image files into OpenGL textures, either one 2D image or six cube faces. Load drives the
 * work: each file is read and decoded into memory, checked against the size limit and uploaded,
 * and the sampling parameters are set along the way. If an image fails, BecomeWhite builds a
 * one-texel white texture of the same kind, so the object ends up initialised either way. The
 * upload helpers act on whatever texture is bound, which makes the order of bind, upload and
 * unbind matter. Without a ready context the OpenGL calls are skipped, but sizes and flags are
 * still recorded.
 */
#include "graphics/Texture.h"

#include "core/Assert.h"
#include "core/AssetFile.h"
#include "core/Logger.h"
#include "core/PathManager.h"
#include "graphics/GLInternal.h"
#include "graphics/GraphicsManager.h"

namespace nox
{
namespace
{
// The white texture's one texel.
DecodedImage WhiteImage()
{
    DecodedImage image;
    image.width = 1;
    image.height = 1;
    // Four bytes of 255 make one opaque white RGBA texel.
    image.pixels.assign(4, 255);
    return image;
}
} // namespace

Texture::Texture() : mIsInitialize(false), mTexture(0), mWidth(0), mHeight(0), mCubeMap(false), mFallback(false)
{
}

Texture::~Texture()
{
    // The name can only be deleted while the context is up; otherwise it is just forgotten.
    if (mTexture != 0 && mIsInitialize && GLReady())
    {
        GLuint name = mTexture;
        glDeleteTextures(1, &name);
    }
    mTexture = 0;
}

void Texture::AssertInitialized() const
{
    NOX_ASSERT(mIsInitialize);
}

// Returns true only with a decoded image that fits. The reason string gathers whichever of the
// three failures occurred, for the single log line at the end.
bool Texture::LoadImageFile(const std::string& fileName, DecodedImage& image) const
{
    std::string bytes;
    std::string reason;
    if (!ReadAssetFile(NOX_PATH_TEXTURES, fileName, bytes, "Texture::Load"))
        reason = "no such readable file";
    else if (DecodeImage(bytes, image, reason))
    {
        // Stays 0 without a context, which switches the size check off. With a limit of 4096, an
        // 8192 x 512 image is refused because either side alone can exceed it.
        GLint largest = 0;
        if (GLReady())
            glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
        if (largest <= 0 || (image.width <= static_cast<u32>(largest) && image.height <= static_cast<u32>(largest)))
            return true;
        reason = std::to_string(image.width) + " x " + std::to_string(image.height) +
                 " pixels, larger than this OpenGL takes (" + std::to_string(largest) + ")";
        // Drops the pixels of the oversized image, so the caller is not left holding them.
        image = DecodedImage();
    }
    NOX_LOG(2) << "devIL Unable to load image " << fileName << ". Texture is invalid! (" << reason << "; drawn white)"
               << std::endl;
    return false;
}

void Texture::Upload2D(const DecodedImage& image, u16 levels)
{
    // Recorded before the context check, so the size is known even when nothing is uploaded.
    mWidth = static_cast<int>(image.width);
    mHeight = static_cast<int>(image.height);
    if (!GLReady())
        return;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    mTexture = texture;
    glBindTexture(GL_TEXTURE_2D, texture);
    // Levels counts the mipmaps below the base image: with 3, a 256 x 256 image is sampled down to
    // 32 x 32, and with 0 only the base is used.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels);
    // Before the upload, so the whole chain is generated from level 0.
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_MIRRORED_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_MIRRORED_REPEAT);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_LOD, 0.0f);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_LOD, static_cast<float>(levels));
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(image.width), static_cast<GLsizei>(image.height), 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
}

// Needs the cube map bound already. Face 0 is positive X and the following numbers step through
// OpenGL's consecutive face targets. The recorded size is that of the last face uploaded.
void Texture::UploadFace(int face, const DecodedImage& image)
{
    mWidth = static_cast<int>(image.width);
    mHeight = static_cast<int>(image.height);
    if (GLReady())
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA, static_cast<GLsizei>(image.width),
                     static_cast<GLsizei>(image.height), 0, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
}

void Texture::SetCubeParameters(u16 levels)
{
    if (!GLReady())
        return;
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Only level 0 exists; mipmap generation is switched on after the faces and makes
    // nothing.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_GENERATE_MIPMAP, GL_TRUE);
    glTexParameterf(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_LOD, 0.0f);
    glTexParameterf(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LOD, static_cast<float>(levels));
    // Ends the cube map's setup, so faces must be uploaded before this call; afterwards they would
    // no longer reach this texture.
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
}

void Texture::BecomeWhite(u16 levels)
{
    const bool gl = GLReady();
    if (gl && mTexture != 0)
    {
        // A cube map whose face failed part-way.
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        GLuint name = mTexture;
        glDeleteTextures(1, &name);
    }
    mTexture = 0;
    const DecodedImage white = WhiteImage();
    if (!mCubeMap)
        Upload2D(white, levels);
    else
    {
        // A fresh name is generated and bound here because the faces go to the bound cube map;
        // Upload2D does this for itself.
        if (gl)
        {
            GLuint texture = 0;
            glGenTextures(1, &texture);
            mTexture = texture;
            glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
        }
        for (int face = 0; face < 6; ++face)
            UploadFace(face, white);
        SetCubeParameters(levels);
    }
    mFallback = true;
}

// Returns false when the white texture was substituted; the object can be used even then.
bool Texture::Load(const std::string& name, bool cubeMap, u16 levels)
{
    mCubeMap = cubeMap;
    mFallback = false;
    const bool gl = GLReady();
    bool loaded = true;
    if (!cubeMap)
    {
        DecodedImage image;
        loaded = LoadImageFile(name, image);
        if (loaded)
            Upload2D(image, levels);
    }
    else
    {
        if (gl)
        {
            GLuint texture = 0;
            glGenTextures(1, &texture);
            mTexture = texture;
            glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
        }
        // Stops at the first face that fails, leaving the cube map bound and incomplete for
        // BecomeWhite to delete.
        for (int face = 0; face < 6 && loaded; ++face)
        {
            DecodedImage image;
            // The face number is appended to the whole name: "sky" reads "sky0" to "sky5".
            loaded = LoadImageFile(name + std::to_string(face), image);
            if (loaded)
                UploadFace(face, image);
        }
        if (loaded)
            SetCubeParameters(levels);
    }
    // Once, here: every later bind of the texture then finds it ready.
    if (!loaded)
        BecomeWhite(levels);
    if (gl)
    {
        glBindTexture(GL_TEXTURE_2D, 0);
        CheckGLError();
    }
    mResourceName = name;
    // Set last, after either the real image or the white one is in place, since AssertInitialized
    // relies on it.
    mIsInitialize = true;
    return loaded;
}
} // namespace nox
