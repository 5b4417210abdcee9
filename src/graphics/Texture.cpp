#include "graphics/Texture.h"

#include "core/Assert.h"
#include "core/Logger.h"
#include "core/PathManager.h"
#include "graphics/AssetFile.h"
#include "graphics/GLInternal.h"
#include "graphics/GraphicsManager.h"

#include <IL/il.h>
#include <IL/ilu.h>

namespace nox
{
namespace
{
// One image of the image library, deleted on every way out.
class LibraryImage
{
public:
    LibraryImage()
    {
        ilGenImages(1, &mId);
        ilBindImage(mId);
    }
    ~LibraryImage() { ilDeleteImages(1, &mId); }
    LibraryImage(const LibraryImage&) = delete;
    LibraryImage& operator=(const LibraryImage&) = delete;

private:
    ILuint mId = 0;
};
} // namespace

Texture::Texture() : mIsInitialize(false), mTexture(0), mWidth(0), mHeight(0), mCubeMap(false)
{
}

Texture::~Texture()
{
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

void Texture::StartImageLibrary()
{
    static const bool started = []
    {
        ilInit();
        iluInit();
        return true;
    }();
    (void)started;
}

bool Texture::Decode(const std::string& bytes, DecodedImage& image, bool& convertFailed)
{
    StartImageLibrary();
    convertFailed = false;
    if (bytes.empty())
        return false;
    LibraryImage library;
    // The type is told by the file's contents, so face files such as "Sky.png0" load too.
    if (!ilLoadL(IL_TYPE_UNKNOWN, bytes.data(), static_cast<ILuint>(bytes.size())))
        return false;
    if (ilGetInteger(IL_IMAGE_ORIGIN) == IL_ORIGIN_UPPER_LEFT)
        iluFlipImage();
    if (!ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE))
    {
        convertFailed = true;
        return false;
    }
    image.width = ilGetInteger(IL_IMAGE_WIDTH);
    image.height = ilGetInteger(IL_IMAGE_HEIGHT);
    const ILubyte* data = ilGetData();
    if (!data || image.width <= 0 || image.height <= 0)
        return false;
    image.pixels.assign(data, data + static_cast<size_t>(image.width) * image.height * 4);
    return true;
}

bool Texture::LoadImageFile(const std::string& fileName, DecodedImage& image) const
{
    std::string bytes;
    bool convertFailed = false;
    if (ReadAssetFile(NOX_PATH_TEXTURES, fileName, bytes, "Texture::Load") && Decode(bytes, image, convertFailed))
        return true;
    NOX_LOG(2) << "devIL Unable to " << (convertFailed ? "convert" : "load") << " image " << fileName
               << ". Texture is invalid!" << std::endl;
    return false;
}

bool Texture::Load(const std::string& name, bool cubeMap, u16 levels)
{
    mCubeMap = cubeMap;
    const bool gl = GLReady();
    if (!cubeMap)
    {
        DecodedImage image;
        if (!LoadImageFile(name, image))
            return false;
        mWidth = image.width;
        mHeight = image.height;
        if (gl)
        {
            GLuint texture = 0;
            glGenTextures(1, &texture);
            mTexture = texture;
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels);
            // Before the upload, so the whole chain is generated from level 0.
            glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_MIRRORED_REPEAT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_MIRRORED_REPEAT);
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_LOD, 0.0f);
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_LOD, static_cast<float>(levels));
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         image.pixels.data());
        }
    }
    else
    {
        GLuint texture = 0;
        if (gl)
        {
            glGenTextures(1, &texture);
            mTexture = texture;
            glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
        }
        for (int face = 0; face < 6; ++face)
        {
            DecodedImage image;
            if (!LoadImageFile(name + std::to_string(face), image))
            {
                if (gl)
                {
                    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
                    // Nothing will ever draw with a cube map that lacks a face.
                    glDeleteTextures(1, &texture);
                    mTexture = 0;
                }
                return false;
            }
            mWidth = image.width;
            mHeight = image.height;
            if (gl)
                glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA,
                             GL_UNSIGNED_BYTE, image.pixels.data());
        }
        if (gl)
        {
            glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            // Only level 0 exists; mipmap generation is switched on after the faces and
            // makes nothing.
            glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_BASE_LEVEL, 0);
            glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, 0);
            glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_GENERATE_MIPMAP, GL_TRUE);
            glTexParameterf(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_LOD, 0.0f);
            glTexParameterf(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LOD, static_cast<float>(levels));
            glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        }
    }
    if (gl)
    {
        glBindTexture(GL_TEXTURE_2D, 0);
        CheckGLError();
    }
    mResourceName = name;
    mIsInitialize = true;
    return true;
}
} // namespace nox
