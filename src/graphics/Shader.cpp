/*
 * Builds an OpenGL program from an XML description and feeds it vertices, textures and uniforms.
 * Load collects the source names through ParseDescription, Link compiles and links them,
 * LookUpLocations stores the locations under the engine's enum values, and Prime draws once. A
 * location of -1 means the program has no such input, and the binding and setting methods skip it.
 * Uniform values go to whichever program is current, so Use must come before the setters. Without
 * a context the sources are still read, but nothing is built.
 */
#include "graphics/Shader.h"

#include "core/Assert.h"
#include "core/AssetFile.h"
#include "core/FileLimits.h"
#include "core/FrameRateController.h"
#include "core/Logger.h"
#include "core/PathManager.h"
#include "core/System.h"
#include "graphics/GLInternal.h"
#include "graphics/GraphicsManager.h"
#include "graphics/LightData.h"
#include "graphics/Material.h"
#include "graphics/MaterialManager.h"
#include "graphics/Mesh.h"
#include "graphics/Texture.h"

#include <tinyxml2.h>

#include <cstddef>

namespace nox
{
namespace
{
// GLSL wants #version ahead of all other code, so this is the first string of every stage and the
// source files must not carry a #version line of their own.
const char* const kVersionLine = "#version 120\n";

// Bytes / 255, as the programs receive colours.
glm::vec4 ColorToVec4(const Color& color)
{
    // About 1 / 255, so a byte of 51 becomes 0.2 and 255 becomes 1.
    const float toUnit = 0.003921569f;
    return glm::vec4(color.r * toUnit, color.g * toUnit, color.b * toUnit, color.a * toUnit);
}

// With a buffer bound to GL_ARRAY_BUFFER, glVertexAttribPointer takes a byte offset into it in the
// form of a pointer.
const void* Offset(size_t bytes)
{
    return reinterpret_cast<const void*>(bytes);
}

// The path a source name stands for, as messages name it.
std::string SourcePath(const std::string& name)
{
    return PathManager::Instance()->GetPath(NOX_PATH_SHADERSOURCE, name);
}

// The contents of a source file, or false after "Unable to open shader file: '<path>'".
bool ReadSourceFile(const std::string& name, std::string& contents)
{
    if (ReadAssetFile(NOX_PATH_SHADERSOURCE, name, contents, "Shader::Load", limits::kMaxShaderSourceBytes))
        return true;
    NOX_LOG(1) << "Unable to open shader file: '" << SourcePath(name) << "'" << std::endl;
    return false;
}

// Serves both failed stages and failed programs. The two kinds of object have separate query
// functions, so the kind is established first.
void PrintShaderLog(GLuint object, const std::string& name)
{
    const bool shader = glIsShader(object) == GL_TRUE;
    const bool program = !shader && glIsProgram(object) == GL_TRUE;
    if (!shader && !program)
    {
        NOX_LOG(2) << "Attempting to print logging of object which isnt a shader nor program" << std::endl;
        return;
    }
    GLint length = 0;
    if (shader)
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the closing null, while the written count does not: a
    // three-letter log gives 4 and then 3, and the resize drops the null. At least one byte is
    // kept so that there is a buffer to point at when the length is 0.
    std::string log(length > 0 ? static_cast<size_t>(length) : 1, '\0');
    GLsizei written = 0;
    if (shader)
        glGetShaderInfoLog(object, static_cast<GLsizei>(log.size()), &written, &log[0]);
    else
        glGetProgramInfoLog(object, static_cast<GLsizei>(log.size()), &written, &log[0]);
    log.resize(written > 0 ? static_cast<size_t>(written) : 0);
    NOX_LOG(1) << (shader ? "Error compiling shader object: " : "Error compiling shader program: ") << name
               << " \tError: " << log << std::endl;
}

// "#version 120" followed by every readable file of the list.
std::vector<std::string> ReadStageSources(const std::vector<std::string>& files)
{
    std::vector<std::string> sources(1, kVersionLine);
    for (const std::string& file : files)
    {
        std::string contents;
        if (!ReadSourceFile(file, contents))
        {
            // An unreadable file is left out and the rest are still joined, so the stage may go on
            // to fail over something that file would have declared.
            NOX_LOG(2) << "0 length source code detected for shader file: " << SourcePath(file) << std::endl;
            continue;
        }
        sources.push_back(contents);
    }
    return sources;
}

// One compiled stage from the files of the list; 0 when it does not compile.
GLuint CompileStage(const std::vector<std::string>& files, GLenum type)
{
    const std::vector<std::string> sources = ReadStageSources(files);
    // These pointers look into the strings of `sources`, which must stay alive and unchanged until
    // glShaderSource has copied the text.
    std::vector<const GLchar*> strings;
    for (const std::string& source : sources)
        strings.push_back(source.c_str());
    const GLuint shader = glCreateShader(type);
    // The null length array tells OpenGL that each string ends at its null character. The strings
    // are compiled as one text, in list order.
    glShaderSource(shader, static_cast<GLsizei>(strings.size()), strings.data(), nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE)
    {
        // The whole list compiles as one unit, so the messages name just its last file; the error
        // itself may lie in an earlier one.
        const std::string last = files.empty() ? std::string() : SourcePath(files.back());
        PrintShaderLog(shader, last);
        NOX_LOG(2) << "Error compiling source code '" << last << "'" << std::endl;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
} // namespace

// Starts with all locations at -1, the value OpenGL gives for a name it cannot find. A shader that
// never links keeps them, so its setters do nothing.
Shader::Shader() : mCurrentMaterial(nullptr), mCurrentMesh(nullptr), mLinked(false), mProgram(0)
{
    for (int& location : mAttributes)
        location = -1;
    for (int& location : mMatrices)
        location = -1;
    for (int& location : mUniforms)
        location = -1;
}

Shader::~Shader()
{
    Release();
}

// Elements keep their document order, which becomes the order of joining: a file that declares a
// function must come before the one that calls it. Unknown tags and geometry shaders are logged
// and skipped.
void Shader::ParseDescription(const tinyxml2::XMLElement& root, std::vector<std::string>& vertexFiles,
                              std::vector<std::string>& fragmentFiles)
{
    for (const tinyxml2::XMLElement* child = root.FirstChildElement(); child; child = child->NextSiblingElement())
    {
        const std::string name = child->Name();
        // GetText gives null for an element without text, and a std::string must not be built from
        // null.
        const std::string value = child->GetText() ? child->GetText() : "";
        if (name == "VertexShader")
            vertexFiles.push_back(value);
        else if (name == "FragmentShader")
            fragmentFiles.push_back(value);
        else if (name == "GeometryShader")
            NOX_LOG(2) << "Error: Geoemtry shader not supported by this engine" << std::endl;
        else
            NOX_LOG(2) << "Unrecognised tag: '" << name << "'" << std::endl;
    }
}

// A description that cannot be read leaves both lists empty, so its own message is followed by the
// one about a missing vertex shader. Linking needs at least one file name for each stage.
void Shader::Load(const std::string& name)
{
    mResourceName = name;
    std::vector<std::string> vertexFiles;
    std::vector<std::string> fragmentFiles;
    tinyxml2::XMLDocument document;
    if (!ReadAssetXML(NOX_PATH_SHADERS, name, document, "Shader::Load"))
        NOX_LOG(2) << "Shader::Load | Failed to load " << name << std::endl;
    else if (!document.RootElement())
        NOX_LOG(2) << "Shader::Load | Trying to load invalid element" << std::endl;
    else
        ParseDescription(*document.RootElement(), vertexFiles, fragmentFiles);
    // Each stage is cut to the limit separately, before a single source is read; the files that
    // stay are the first in document order.
    for (std::vector<std::string>* files : {&vertexFiles, &fragmentFiles})
    {
        if (files->size() <= limits::kMaxShaderSourceFiles)
            continue;
        NOX_LOG(1) << "Shader::Load | " << name << " joins " << files->size() << " files into its "
                   << (files == &vertexFiles ? "vertex" : "fragment") << " stage; only the first "
                   << limits::kMaxShaderSourceFiles << " are read" << std::endl;
        files->resize(limits::kMaxShaderSourceFiles);
    }

    if (vertexFiles.empty())
        NOX_LOG(1) << "Missing vertex shader filename" << std::endl;
    else if (fragmentFiles.empty())
        NOX_LOG(1) << "Missing fragment shader filename" << std::endl;
    else
        Link(vertexFiles, fragmentFiles);
}

void Shader::Link(const std::vector<std::string>& vertexFiles, const std::vector<std::string>& fragmentFiles)
{
    if (!GLReady())
    {
        // Without a context the sources are still read, so a missing one is reported.
        ReadStageSources(vertexFiles);
        ReadStageSources(fragmentFiles);
        return;
    }
    CheckGLError();
    const GLuint vertex = CompileStage(vertexFiles, GL_VERTEX_SHADER);
    if (vertex == 0)
        NOX_LOG(2) << "Shader failed to create vertex shader." << std::endl;
    // Compiled even when the vertex stage failed, so one load reports the errors of both stages.
    const GLuint fragment = CompileStage(fragmentFiles, GL_FRAGMENT_SHADER);
    if (fragment == 0)
        NOX_LOG(2) << "Shader failed to create fragment shader." << std::endl;

    // A program lacking a stage stays unlinked: a compatibility context would link the
    // other stage alone and draw it with fixed-function processing.
    if (vertex != 0 && fragment != 0)
    {
        const GLuint program = glCreateProgram();
        // Stored before the outcome is known: LookUpLocations reads mProgram, and Release can then
        // delete a program that failed to link.
        mProgram = program;
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        // Attribute 0 must be fed by an array on every driver; the position always is.
        glBindAttribLocation(program, 0, kShaderAttributeNames[NOX_SA_VERTEX]);
        // An attribute binding takes effect at the next link, so the one above has to be made
        // before this call.
        glLinkProgram(program);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked == GL_TRUE)
        {
            mLinked = true;
            LookUpLocations();
        }
        else
        {
            PrintShaderLog(program, mResourceName);
            NOX_LOG(2) << "glLinkProgram failed." << std::endl;
        }
    }
    CheckGLError();
    // An attached shader is merely marked for deletion and goes when the program does; one whose
    // partner failed to compile is freed at once.
    if (vertex != 0)
        glDeleteShader(vertex);
    if (fragment != 0)
        glDeleteShader(fragment);
    if (mLinked)
        Prime();
}

// Needs a linked program. The name tables must follow the order of their enums, because the index
// into a table is also the index of the stored location.
void Shader::LookUpLocations()
{
    for (int i = 0; i < NOX_SA_NUM; ++i)
        mAttributes[i] = glGetAttribLocation(mProgram, kShaderAttributeNames[i]);
    for (int i = 0; i < NOX_SM_NUM; ++i)
        mMatrices[i] = glGetUniformLocation(mProgram, kShaderMatrixNames[i]);
    for (int i = 0; i < NOX_SU_NUM; ++i)
        mUniforms[i] = glGetUniformLocation(mProgram, kShaderUniformNames[i]);

    // Every sampler gets its own unit once and for all: some drivers refuse to draw while
    // samplers of two types share unit 0.
    GLint previous = 0;
    // glUniform1i writes to the current program, so this one is made current for the loop and the
    // former one put back, which keeps OpenGL in step with the shader the renderer believes is in
    // use.
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    glUseProgram(mProgram);
    // The slot serves as both uniform index and texture unit, so the first entries of the uniform
    // enum must be the samplers in map-type order. BindTexture and SetMaterial rely on the same
    // match.
    for (int slot = 0; slot < NOX_SHADER_MAPTYPE_NUM; ++slot)
    {
        if (mUniforms[slot] != -1)
            glUniform1i(mUniforms[slot], slot);
    }
    glUseProgram(static_cast<GLuint>(previous));
}

// Draws a full-screen triangle with the new program, so that work a driver puts off until the
// first draw is done during loading. It ends with no shader selected, so a caller in the middle of
// drawing must choose its shader again after a load.
void Shader::Prime()
{
    System* system = System::Instance();
    GraphicsManager* graphics = system->mGraphicsManager;
    if (!graphics || !system->mMaterialManager)
        return;
    graphics->UseShader(this);
    SetMaterial(system->mMaterialManager->LoadResource("White.xml", true));
    graphics->DrawFullScreenTriangle();
    // The white material was needed for this one draw and should not pass for the shader's current
    // one.
    mCurrentMaterial = nullptr;
    graphics->UseShader(nullptr);
}

void Shader::Use()
{
    if (!GLReady())
        return;
    // A program that failed to link cannot be made current; none is.
    glUseProgram(mLinked ? mProgram : 0);
    // Locations are looked up after a successful link alone, so an unlinked shader has -1 here and
    // no uniform is sent while no program is current.
    if (mUniforms[NOX_SU_TIME] != -1)
    {
        const FrameRateController* frc = System::Instance()->mFrameRateController;
        glUniform1f(mUniforms[NOX_SU_TIME], frc ? frc->mLevelClock : 0.0f);
    }
}

void Shader::Release()
{
    // A program that goes while current leaves the renderer with none, rather than with a
    // pointer to nothing.
    GraphicsManager* graphics = System::Instance()->mGraphicsManager;
    if (graphics && graphics->GetCurrentShader() == this)
        graphics->UseShader(nullptr);
    // Has to come before mLinked is cleared, since UnbindMesh returns early for an unlinked shader
    // and would leave the arrays enabled.
    UnbindMesh();
    // A program that failed to link is deleted too; it would only leak.
    if (mProgram != 0 && GLReady())
        glDeleteProgram(mProgram);
    mProgram = 0;
    mLinked = false;
}

// Enabled arrays belong to the context and not to the program, so those left on would still be
// read when another shader draws. The caller checks for a context.
void Shader::DisableArrays()
{
    for (int location : mAttributes)
    {
        if (location != -1)
            glDisableVertexAttribArray(static_cast<GLuint>(location));
    }
}

// Going from one mesh to another needs no UnbindMesh in between: the locations depend on the
// shader, so the same arrays are simply pointed at the new buffers.
void Shader::SetMesh(Mesh* mesh)
{
    if (!mesh)
    {
        UnbindMesh();
        return;
    }
    mCurrentMesh = mesh;
    if (!GLReady())
        return;
    struct Field
    {
        ShaderAttribute attribute;
        GLint components;
        size_t offset;
    };
    // Components and byte offsets of one interleaved vertex of 4-byte floats. Each offset is the
    // one before plus its size: the texture coordinate starts at 12 and takes 8 bytes, so the
    // normal starts at 20. The colour starts at 56 and takes 16, which gives the stride of 72. A
    // change to the mesh's vertex must be repeated here.
    static const Field kMeshLayout[] = {
        {NOX_SA_VERTEX, 3, 0},     {NOX_SA_TEXCOORD, 2, 12}, {NOX_SA_NORMAL, 3, 20},
        {NOX_SA_BITANGENT, 3, 32}, {NOX_SA_TANGENT, 3, 44},  {NOX_SA_VERTEXCOL, 4, 56},
    };
    const GLsizei stride = 72;
    glBindBuffer(GL_ARRAY_BUFFER, mesh->GetVertexBuffer());
    for (const Field& field : kMeshLayout)
    {
        const int location = mAttributes[field.attribute];
        if (location == -1)
            continue;
        glEnableVertexAttribArray(static_cast<GLuint>(location));
        glVertexAttribPointer(static_cast<GLuint>(location), field.components, GL_FLOAT, GL_FALSE, stride,
                              Offset(field.offset));
    }
    const struct
    {
        ShaderAttribute attribute;
        u32 buffer;
    } skinning[] = {{NOX_SA_WEIGHT, mesh->GetWeightBuffer()}, {NOX_SA_BONE, mesh->GetBoneIndexBuffer()}};
    // Weights and bone indices lie in buffers of their own, four floats to a vertex and tightly
    // packed, hence the stride of 0. Each buffer must be bound before its pointer call, which
    // records the buffer bound at that moment.
    for (const auto& skin : skinning)
    {
        const int location = mAttributes[skin.attribute];
        if (location == -1)
            continue;
        glBindBuffer(GL_ARRAY_BUFFER, skin.buffer);
        glEnableVertexAttribArray(static_cast<GLuint>(location));
        glVertexAttribPointer(static_cast<GLuint>(location), 4, GL_FLOAT, GL_FALSE, 0, Offset(0));
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->GetIndexBuffer());
}

void Shader::UnbindMesh()
{
    mCurrentMesh = nullptr;
    if (!GLReady() || !mLinked)
        return;
    DisableArrays();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Takes its offsets from TextVertex itself, so moving a member needs no change here, but position
// must stay three floats and texCoord two.
void Shader::BindTextVertices(u32 buffer)
{
    if (!GLReady())
        return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const GLsizei stride = sizeof(TextVertex);
    if (mAttributes[NOX_SA_VERTEX] != -1)
    {
        glEnableVertexAttribArray(static_cast<GLuint>(mAttributes[NOX_SA_VERTEX]));
        glVertexAttribPointer(static_cast<GLuint>(mAttributes[NOX_SA_VERTEX]), 3, GL_FLOAT, GL_FALSE, stride,
                              Offset(offsetof(TextVertex, position)));
    }
    if (mAttributes[NOX_SA_TEXCOORD] != -1)
    {
        glEnableVertexAttribArray(static_cast<GLuint>(mAttributes[NOX_SA_TEXCOORD]));
        glVertexAttribPointer(static_cast<GLuint>(mAttributes[NOX_SA_TEXCOORD]), 2, GL_FLOAT, GL_FALSE, stride,
                              Offset(offsetof(TextVertex, texCoord)));
    }
}

void Shader::BindScreenVertices(u32 buffer)
{
    if (!GLReady())
        return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const GLsizei stride = sizeof(ScreenVertex);
    // Other attributes the program uses are fed from the start of the same buffer, so they have an
    // array behind them although their values mean nothing. Their step of 12 bytes is smaller than
    // a ScreenVertex, so the reads stay within the vertices.
    for (int i = 0; i < NOX_SA_NUM; ++i)
    {
        const int location = mAttributes[i];
        if (location == -1)
            continue;
        glEnableVertexAttribArray(static_cast<GLuint>(location));
        if (i == NOX_SA_VERTEX)
            glVertexAttribPointer(location, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(ScreenVertex, position)));
        else if (i == NOX_SA_TEXCOORD)
            glVertexAttribPointer(location, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(ScreenVertex, texCoord)));
        else
            glVertexAttribPointer(location, 3, GL_FLOAT, GL_FALSE, 0, Offset(0));
    }
}

void Shader::SetLineVertices(u32 buffer, const std::vector<LineVertex>& lines)
{
    if (!GLReady())
        return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Replaces the whole contents on each call, so lines from an earlier call are gone. An empty
    // list leaves a buffer of size 0.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lines.size() * sizeof(LineVertex)),
                 lines.empty() ? nullptr : lines.data(), GL_STREAM_DRAW);
    const GLsizei stride = sizeof(LineVertex);
    if (mAttributes[NOX_SA_VERTEX] != -1)
    {
        glEnableVertexAttribArray(static_cast<GLuint>(mAttributes[NOX_SA_VERTEX]));
        glVertexAttribPointer(static_cast<GLuint>(mAttributes[NOX_SA_VERTEX]), 3, GL_FLOAT, GL_FALSE, stride,
                              Offset(offsetof(LineVertex, position)));
    }
    if (mAttributes[NOX_SA_VERTEXCOL] != -1)
    {
        glEnableVertexAttribArray(static_cast<GLuint>(mAttributes[NOX_SA_VERTEXCOL]));
        glVertexAttribPointer(static_cast<GLuint>(mAttributes[NOX_SA_VERTEXCOL]), 4, GL_FLOAT, GL_FALSE, stride,
                              Offset(offsetof(LineVertex, color)));
    }
}

// A slot the program does not sample is skipped quietly; the assertion is for an active uniform
// that is not a sampler. The texture's unit stays active afterwards, and this shader must be the
// current one for the last call.
void Shader::BindTexture(u32 texture, int slot)
{
    if (slot < 0 || slot >= NOX_SU_NUM || mUniforms[slot] == -1)
        return;
    const int type = slot;
    NOX_ASSERT(type < NOX_SHADER_MAPTYPE_NUM);
    if (type >= NOX_SHADER_MAPTYPE_NUM || !GLReady())
        return;
    glActiveTexture(GL_TEXTURE0 + slot);
    glBindTexture(slot == NOX_SHADER_MAPTYPE_ENVIRONMENT ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, texture);
    glUniform1i(mUniforms[slot], slot);
}

void Shader::BindTextureResource(const Texture* texture, int slot)
{
    if (!texture)
        return;
    texture->AssertInitialized();
    BindTexture(texture->GetGLTexture(), slot);
}

// Binds just the maps the program samples. A missing map binds nothing, so its unit keeps the
// texture it had before. Null clears the record and leaves the bindings alone.
void Shader::SetMaterial(Material* material)
{
    mCurrentMaterial = material;
    if (!material)
        return;
    for (int i = 0; i < kMaterialMapCount; ++i)
    {
        if (mUniforms[i] == -1)
            continue;
        const Texture* texture = material->GetTexture(static_cast<MapType>(i));
        if (texture)
            BindTextureResource(texture, i);
        else if (material->FirstMissing(static_cast<MapType>(i)))
            NOX_ASSERT(material->GetTexture(static_cast<MapType>(i)) != 0);
    }
}

void Shader::SetFogAndAmbient(const Color& fogColor, float fogNear, float fogFar, const Color& globalAmbient)
{
    SetVec4(NOX_SU_FOGCOLOR, ColorToVec4(fogColor));
    SetFloat(NOX_SU_FOGNEAR, fogNear);
    SetFloat(NOX_SU_FOGFAR, fogFar);
    SetVec4(NOX_SU_GLOBALAMBIENT, ColorToVec4(globalAmbient));
}

void Shader::SetRimColor(const Color& color)
{
    SetVec4(NOX_SU_RIMCOLOR, ColorToVec4(color));
}

// A program without the diffuse array counts as unlit and gets nothing from here, shadow values
// included. The other arrays are optional one by one. The vectors are sent as plain runs of
// floats, so the arrays in LightData must stay tightly packed.
void Shader::SetLights(const LightData& lights, int num)
{
    NOX_ASSERT(num <= LightData::MAX_LIGHTS);
    // The block holds five lights per array; never read past them.
    const int count = num < 0 ? 0 : (num > LightData::MAX_LIGHTS ? LightData::MAX_LIGHTS : num);
    if (mUniforms[NOX_SU_LIGHTDIFFUSES] == -1 || !GLReady())
        return;
    SetInt(NOX_SU_LIGHTSNUM, count);
    auto location = [this](ShaderUniform uniform) { return mUniforms[uniform]; };
    if (location(NOX_SU_LIGHTTYPES) != -1)
        glUniform1iv(location(NOX_SU_LIGHTTYPES), count, lights.mTypes);
    if (location(NOX_SU_LIGHTPOSITIONS) != -1)
        glUniform3fv(location(NOX_SU_LIGHTPOSITIONS), count, &lights.mPositions[0].x);
    if (location(NOX_SU_LIGHTDIRECTIONS) != -1)
        glUniform3fv(location(NOX_SU_LIGHTDIRECTIONS), count, &lights.mDirections[0].x);
    glUniform4fv(location(NOX_SU_LIGHTDIFFUSES), count, &lights.mDiffuses[0].x);
    if (location(NOX_SU_LIGHTSPECULARS) != -1)
        glUniform4fv(location(NOX_SU_LIGHTSPECULARS), count, &lights.mSpeculars[0].x);
    const struct
    {
        ShaderUniform uniform;
        const float* values;
    } floats[] = {
        {NOX_SU_SPOTINNERANGLES, lights.mSpotInnerAngles},
        {NOX_SU_SPOTOUTERANGLES, lights.mSpotOuterAngles},
        {NOX_SU_SPOTFALLOFFS, lights.mSpotFalloffs},
        {NOX_SU_LIGHTNEARS, lights.mNears},
        {NOX_SU_LIGHTFARS, lights.mFars},
    };
    for (const auto& array : floats)
    {
        if (location(array.uniform) != -1)
            glUniform1fv(location(array.uniform), count, array.values);
    }
    SetMatrix(NOX_SU_SHADOWLIGHTMTX, lights.mShadowLightMatrix);
    SetFloat(NOX_SU_SHADOWMAPBIAS, lights.mShadowBias);
    if (location(NOX_SU_SHADOWMAP) != -1)
    {
        // The shadow map has a unit to itself and does not displace a material map; that unit is
        // left active.
        glActiveTexture(GL_TEXTURE0 + NOX_SHADER_MAPTYPE_SHADOW);
        glBindTexture(GL_TEXTURE_2D, lights.mShadowMap);
        glUniform1i(location(NOX_SU_SHADOWMAP), NOX_SHADER_MAPTYPE_SHADOW);
    }
}

void Shader::SetFloat(ShaderUniform uniform, float value)
{
    if (mUniforms[uniform] != -1 && GLReady())
        glUniform1f(mUniforms[uniform], value);
}

void Shader::SetInt(ShaderUniform uniform, int value)
{
    if (mUniforms[uniform] != -1 && GLReady())
        glUniform1i(mUniforms[uniform], value);
}

void Shader::SetVec4(ShaderUniform uniform, const glm::vec4& value)
{
    if (mUniforms[uniform] != -1 && GLReady())
        glUniform4f(mUniforms[uniform], value.x, value.y, value.z, value.w);
}

void Shader::SetMatrix(ShaderUniform uniform, const glm::mat4& value)
{
    // glm stores matrices column by column, as OpenGL expects, so no transposing is asked for.
    if (mUniforms[uniform] != -1 && GLReady())
        glUniformMatrix4fv(mUniforms[uniform], 1, GL_FALSE, &value[0][0]);
}

void Shader::SetMatrix(ShaderMatrix matrix, const glm::mat4& value)
{
    if (mMatrices[matrix] != -1 && GLReady())
        glUniformMatrix4fv(mMatrices[matrix], 1, GL_FALSE, &value[0][0]);
}

// For uniforms outside the engine's table. It asks OpenGL on every call, so a caller that needs a
// location often should keep it; the program need not be current.
int Shader::FindUniform(const char* name) const
{
    if (!mLinked || !GLReady())
        return -1;
    return glGetUniformLocation(mProgram, name);
}
} // namespace nox
