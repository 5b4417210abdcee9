/*
 * Converts light components into the parallel arrays a program receives, one index per light slot.
 * Reset gives each slot neutral values, and SetLight then overwrites one slot from an object's
 * placement and its light's settings, moving position and direction into view space on the way. A
 * slot that is not set again keeps its previous light until Reset runs.
 */
#include "graphics/LightData.h"

#include "core/Assert.h"
#include "graphics/LightComponent.h"
#include "objects/GameObject.h"
#include "objects/GameObjectHandle.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace nox
{
LightData::LightData() : mShadowLightMatrix(1.0f), mShadowBias(0.0f), mShadowMap(0)
{
    // Reset leaves the shadow matrix, bias and map alone, which is why the initialiser list sets
    // those three.
    Reset();
}

void LightData::Reset()
{
    for (int i = 0; i < MAX_LIGHTS; ++i)
    {
        mPositions[i] = glm::vec3(0.0f);
        mDirections[i] = glm::vec3(0.0f);
        mTypes[i] = NOX_LIGHTTYPE_POINT;
        mDiffuses[i] = glm::vec4(0.0f);
        mSpeculars[i] = glm::vec4(0.0f);
        // cos 15 and cos 30 degrees.
        mSpotInnerAngles[i] = 0.9659258f;
        mSpotOuterAngles[i] = 0.8660254f;
        mSpotFalloffs[i] = 1.0f;
        mNears[i] = 0.0f;
        mFars[i] = 0.0f;
    }
}

void LightData::SetLight(int slot, const GameObjectHandle& object, const LightComponent& light, const glm::mat4& view)
{
    NOX_ASSERT(object.IsValid());
    NOX_ASSERT(slot >= 0 && slot < MAX_LIGHTS);
    // The asserted conditions are tested again, so a bad call writes nothing even where execution
    // continues past an assertion.
    if (!object.IsValid() || slot < 0 || slot >= MAX_LIGHTS)
        return;
    const GameObject* owner = object.operator->();
    // The offset is scaled but not turned by the orientation: (0, 10, 0) at scale 2 lies 20 along
    // world y however the object faces.
    const glm::vec3 world = owner->mPosition + light.GetOffset() * owner->mScale;
    mPositions[slot] = glm::vec3(view * glm::vec4(world, 1.0f));
    const glm::vec3 direction = owner->mOrientation * glm::vec3(0.0f, 0.0f, 1.0f);
    // With w = 0 the view's translation drops out and only its rotation and scale act on the
    // direction.
    const glm::vec3 viewDirection(view * glm::vec4(direction, 0.0f));
    const float length = glm::length(viewDirection);
    // A zero vector is stored as it is, since dividing by its length would give NaN.
    mDirections[slot] = length > 0.0f ? viewDirection / length : viewDirection;
    mTypes[slot] = light.GetLightType();
    const auto scaled = [&light](const Color& c) {
        // Alpha is scaled like the colour channels; a channel of 255 at intensity 0.5 becomes 0.5,
        // and intensities above 1 give values above 1.
        return light.GetIntensityMultiplier() * glm::vec4(c.r, c.g, c.b, c.a) / 255.0f;
    };
    mDiffuses[slot] = scaled(light.GetDiffuse());
    mSpeculars[slot] = scaled(light.GetSpecular());
    mSpotInnerAngles[slot] = std::cos(light.GetSpotInnerAngle() * kRadiansPerDegree);
    mSpotOuterAngles[slot] = std::cos(light.GetSpotOuterAngle() * kRadiansPerDegree);
    mSpotFalloffs[slot] = light.GetSpotFalloff();
    const bool unbounded =
        light.GetLightType() == NOX_LIGHTTYPE_DIRECTIONAL || light.GetLightType() == NOX_LIGHTTYPE_SHADOW;
    mNears[slot] = unbounded ? 0.0f : light.GetLightNear();
    mFars[slot] = unbounded ? 0.0f : light.GetLightFar();
}
} // namespace nox
