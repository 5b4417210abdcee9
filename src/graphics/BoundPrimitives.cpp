#include "graphics/BoundPrimitives.h"

#include <cmath>

namespace nox
{
namespace
{
glm::vec3 TransformPoint(const glm::mat4& m, const glm::vec3& p)
{
    return glm::vec3(m * glm::vec4(p, 1.0f));
}
} // namespace

void PrimitiveAABB::Transform(const glm::mat4& world)
{
    if (!mSource)
        return;
    const glm::vec3 h = mSource->mHalfExtents;
    mCenter = TransformPoint(world, mSource->mCenter);
    for (int i = 0; i < 3; ++i)
        mHalfExtents[i] = std::fabs(world[0][i]) * h.x + std::fabs(world[1][i]) * h.y + std::fabs(world[2][i]) * h.z;
}

PrimitiveBoundingSphere::PrimitiveBoundingSphere() : mSource(&Default())
{
}

PrimitiveBoundingSphere::PrimitiveBoundingSphere(DefaultTag)
    : mSource(this), mRadius(0.8660254f), mSquaredRadius(0.75f), mCenter(0.0f)
{
}

const PrimitiveBoundingSphere& PrimitiveBoundingSphere::Default()
{
    static const PrimitiveBoundingSphere sDefault{DefaultTag()};
    return sDefault;
}

void PrimitiveBoundingSphere::Transform(const glm::mat4& world)
{
    if (!mSource || mSource == this)
        return;
    const glm::vec3 sourceCenter = mSource->mCenter;
    const float sourceRadius = mSource->mRadius;
    mCenter = TransformPoint(world, sourceCenter);
    // The radius is measured along the transformed x axis.
    const glm::vec3 edge = TransformPoint(world, sourceCenter + glm::vec3(sourceRadius, 0.0f, 0.0f)) - mCenter;
    mSquaredRadius = glm::dot(edge, edge);
    mRadius = std::sqrt(mSquaredRadius);
}

void PrimitiveOBB::Transform(const glm::mat4& world)
{
    if (!mSource)
        return;
    mCenter = TransformPoint(world, mSource->mCenter);
    mAxes = glm::mat3(world) * mSource->mAxes;
}
} // namespace nox
