// One viewpoint: the viewport in window pixels, the eye, the target and the up hint, the
// projection parameters, and the clear colour and mask a frame seen through it starts with.
#pragma once

#include "platform/Types.h"

#include <glm/ext/quaternion_float.hpp>
#include <glm/glm.hpp>

namespace nox
{
class Camera
{
public:
    // OpenGL's colour and depth clear bits.
    static constexpr u32 kColorBufferBit = 0x4000;
    static constexpr u32 kDepthBufferBit = 0x0100;

    Camera(int x, int y, int width, int height, const glm::vec3& position, const glm::vec3& target, const glm::vec3& up,
           float fov, float nearPlane, float farPlane);

    // The orbit distance from position and target (a camera moved by setting its points
    // calls this).
    void UpdateOrbit();
    // The rotation whose columns are right, up and back as seen from position to target;
    // the last one when the eye sits on the target.
    glm::quat GetOrientation();
    // Turns the camera to the basis (columns right, up, back) about its position: the
    // target moves to the orbit distance straight ahead.
    void SetOrientation(const glm::mat3& basis);

    int mX;
    int mY;
    int mWidth;
    int mHeight;
    glm::vec3 mUp;
    glm::vec3 mPosition;
    glm::vec3 mTarget;
    // Red, green, blue, alpha in [0, 1].
    glm::vec4 mClearColor;
    // OpenGL clear bits; a state's draw adds the colour bit before the frame starts.
    u32 mClearMask;
    float mNear;
    float mFar;
    bool mPerspective;
    float mFov;
    glm::quat mOrientation;
    // Length of target - position.
    float mDistance;
};
} // namespace nox
