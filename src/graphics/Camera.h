// One viewpoint: the viewport in window pixels, the eye, the target and the up hint, the
// projection parameters, and the clear colour and mask a frame seen through it starts with.
#pragma once

#include "platform/Types.h"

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
};
} // namespace nox
