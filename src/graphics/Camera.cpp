#include "graphics/Camera.h"

namespace nox
{
Camera::Camera(int x, int y, int width, int height, const glm::vec3& position, const glm::vec3& target,
               const glm::vec3& up, float fov, float nearPlane, float farPlane)
    : mX(x), mY(y), mWidth(width), mHeight(height), mUp(up), mPosition(position), mTarget(target),
      mClearColor(90.0f / 255.0f, 0.0f, 38.0f / 255.0f, 1.0f), mClearMask(kColorBufferBit | kDepthBufferBit),
      mNear(nearPlane), mFar(farPlane), mPerspective(true), mFov(fov)
{
}
} // namespace nox
