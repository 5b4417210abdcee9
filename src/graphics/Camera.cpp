/*
 * Keeps an eye point, a target point and the distance, pitch and yaw between them in step, and
 * derives the orientation, view matrix and projections. An operation either changes the angles and
 * recomputes one point, or changes the points and measures the angles again with UpdateOrbit. Each
 * of those recomputations clears mOrientationValid, so the next GetOrientation rebuilds the
 * rotation from the points. The axis getters and the view matrix go through GetOrientation, so
 * reading them can re-place the target. Code that writes the points directly must call UpdateOrbit
 * first, because the rebuild divides by mDistance.
 */
#include "graphics/Camera.h"

#include "core/System.h"
#include "core/Window.h"
#include "graphics/GLInternal.h"

#include <glm/ext/quaternion_common.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include <cmath>

namespace nox
{
namespace
{
// The orbit direction for pitch p and yaw y.
glm::vec3 OrbitDirection(float pitch, float yaw)
{
    return glm::vec3(std::cos(pitch) * std::cos(yaw), std::sin(pitch), -std::cos(pitch) * std::sin(yaw));
}

float WrapYaw(float yaw)
{
    if (yaw < 0.0f)
    {
        // A loop, since the input may be several turns away: -7 becomes -0.7169147, then
        // 5.5661706.
        while (yaw < 0.0f)
            yaw += Camera::kYawPeriod;
    }
    else
    {
        // The comparison is strict, so a yaw of exactly kYawPeriod stays as it is and does not
        // fold to 0.
        while (yaw > Camera::kYawPeriod)
            yaw -= Camera::kYawPeriod;
    }
    return yaw;
}

// Basis columns of a unit quaternion (x, y, z, w).
glm::vec3 RightOf(const glm::quat& q)
{
    return glm::vec3(1.0f - 2.0f * (q.y * q.y + q.z * q.z), 2.0f * (q.x * q.y + q.z * q.w),
                     2.0f * (q.x * q.z - q.y * q.w));
}

glm::vec3 UpOf(const glm::quat& q)
{
    return glm::vec3(2.0f * (q.x * q.y - q.z * q.w), 1.0f - 2.0f * (q.x * q.x + q.z * q.z),
                     2.0f * (q.y * q.z + q.x * q.w));
}

// The third basis column points backwards out of the view, hence the negation: the identity
// quaternion looks along (0, 0, -1).
glm::vec3 ForwardOf(const glm::quat& q)
{
    return -glm::vec3(2.0f * (q.x * q.z + q.y * q.w), 2.0f * (q.y * q.z - q.x * q.w),
                      1.0f - 2.0f * (q.x * q.x + q.y * q.y));
}

bool IsFinite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

Camera::Camera(int x, int y, int width, int height, const glm::vec3& position, const glm::vec3& target,
               const glm::vec3& up, float fov, float nearPlane, float farPlane)
    : mX(x), mY(y), mWidth(width), mHeight(height), mUp(up), mPosition(position), mTarget(target),
      mOrientationValid(false), mOrientation(1.0f, 0.0f, 0.0f, 0.0f), mViewMatrix(1.0f), mPerspectiveMatrix(0.0f),
      mOrthographicMatrix(0.0f), mClearColor(0.3529412f, 0.0f, 0.14901961f, 1.0f),
      mClearMask(kColorBufferBit | kDepthBufferBit), mDistance(0.0f), mPitch(0.0f), mYaw(0.0f), mNear(nearPlane),
      mFar(farPlane), mPerspective(true), mOrthographicScale(0.1f), mFov(fov)
{
    // BuildPerspective reads the field of view and planes from the members, so these must be set
    // first. The casts matter: in integers 1280 / 720 would be 1.
    BuildPerspective(static_cast<float>(width) / static_cast<float>(height));
    SetOrthographicScale(0.1f);
    UpdateOrbit();
}

void Camera::ApplyViewport() const
{
    glViewport(mX, mY, mWidth, mHeight);
    // The scissor box follows the viewport because glClear is limited by the scissor box and not
    // by the viewport.
    glScissor(mX, mY, mWidth, mHeight);
}

void Camera::UpdateOrbit()
{
    const glm::vec3 delta = mTarget - mPosition;
    mDistance = glm::length(delta);
    // Cleared before the early return, so points that coincide also mark the orientation stale.
    mOrientationValid = false;
    // With the eye on the target there is no direction to measure: the angles stay as
    // they were, so the camera keeps facing the same way.
    if (!(mDistance > 0.0f))
        return;
    // Z is negated to match OrbitDirection: a delta of (0, 0, -1) gives atan2(1, 0), which is
    // pi/2. The result lies in [-pi, pi] and is not wrapped here, so mYaw can be negative until a
    // yaw setter runs.
    mYaw = static_cast<float>(std::atan2(-static_cast<double>(delta.z), static_cast<double>(delta.x)));
    float sine = delta.y / mDistance;
    // Rounding can put the ratio a hair outside [-1, 1] for a vertical view.
    sine = sine > 1.0f ? 1.0f : (sine < -1.0f ? -1.0f : sine);
    // kPitchLimit is not applied here: points placed straight above each other give a full pi/2.
    mPitch = std::asin(sine);
}

void Camera::UpdateTarget()
{
    mTarget = mPosition + mDistance * OrbitDirection(mPitch, mYaw);
    mOrientationValid = false;
}

void Camera::UpdatePosition()
{
    mPosition = mTarget - mDistance * OrbitDirection(mPitch, mYaw);
    mOrientationValid = false;
}

void Camera::SetYaw(float yaw)
{
    mYaw = WrapYaw(yaw);
    UpdatePosition();
}

void Camera::SetYawKeepPosition(float yaw)
{
    mYaw = WrapYaw(yaw);
    UpdateTarget();
}

void Camera::SetPitch(float pitch)
{
    if (pitch <= -kPitchLimit)
        pitch = -kPitchLimit;
    else if (pitch >= kPitchLimit)
        pitch = kPitchLimit;
    // At the limit cos(pitch) is still about 0.01, so the yaw keeps a horizontal part to act on.
    mPitch = pitch;
    UpdatePosition();
}

// Every early return below the first leaves the flag clear, so the next call tries the rebuild
// again.
glm::quat Camera::GetOrientation()
{
    if (mOrientationValid)
        return mOrientation;
    // The basis is undefined while the eye sits on the target or looks along the up hint;
    // the last orientation stands in for it rather than a view made of NaNs.
    if (!(mDistance > 0.0f))
        return mOrientation;
    // Unit length only while mDistance matches the two points. Eye (0, 0, 150), target (0, 0, 149)
    // and up (0, 1, 0) give back (0, 0, 1), right (1, 0, 0) and camUp (0, 1, 0), the identity
    // rotation.
    const glm::vec3 back = (mPosition - mTarget) / mDistance;
    const glm::vec3 side = glm::cross(mUp, back);
    const float sideLength = glm::length(side);
    // The cross product shrinks to zero as the view nears the up hint. Written as a negated test,
    // it also catches a NaN length.
    if (!(sideLength > 1e-6f) || !IsFinite(back))
        return mOrientation;
    const glm::vec3 right = side / sideLength;
    // Replaces the up hint, which may be tilted towards the view, with a vector perpendicular to
    // both other axes; it needs no normalising.
    const glm::vec3 camUp = glm::cross(back, right);
    SetOrientation(glm::mat3(right, camUp, back));
    return mOrientation;
}

void Camera::SetOrientation(const glm::mat3& basis)
{
    glm::quat q = glm::quat_cast(basis);
    const float length = glm::length(q);
    // The axis formulas above hold for unit quaternions only, so the length is divided out here; a
    // zero quaternion becomes the identity.
    q = length > 0.0f ? q / length : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    mOrientation = q;
    mOrientationValid = true;
    mTarget = mPosition + mDistance * ForwardOf(q);
    // The orbit follows the re-placed target; this marks the orientation stale again, so
    // every reader rebuilds it from the points.
    UpdateOrbit();
}

glm::vec3 Camera::GetForward()
{
    return ForwardOf(GetOrientation());
}

glm::vec3 Camera::GetUp()
{
    return UpOf(GetOrientation());
}

glm::vec3 Camera::GetRight()
{
    return RightOf(GetOrientation());
}

void Camera::MoveAlongAxis(int axis, float amount)
{
    glm::vec3 step(0.0f);
    switch (axis)
    {
    case NOX_CAMERA_AXIS_FORWARD:
        step = GetForward();
        break;
    case NOX_CAMERA_AXIS_RIGHT:
        step = GetRight();
        break;
    case NOX_CAMERA_AXIS_UP:
        step = GetUp();
        break;
    default:
        break;
    }
    // Both points get the same offset, so distance, pitch and yaw still describe them and no
    // UpdateOrbit is needed.
    mTarget += amount * step;
    mPosition += amount * step;
    UpdateTarget();
}

void Camera::BuildPerspective(float aspect)
{
    // Half the height of the near plane: a field of view of 90 degrees and a near plane of 0.1
    // give 0.1. Element [1][1] is then 1, and at an aspect of 16:9 [0][0] is 0.5625.
    const float range = std::tan(glm::radians(mFov) * 0.5f) * mNear;
    mPerspectiveMatrix = glm::mat4(0.0f);
    mPerspectiveMatrix[0][0] = 2.0f * mNear / (2.0f * range * aspect);
    mPerspectiveMatrix[1][1] = 2.0f * mNear / (2.0f * range);
    mPerspectiveMatrix[2][2] = -(mFar + mNear) / (mFar - mNear);
    // GLM indexes column first, so this copies the negated view z into w for the perspective
    // divide. The depth terms then map the near plane to -1 and the far plane to +1.
    mPerspectiveMatrix[2][3] = -1.0f;
    mPerspectiveMatrix[3][2] = -2.0f * mFar * mNear / (mFar - mNear);
}

void Camera::SetPerspective(float fov, float aspect, float, float)
{
    mFov = fov;
    BuildPerspective(aspect);
}

void Camera::SetOrthographicScale(float scale)
{
    mOrthographicScale = scale;
    // For a 1280 x 720 viewport at scale 0.1 the half extents are 72 high and 128 wide.
    const float halfHeight = static_cast<float>(mHeight) * scale;
    const float halfWidth = static_cast<float>(mWidth) / static_cast<float>(mHeight) * halfHeight;
    mOrthographicMatrix = glm::mat4(0.0f);
    mOrthographicMatrix[0][0] = 1.0f / halfWidth;
    mOrthographicMatrix[1][1] = 1.0f / halfHeight;
    mOrthographicMatrix[2][2] = -2.0f / (mFar - mNear);
    mOrthographicMatrix[3][2] = -(mFar + mNear) / (mFar - mNear);
    mOrthographicMatrix[3][3] = 1.0f;
}

void Camera::SetOrthographic()
{
    // A second call must not derive the scale again, or it would overwrite one set since the
    // switch.
    if (!mPerspective)
        return;
    mPerspective = false;
    // The factor is 1 / 700: an eye at z = 150 gives a scale of about 0.214.
    SetOrthographicScale(std::fabs(mPosition.z) * 0.0014285714f);
}

const glm::mat4& Camera::GetViewMatrix()
{
    glm::mat4 world = glm::mat4_cast(GetOrientation());
    // The fourth column holds the translation, which makes this the camera-to-world matrix that
    // the inverse below turns around.
    world[3] = glm::vec4(mPosition, 1.0f);
    mViewMatrix = glm::inverse(world);
    return mViewMatrix;
}

glm::vec3 Camera::Unproject(const glm::vec3& window, const glm::mat4& view, const glm::mat4& projection,
                            const glm::vec4& viewport)
{
    // Pixels and depth go to OpenGL's [-1, 1] cube: in a viewport 1280 wide starting at 0, x = 640
    // maps to 0, and depth 0 maps to -1.
    const glm::vec4 normalised((window.x - viewport.x) / viewport.z * 2.0f - 1.0f,
                               (window.y - viewport.y) / viewport.w * 2.0f - 1.0f, 2.0f * window.z - 1.0f, 1.0f);
    const glm::vec4 world = glm::inverse(projection * view) * normalised;
    // Dividing by w undoes the perspective division; under the orthographic projection w is 1 up
    // to rounding.
    return glm::vec3(world) / world.w;
}

void Camera::ScreenToWorld(float x, float y, glm::vec3& nearOut, glm::vec3* farOut)
{
    const glm::mat4& projection = mPerspective ? mPerspectiveMatrix : mOrthographicMatrix;
    const glm::mat4 view = GetViewMatrix();
    const glm::vec4 viewport(static_cast<float>(mX), static_cast<float>(mY), static_cast<float>(mWidth),
                             static_cast<float>(mHeight));
    const Window* window = System::Instance()->mWindow;
    const int height = window ? window->mClientHeight : mHeight;
    // Window rows count down from the top while OpenGL counts up from the bottom: in a client area
    // 720 high, y = 700 becomes 20. The client height is used because the viewport may cover only
    // part of the window.
    const float windowY = static_cast<float>(height) - y;
    nearOut = Unproject(glm::vec3(x, windowY, 0.0f), view, projection, viewport);
    if (farOut)
        *farOut = Unproject(glm::vec3(x, windowY, 1.0f), view, projection, viewport);
}
} // namespace nox
