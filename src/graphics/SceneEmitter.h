// What the scene preparation needs of a particle emitter: world bounds for culling and a
// way to hand its particles to the renderer as draw instances. The particle emitter
// component implements it; the renderer finds it through the owner's component of type
// NOX_CT_PARTEMITTER.
#pragma once

#include "graphics/BoundPrimitives.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace nox
{
class GraphicsManager;
struct DrawInstance;

class SceneEmitter
{
public:
    virtual ~SceneEmitter() = default;

    // Moves the emitter's bounds to the owner's world matrix (once per frame).
    virtual void UpdateWorldBounds(const glm::mat4& world) = 0;
    virtual const PrimitiveBoundingSphere& GetWorldSphere() const = 0;
    // True when the particles must be drawn back to front (transparent system, or a
    // blending mode other than normal).
    virtual bool IsSorted() const = 0;
    // Adds this frame's particles: through AddSortedInstance onto `sortedList` when
    // IsSorted, else through AddBatchedInstance. `forward` is the camera's forward axis
    // and `forwardOffset` its dot product with the camera position (depth = forward . p -
    // forwardOffset).
    virtual void AddParticles(GraphicsManager& graphics, std::vector<DrawInstance*>& sortedList,
                              const glm::vec3& forward, float forwardOffset) = 0;
};
} // namespace nox
