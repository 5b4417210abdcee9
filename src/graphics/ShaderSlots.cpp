/*
 * Defines the three name tables that turn a slot number into the string the GLSL sources declare.
 * The enumerations of the header are the indices, so position alone ties a name to its slot and
 * both lists have to change together. Sizes come from the NUM enumerators: a surplus name does not
 * compile, but a missing one leaves a null pointer in the last entry. The header's extern
 * declarations must be seen first, since a const array at namespace scope would otherwise stay
 * private to this source.
 */
#include "graphics/ShaderSlots.h"

namespace nox
{
// Follows ShaderAttribute, not the order of fields in a vertex: aNormal is entry 1 and aTexCoord
// entry 2, though the mesh layout stores the texture coordinate first. Weight and bone carry no
// prefix.
const char* const kShaderAttributeNames[NOX_SA_NUM] = {"aVertex",  "aNormal",    "aTexCoord", "aBiTangent",
                                                       "aTangent", "aVertexCol", "weight",    "bone"};

// Follows ShaderMatrix. The inverse view matrix is not here but in the uniform table, as
// uInvViewMtx.
const char* const kShaderMatrixNames[NOX_SM_NUM] = {"uViewMtx", "uProjMtx", "boneMatrix", "uInvProjMtx"};

// Follows ShaderUniform. The first ten entries must also keep the order of MapType, because a
// sampler's slot serves as its texture unit: uShadowMap is entry 9 and so reads unit 9. A new
// sampler therefore cannot simply be appended after uScale.
const char* const kShaderUniformNames[NOX_SU_NUM] = {"uColorMap",
                                                     "uEmissiveMap",
                                                     "uSpecularMap",
                                                     "uNormalMap",
                                                     "uDissolveMap",
                                                     "uRandomMap",
                                                     "uEnvironmentMap",
                                                     "uGlossMap",
                                                     "uDepthMap",
                                                     "uShadowMap",
                                                     "uRimColor",
                                                     "uLightsNum",
                                                     "uLightTypes",
                                                     "uLightPositions",
                                                     "uLightDirections",
                                                     "uLightDiffuses",
                                                     "uLightSpeculars",
                                                     "uSpotInnerAngles",
                                                     "uSpotOuterAngles",
                                                     "uSpotFalloffs",
                                                     "uLightNears",
                                                     "uLightFars",
                                                     "uShadowLightMtx",
                                                     "uInvViewMtx",
                                                     "uHomogMtx",
                                                     "uShadowMapBias",
                                                     "uFogColor",
                                                     "uFogNear",
                                                     "uFogFar",
                                                     "uGlobalAmbient",
                                                     "uMapWidth",
                                                     "uMapHeight",
                                                     "uTime",
                                                     "uNear",
                                                     "uFar",
                                                     "uMapSize",
                                                     "uColorShift",
                                                     "uAmplitude",
                                                     "uSaturation",
                                                     "uSamples",
                                                     "uSamples2",
                                                     "uStrength",
                                                     "uSampleDistance",
                                                     "uScale"};
} // namespace nox
