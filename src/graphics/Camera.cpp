#include "graphics/Camera.h"

#include <glm/gtc/quaternion.hpp>

namespace nox
{
Camera::Camera(int x, int y, int width, int height, const glm::vec3& position, const glm::vec3& target,
               const glm::vec3& up, float fov, float nearPlane, float farPlane)
    : mX(x), mY(y), mWidth(width), mHeight(height), mUp(up), mPosition(position), mTarget(target),
      mClearColor(90.0f / 255.0f, 0.0f, 38.0f / 255.0f, 1.0f), mClearMask(kColorBufferBit | kDepthBufferBit),
      mNear(nearPlane), mFar(farPlane), mPerspective(true), mFov(fov), mOrientation(1.0f, 0.0f, 0.0f, 0.0f),
      mDistance(0.0f)
{
    UpdateOrbit();
}

void Camera::UpdateOrbit()
{
    mDistance = glm::length(mTarget - mPosition);
}

glm::quat Camera::GetOrientation()
{
    if (!(mDistance > 0.0f))
        return mOrientation;
    const glm::vec3 back = (mPosition - mTarget) / mDistance;
    const glm::vec3 side = glm::cross(mUp, back);
    const float sideLength = glm::length(side);
    if (!(sideLength > 1e-6f))
        return mOrientation;
    const glm::vec3 right = side / sideLength;
    SetOrientation(glm::mat3(right, glm::cross(back, right), back));
    return mOrientation;
}

void Camera::SetOrientation(const glm::mat3& basis)
{
    glm::quat q = glm::quat_cast(basis);
    const float length = glm::length(q);
    q = length > 0.0f ? q / length : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    mOrientation = q;
    mTarget = mPosition - mDistance * glm::vec3(glm::mat3_cast(q)[2]);
    UpdateOrbit();
}
} // namespace nox
