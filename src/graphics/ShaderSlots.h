// The fixed vocabulary between the renderer's programs and its code: the sampler slots
// (a sampler's texture unit is its slot number), the vertex attributes, the matrix
// uniforms and the table of the other uniforms, each by the name the GLSL sources declare.
#pragma once

namespace nox
{
// Sampler slots. 0 to 7 are also a material's map roles; 8 and 9 are filled by the
// renderer (G-buffer targets, the shadow map).
enum MapType
{
    NOX_SHADER_MAPTYPE_COLOR = 0,       // uColorMap
    NOX_SHADER_MAPTYPE_EMISSIVE = 1,    // uEmissiveMap
    NOX_SHADER_MAPTYPE_SPECULAR = 2,    // uSpecularMap
    NOX_SHADER_MAPTYPE_NORMAL = 3,      // uNormalMap
    NOX_SHADER_MAPTYPE_DISSOLVE = 4,    // uDissolveMap
    NOX_SHADER_MAPTYPE_RANDOM = 5,      // uRandomMap
    NOX_SHADER_MAPTYPE_ENVIRONMENT = 6, // uEnvironmentMap, a cube map
    NOX_SHADER_MAPTYPE_GLOSS = 7,       // uGlossMap
    NOX_SHADER_MAPTYPE_DEPTH = 8,       // uDepthMap
    NOX_SHADER_MAPTYPE_SHADOW = 9,      // uShadowMap
    NOX_SHADER_MAPTYPE_NUM = 10
};

// The map roles a material fills.
constexpr int kMaterialMapCount = 8;

enum ShaderAttribute
{
    NOX_SA_VERTEX = 0, // aVertex, always bound to attribute index 0
    NOX_SA_NORMAL,     // aNormal
    NOX_SA_TEXCOORD,   // aTexCoord
    NOX_SA_BITANGENT,  // aBiTangent
    NOX_SA_TANGENT,    // aTangent
    NOX_SA_VERTEXCOL,  // aVertexCol
    NOX_SA_WEIGHT,     // weight
    NOX_SA_BONE,       // bone
    NOX_SA_NUM
};

enum ShaderMatrix
{
    NOX_SM_VIEW = 0, // uViewMtx
    NOX_SM_PROJ,     // uProjMtx
    NOX_SM_BONE,     // boneMatrix
    NOX_SM_INVPROJ,  // uInvProjMtx
    NOX_SM_NUM
};

// The uniform table. Slots 0 to 9 are the samplers of MapType.
enum ShaderUniform
{
    NOX_SU_COLORMAP = 0,
    NOX_SU_EMISSIVEMAP,
    NOX_SU_SPECULARMAP,
    NOX_SU_NORMALMAP,
    NOX_SU_DISSOLVEMAP,
    NOX_SU_RANDOMMAP,
    NOX_SU_ENVIRONMENTMAP,
    NOX_SU_GLOSSMAP,
    NOX_SU_DEPTHMAP,
    NOX_SU_SHADOWMAP,
    NOX_SU_RIMCOLOR,       // vec4
    NOX_SU_LIGHTSNUM,      // int
    NOX_SU_LIGHTTYPES,     // int[5]
    NOX_SU_LIGHTPOSITIONS, // vec3[5]
    NOX_SU_LIGHTDIRECTIONS,
    NOX_SU_LIGHTDIFFUSES, // vec4[5]
    NOX_SU_LIGHTSPECULARS,
    NOX_SU_SPOTINNERANGLES, // float[5]
    NOX_SU_SPOTOUTERANGLES,
    NOX_SU_SPOTFALLOFFS,
    NOX_SU_LIGHTNEARS,
    NOX_SU_LIGHTFARS,
    NOX_SU_SHADOWLIGHTMTX, // mat4
    NOX_SU_INVVIEWMTX,     // mat4
    NOX_SU_HOMOGMTX,       // mat4, looked up only
    NOX_SU_SHADOWMAPBIAS,  // float
    NOX_SU_FOGCOLOR,       // vec4
    NOX_SU_FOGNEAR,        // float
    NOX_SU_FOGFAR,
    NOX_SU_GLOBALAMBIENT, // vec4
    NOX_SU_MAPWIDTH,      // float
    NOX_SU_MAPHEIGHT,
    NOX_SU_TIME,
    NOX_SU_NEAR,
    NOX_SU_FAR,
    NOX_SU_MAPSIZE,
    NOX_SU_COLORSHIFT, // vec4
    NOX_SU_AMPLITUDE,  // float
    NOX_SU_SATURATION,
    NOX_SU_SAMPLES,  // int
    NOX_SU_SAMPLES2, // int
    NOX_SU_STRENGTH, // float
    NOX_SU_SAMPLEDISTANCE,
    NOX_SU_SCALE,
    NOX_SU_NUM
};

// The GLSL names, indexed by the enumerations above.
extern const char* const kShaderAttributeNames[NOX_SA_NUM];
extern const char* const kShaderMatrixNames[NOX_SM_NUM];
extern const char* const kShaderUniformNames[NOX_SU_NUM];
} // namespace nox
