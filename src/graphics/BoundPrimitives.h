// The local bounding volumes of a mesh and the world bounds derived from them.
//
// A mesh holds three local bounds (box, sphere, oriented box). A graphics component keeps
// its own primitives whose source points at the mesh's; Transform recomputes them from the
// source under a world matrix. The source is not owned.
#pragma once

#include <glm/glm.hpp>

namespace nox
{
class Primitive
{
public:
    virtual ~Primitive() {}
    // Recomputes this primitive from its source under `world`. Does nothing without a source.
    virtual void Transform(const glm::mat4& world) = 0;
};

class PrimitiveAABB : public Primitive
{
public:
    void Transform(const glm::mat4& world) override;

    const PrimitiveAABB* mSource = nullptr;
    glm::vec3 mHalfExtents = glm::vec3(0.0f);
    glm::vec3 mCenter = glm::vec3(0.0f);
};

class PrimitiveBoundingSphere : public Primitive
{
public:
    // A new sphere takes the shared default sphere as its source until it is bound to a mesh.
    PrimitiveBoundingSphere();
    PrimitiveBoundingSphere(const PrimitiveBoundingSphere& other) = default;
    PrimitiveBoundingSphere& operator=(const PrimitiveBoundingSphere& other) = default;

    void Transform(const glm::mat4& world) override;

    // The program's one default sphere: the unit cube's circumsphere, its own source.
    static const PrimitiveBoundingSphere& Default();

    const PrimitiveBoundingSphere* mSource;
    float mRadius = 0.0f;
    float mSquaredRadius = 0.0f;
    glm::vec3 mCenter = glm::vec3(0.0f);

private:
    struct DefaultTag
    {
    };
    explicit PrimitiveBoundingSphere(DefaultTag);
};

class PrimitiveOBB : public Primitive
{
public:
    void Transform(const glm::mat4& world) override;

    const PrimitiveOBB* mSource = nullptr;
    // Columns are the half-axes: unit direction times half length.
    glm::mat3 mAxes = glm::mat3(0.5f);
    glm::vec3 mCenter = glm::vec3(0.0f);
};
} // namespace nox
