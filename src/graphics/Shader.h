// A GLSL 1.20 program described by an XML file in the shaders folder, which names its
// vertex and fragment source files in the shader source folder:
//
//     <Shader>
//       <VertexShader>Default.vert</VertexShader>
//       <FragmentShader>Default.frag</FragmentShader>
//     </Shader>
//
// Several files of one stage are joined in document order after the "#version 120" line
// the engine puts first (sources carry none of their own). After linking, every location
// of the fixed vocabulary (ShaderSlots.h) is looked up once, each declared sampler is tied
// to its own texture unit (unit = slot) and attribute 0 is aVertex.
//
// The typed operations set vertex layouts, textures, a material's maps, fog and ambient,
// the rim colour and the light block; each skips a name the program does not declare.
// They act on the current program: make it current through GraphicsManager::UseShader,
// the one place programs change. Shaders are resources of the ShaderManager; every call
// needs the renderer's context (without one nothing is compiled and every location is -1).
//
// Vertex layouts (float attributes):
//   mesh vertex    72 bytes: aVertex 3 at 0, aTexCoord 2 at 12, aNormal 3 at 20,
//                  aBiTangent 3 at 32, aTangent 3 at 44, aVertexCol 4 at 56; weight and
//                  bone 4 each from the mesh's own buffers
//   text vertex    20 bytes: aVertex 3 at 0, aTexCoord 2 at 12
//   screen vertex  36 bytes: aVertex 3 at 0, aTexCoord 2 at 16; the other declared
//                  attributes read 3 tightly packed floats from the buffer's start
//   line vertex    28 bytes: aVertex 3 at 0, aVertexCol 4 at 12
#pragma once

#include "core/NOXMath.h"
#include "core/Resource.h"
#include "graphics/ShaderSlots.h"
#include "graphics/Vertices.h"

#include "platform/Types.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <string>
#include <vector>

namespace tinyxml2
{
class XMLElement;
}

namespace nox
{
class Material;
class Mesh;
class Texture;
struct LightData;

class Shader : public Resource
{
public:
    Shader();
    // Release.
    ~Shader() override;
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // Reads "assets\shaders\" + name, compiles and links. Every failure is logged and
    // leaves an unlinked shader whose locations are all -1:
    //   "Shader::Load | Failed to load <name>" (2), "Shader::Load | Trying to load invalid
    //   element" (2), then "Missing vertex shader filename" or "Missing fragment shader
    //   filename" (1); "Unable to open shader file: '<path>'" (1) and "0 length source code
    //   detected for shader file: <path>" (2); "Error compiling source code '<path>'" (2)
    //   after the compiler's log; "Shader failed to create vertex shader." /
    //   "... fragment shader." (2); "glLinkProgram failed." (2) after the linker's log.
    // A linked program is drawn once with the material "White.xml" (a warm-up).
    void Load(const std::string& name);

    // Reads a description's root element: the source names of each stage, appended in
    // document order. "GeometryShader" logs "Error: Geoemtry shader not supported by this
    // engine", any other element "Unrecognised tag: '<name>'" (both level 2); both are
    // skipped.
    static void ParseDescription(const tinyxml2::XMLElement& root, std::vector<std::string>& vertexFiles,
                                 std::vector<std::string>& fragmentFiles);

    // Makes the program current and sets uTime to the level clock. Only
    // GraphicsManager::UseShader calls it.
    void Use();
    // Unbinds the mesh and deletes the program.
    void Release();

    // Binds a mesh's buffers to the mesh-vertex layout (null: UnbindMesh).
    void SetMesh(Mesh* mesh);
    // Disables every declared attribute array and unbinds the vertex and index buffers.
    void UnbindMesh();
    void BindTextVertices(u32 buffer);
    void BindScreenVertices(u32 buffer);
    // Uploads the lines into `buffer` (stream draw) and binds the line layout.
    void SetLineVertices(u32 buffer, const std::vector<LineVertex>& lines);

    // Binds an OpenGL texture to sampler slot `slot` (its unit): a cube map for slot 6, a
    // 2D texture otherwise. Nothing happens when the program does not declare the slot's
    // sampler; a slot outside the sampler slots fails an assertion.
    void BindTexture(u32 texture, int slot);
    // The same with a texture resource; null binds nothing, a texture that is not
    // initialised fails an assertion.
    void BindTextureResource(const Texture* texture, int slot);
    // Binds the maps of `material` to the samplers the program declares (each declared
    // map must exist: an assertion otherwise, once per material and map, and the slot is
    // skipped). Null only forgets the current material.
    void SetMaterial(Material* material);
    // Fog and ambient colours as bytes / 255.
    void SetFogAndAmbient(const Color& fogColor, float fogNear, float fogFar, const Color& globalAmbient);
    void SetRimColor(const Color& color);
    // Uploads the first `count` lights of the block (at most LightData::MAX_LIGHTS: more
    // fails an assertion and uploads five), the shadow matrix, bias and map. Nothing at
    // all for a program without uLightDiffuses.
    void SetLights(const LightData& lights, int count);

    // Values of the uniform table and the matrix uniforms; a name the program does not
    // declare is skipped.
    void SetFloat(ShaderUniform uniform, float value);
    void SetInt(ShaderUniform uniform, int value);
    void SetVec4(ShaderUniform uniform, const glm::vec4& value);
    void SetMatrix(ShaderUniform uniform, const glm::mat4& value);
    void SetMatrix(ShaderMatrix matrix, const glm::mat4& value);
    // The location of any other uniform the program declares, or -1.
    int FindUniform(const char* name) const;

    bool IsLinked() const { return mLinked; }
    u32 GetProgram() const { return mProgram; }
    Material* GetCurrentMaterial() const { return mCurrentMaterial; }
    Mesh* GetCurrentMesh() const { return mCurrentMesh; }
    int GetAttributeLocation(ShaderAttribute attribute) const { return mAttributes[attribute]; }
    int GetMatrixLocation(ShaderMatrix matrix) const { return mMatrices[matrix]; }
    int GetUniformLocation(ShaderUniform uniform) const { return mUniforms[uniform]; }
    bool HasUniform(ShaderUniform uniform) const { return mUniforms[uniform] != -1; }

private:
    void Link(const std::vector<std::string>& vertexFiles, const std::vector<std::string>& fragmentFiles);
    void LookUpLocations();
    void Prime();
    void DisableArrays();

    Material* mCurrentMaterial;
    Mesh* mCurrentMesh;
    bool mLinked;
    u32 mProgram;
    int mAttributes[NOX_SA_NUM];
    int mMatrices[NOX_SM_NUM];
    int mUniforms[NOX_SU_NUM];
};
} // namespace nox
