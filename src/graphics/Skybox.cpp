/*
 * Turns a sky shell from its initial orientation by an angle computed afresh from the clock, so no
 * rounding error builds up.
 */
#include "graphics/Skybox.h"

#include <cmath>

namespace nox
{
Skybox::Skybox(Mesh* mesh, Material* material, const glm::vec3& scale, float intensity, const glm::quat& orientation,
               const glm::vec3& axis, float speed, const Color& color, int blendingMode)
    : mMesh(mesh), mMaterial(material), mScale(scale), mMultiplier(intensity), mOrientation(orientation),
      mInitialOrientation(orientation), mAxis(axis), mSpeed(speed), mColor(color), mBlendingMode(blendingMode)
{
}

glm::quat Skybox::OrientationAt(float levelClock, float stepsPerSecond) const
{
    if (mSpeed == 0.0f)
        return mInitialOrientation;
    // With speed 0.5, 60 steps per second and a clock of 3, the angle is 90 degrees, converted to
    // radians.
    const float angle = levelClock * stepsPerSecond * mSpeed * kRadiansPerDegree;
    const float s = std::sin(angle * 0.5f);
    const glm::quat turn(std::cos(angle * 0.5f), mAxis.x * s, mAxis.y * s, mAxis.z * s);
    const glm::quat turned = turn * mInitialOrientation;
    const float length = glm::length(turned);
    // A zero or non-finite length cannot be normalised, so the identity is returned.
    if (length == 0.0f || !std::isfinite(length))
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return turned / length;
}
} // namespace nox
