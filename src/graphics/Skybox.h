// One sky shell of a level or menu: a mesh drawn around the camera without lighting,
// turned about an axis as a pure function of the level clock (so it turns back while time
// is rewound). The renderer holds them in drawing order (GraphicsManager::mSkyboxes);
// levels and menus fill the list, the editor edits it.
#pragma once

#include "core/NOXMath.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace nox
{
class Material;
class Mesh;

struct Skybox
{
    Skybox() = default;
    // `orientation` becomes both the drawn and the initial orientation.
    Skybox(Mesh* mesh, Material* material, const glm::vec3& scale, float intensity, const glm::quat& orientation,
           const glm::vec3& axis, float speed, const Color& color, int blendingMode);

    // The drawn orientation at a level clock (seconds) with `stepsPerSecond` fixed steps
    // per second: the initial orientation turned by clock x steps x speed degrees about
    // the axis as stored; speed 0 gives the initial orientation back.
    glm::quat OrientationAt(float levelClock, float stepsPerSecond) const;

    Mesh* mMesh = nullptr;
    Material* mMaterial = nullptr;
    glm::vec3 mScale = glm::vec3(1.0f);
    // Kept for the level files; drawing ignores it.
    float mMultiplier = 1.0f;
    glm::quat mOrientation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    glm::quat mInitialOrientation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    glm::vec3 mAxis = glm::vec3(0.0f, 1.0f, 0.0f);
    // Degrees per fixed step.
    float mSpeed = 0.0f;
    Color mColor;
    // NOX_BLENDING_MODE_TYPES.
    int mBlendingMode = 0;
};
} // namespace nox
