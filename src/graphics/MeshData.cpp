/*
 * Works out the local bounds of a mesh from its vertex positions, in passes over one vertex list.
 * The first pass gives the box; the next finds a pair of far-apart vertices whose midpoint starts
 * a sphere, and another grows that sphere. A last pass measures the sphere about the origin, and
 * the smaller of the two is stored.
 */
#include "graphics/MeshData.h"

#include "core/Logger.h"

#include <glm/geometric.hpp>

namespace nox
{
void ComputeMeshBounds(MeshData& data)
{
    if (data.mAttribs.empty())
    {
        NOX_LOG(1) << "ComputeMeshBounds | No vertices to bound; the bounds are left as they were" << std::endl;
        return;
    }
    const std::vector<MeshVertex>& v = data.mAttribs;

    glm::vec3 lo(3.4028235e38f);
    glm::vec3 hi(-3.4028235e38f);
    for (const MeshVertex& vertex : v)
    {
        lo = glm::min(lo, vertex.mPosition);
        hi = glm::max(hi, vertex.mPosition);
    }
    const glm::vec3 center = (lo + hi) / 2.0f;
    data.mAABB.mCenter = center;
    data.mAABB.mHalfExtents = hi - center;

    // First estimate: the pair of axis extremes that lie farthest apart.
    std::size_t minIndex[3] = {0, 0, 0};
    std::size_t maxIndex[3] = {0, 0, 0};
    for (std::size_t i = 1; i < v.size(); ++i)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            // The strict comparisons keep the first vertex on ties, so the starting sphere depends
            // on vertex order.
            if (v[i].mPosition[axis] < v[minIndex[axis]].mPosition[axis])
                minIndex[axis] = i;
            if (v[i].mPosition[axis] > v[maxIndex[axis]].mPosition[axis])
                maxIndex[axis] = i;
        }
    }
    float span[3];
    for (int axis = 0; axis < 3; ++axis)
        span[axis] = glm::length(v[maxIndex[axis]].mPosition - v[minIndex[axis]].mPosition);
    // Equal spans fall to the later axis: spans 2, 2, 2 pick axis 2.
    int pick;
    if (span[0] > span[1])
        pick = span[0] > span[2] ? 0 : 2;
    else
        pick = span[1] > span[2] ? 1 : 2;
    const glm::vec3 a = v[minIndex[pick]].mPosition;
    const glm::vec3 b = v[maxIndex[pick]].mPosition;
    glm::vec3 sphereCenter = (a + b) / 2.0f;
    float radius = glm::length(b - a) / 2.0f;

    // Growth: every vertex outside moves the sphere just far enough to hold it.
    for (const MeshVertex& vertex : v)
    {
        const glm::vec3 p = vertex.mPosition;
        const float d = glm::length(p - sphereCenter);
        if (d > radius)
        {
            // `back` is the point of the old sphere opposite p, and the new diameter runs from it
            // to p. With centre 0, radius 1 and p at x = 3, back is -1, the centre becomes 1 and
            // the radius 2. As d exceeds a radius of at least 0, the division never meets zero.
            const glm::vec3 back = sphereCenter - (p - sphereCenter) / d * radius;
            sphereCenter = (back + p) / 2.0f;
            radius = glm::length(sphereCenter - back);
        }
    }

    // A sphere about the origin is used instead when it is smaller.
    float farthest = 0.0f;
    for (const MeshVertex& vertex : v)
        farthest = glm::max(farthest, glm::length(vertex.mPosition));
    if (radius > farthest)
    {
        sphereCenter = glm::vec3(0.0f);
        radius = farthest;
    }

    data.mSphere.mCenter = sphereCenter;
    data.mSphere.mRadius = radius;
    data.mSphere.mSquaredRadius = radius * radius;
}
} // namespace nox
