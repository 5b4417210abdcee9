// The block of lights every program receives: at most five lights, slot 0 the shadow
// light and slots 1 to 4 the others, in the view space of the frame's camera, plus the
// shadow light's matrix, bias and map. Copied by value (a pass may work on a copy).
//
// The renderer fills it once per drawn scene (light gathering) and every UseShader of the
// frame uploads it through Shader::SetLights.
#pragma once

#include "core/EngineEnums.h"

#include "platform/Types.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace nox
{
class GameObjectHandle;
class LightComponent;

struct LightData
{
    static constexpr int MAX_LIGHTS = 5;

    // Every slot at its reset values; the shadow-light matrix starts as the identity.
    LightData();
    // Every slot back to its reset values; the shadow-light matrix, bias and map stay.
    void Reset();
    // Fills slot `slot` from the light component of `object` seen through `view`: position
    // (object position + offset x scale) and direction (the object's +z) in view space,
    // type, colours times the intensity, spot cosines and falloff, near and far (0 for
    // directional and shadow lights). A dead handle fails an assertion and fills nothing.
    void SetLight(int slot, const GameObjectHandle& object, const LightComponent& light, const glm::mat4& view);

    glm::vec3 mPositions[MAX_LIGHTS];
    glm::vec3 mDirections[MAX_LIGHTS];
    // NOX_LIGHT_TYPES values.
    int mTypes[MAX_LIGHTS];
    glm::vec4 mDiffuses[MAX_LIGHTS];
    glm::vec4 mSpeculars[MAX_LIGHTS];
    // Cosines of the spot cone's inner and outer half angles.
    float mSpotInnerAngles[MAX_LIGHTS];
    float mSpotOuterAngles[MAX_LIGHTS];
    float mSpotFalloffs[MAX_LIGHTS];
    float mNears[MAX_LIGHTS];
    float mFars[MAX_LIGHTS];
    glm::mat4 mShadowLightMatrix;
    float mShadowBias;
    // OpenGL texture name of the shadow map; 0 while there is none.
    u32 mShadowMap;
};
} // namespace nox
