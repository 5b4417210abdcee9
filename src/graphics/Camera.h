// One viewpoint: a viewport in window pixels, an eye, a target and an up hint, the orbit
// (distance, pitch, yaw) that ties eye and target together, a perspective and an
// orthographic projection, and the clear colour and mask a frame seen through it starts
// with.
//
// A value type: the level editor snapshots and restores whole cameras by assignment. The
// fields are open to the engine: the renderer reads the viewport, the clear values and the
// projections; the shadow pass and the gameplay state write position, target, up, near and
// far directly and then call UpdateOrbit (and the projection setters).
//
// Conventions: right-handed world, +Y up; the orbit direction for pitch p and yaw y is
// (cos p cos y, sin p, -cos p sin y), so yaw 0 looks along +X and yaw pi/2 along -Z; orbit
// angles are radians, the field of view degrees. Every operation that moves the camera
// keeps the orbit and the two points in agreement and marks the orientation stale.
#pragma once

#include "platform/Types.h"

#include <glm/ext/quaternion_float.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace nox
{
class Camera
{
public:
    // OpenGL's colour and depth clear bits.
    static constexpr u32 kColorBufferBit = 0x4000;
    static constexpr u32 kDepthBufferBit = 0x0100;
    // The yaw wraps with this period (slightly less than 2 pi) into [0, kYawPeriod].
    static constexpr float kYawPeriod = 6.2830853f;
    // The pitch is clamped to +-(pi/2 - 0.01), short of looking straight up or down.
    static constexpr float kPitchLimit = 1.5607964f;

    enum Axis
    {
        NOX_CAMERA_AXIS_FORWARD = 0,
        NOX_CAMERA_AXIS_RIGHT = 1,
        NOX_CAMERA_AXIS_UP = 2
    };

    // Viewport (x, y, width, height) in window pixels; the field of view in degrees. The
    // perspective aspect is width / height; the orthographic scale starts at 0.1.
    Camera(int x, int y, int width, int height, const glm::vec3& position, const glm::vec3& target, const glm::vec3& up,
           float fov, float nearPlane, float farPlane);

    // Sets the OpenGL viewport and scissor rectangle to the camera's viewport. Needs the
    // renderer's context.
    void ApplyViewport() const;

    // Distance, pitch and yaw from position and target. While the two points coincide the
    // angles keep their last values (the direction is undefined) and the distance is 0.
    void UpdateOrbit();
    // Target from position and orbit.
    void UpdateTarget();
    // Position from target and orbit.
    void UpdatePosition();

    // Wraps and stores the yaw, then moves the eye around the target.
    void SetYaw(float yaw);
    // Wraps and stores the yaw, then turns the view around the eye.
    void SetYawKeepPosition(float yaw);
    // Clamps and stores the pitch, then moves the eye around the target.
    void SetPitch(float pitch);

    // The rotation whose basis is right (column 0), up (column 1) and back (column 2),
    // rebuilt from position, target and up on every call while it is stale; rebuilding
    // re-places the target on the orbit. When the basis is undefined (the eye on the
    // target, or looking along the up hint) the last orientation is kept.
    glm::quat GetOrientation();
    // Stores the rotation of `basis` (columns right, up, back) and re-places the target
    // straight ahead at the orbit distance.
    void SetOrientation(const glm::mat3& basis);

    glm::vec3 GetForward();
    glm::vec3 GetUp();
    glm::vec3 GetRight();

    // Moves eye and target together along the camera's forward, right or up axis; any
    // other axis moves nothing. The target is then re-placed from the orbit.
    void MoveAlongAxis(int axis, float amount);

    // Stores the field of view and rebuilds the perspective projection; the camera's own
    // near and far planes are left as they are.
    void SetPerspective(float fov, float aspect, float nearPlane, float farPlane);
    // Stores the scale and rebuilds the orthographic projection, which spans 2 x width x
    // scale by 2 x height x scale world units between the camera's near and far planes.
    void SetOrthographicScale(float scale);
    // Switches a perspective camera to orthographic at the scale |position.z| / 700, so
    // that the view at the eye's depth keeps roughly its size. An orthographic camera is
    // left alone. Setting mPerspective switches back.
    void SetOrthographic();

    // The inverse of the camera's world transform (orientation, then position); also kept
    // in mViewMatrix.
    const glm::mat4& GetViewMatrix();

    // The world point under a window point (x, y in pixels from the viewport's lower left,
    // z the depth 0 to 1), as gluUnProject computes it.
    static glm::vec3 Unproject(const glm::vec3& window, const glm::mat4& view, const glm::mat4& projection,
                               const glm::vec4& viewport);
    // The world points under the window pixel (x, y), counted from the top left of the
    // game window's client area: on the near plane, and on the far plane when `farOut` is
    // given (it may be null).
    void ScreenToWorld(float x, float y, glm::vec3& nearOut, glm::vec3* farOut);

    int mX;
    int mY;
    int mWidth;
    int mHeight;
    glm::vec3 mUp;
    glm::vec3 mPosition;
    glm::vec3 mTarget;
    bool mOrientationValid;
    glm::quat mOrientation;
    glm::mat4 mViewMatrix;
    glm::mat4 mPerspectiveMatrix;
    glm::mat4 mOrthographicMatrix;
    // Red, green, blue, alpha in [0, 1].
    glm::vec4 mClearColor;
    // OpenGL clear bits.
    u32 mClearMask;
    float mDistance;
    float mPitch;
    float mYaw;
    float mNear;
    float mFar;
    bool mPerspective;
    float mOrthographicScale;
    float mFov;

private:
    void BuildPerspective(float aspect);
};
} // namespace nox
