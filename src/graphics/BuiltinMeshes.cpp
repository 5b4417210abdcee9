#include "graphics/BuiltinMeshes.h"

#include "core/NOXMath.h"

#include <cmath>
#include <iterator>

namespace nox
{
namespace
{

void BuildCube(std::vector<MeshVertex>& v, std::vector<u16>& idx)
{
    v.assign(8, MeshVertex());
    for (int i = 0; i < 8; ++i)
        v[i].mPosition = glm::vec3((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
    static const u16 kTriangles[] = {4, 7, 6, 4, 5, 7, 7, 3, 6, 3, 2, 6, 2, 3, 0, 3, 1, 0,
                                     1, 5, 4, 1, 4, 0, 6, 2, 0, 6, 0, 4, 7, 5, 1, 1, 3, 7};
    idx.assign(std::begin(kTriangles), std::end(kTriangles));
}

void BuildSphere(std::vector<MeshVertex>& v, std::vector<u16>& idx)
{
    const int kRings = 9;
    const int kSegments = 10;
    v.assign(2 + kRings * kSegments, MeshVertex());
    v[0].mPosition = glm::vec3(0.0f, 0.5f, 0.0f);
    for (int k = 1; k <= kRings; ++k)
    {
        const double theta = 18.0 * k * kRadiansPerDegreeD;
        for (int j = 0; j < kSegments; ++j)
        {
            const double phi = 36.0 * j * kRadiansPerDegreeD;
            v[1 + kSegments * (k - 1) + j].mPosition = glm::vec3(
                static_cast<float>(0.5 * std::sin(theta) * std::cos(phi)), static_cast<float>(0.5 * std::cos(theta)),
                static_cast<float>(-0.5 * std::sin(theta) * std::sin(phi)));
        }
    }
    v[91].mPosition = glm::vec3(0.0f, -0.5f, 0.0f);

    idx.clear();
    auto tri = [&idx](int a, int b, int c)
    {
        idx.push_back(static_cast<u16>(a));
        idx.push_back(static_cast<u16>(b));
        idx.push_back(static_cast<u16>(c));
    };
    for (int j = 0; j < kSegments; ++j)
        tri(0, j + 1, (j + 1) % kSegments + 1);
    for (int k = 1; k < kRings; ++k)
    {
        const int ring = 1 + kSegments * (k - 1);
        for (int j = 0; j < kSegments; ++j)
        {
            const int a = ring + j;
            const int aNext = ring + (j + 1) % kSegments;
            tri(a, a + kSegments, aNext + kSegments);
            tri(a, aNext + kSegments, aNext);
        }
    }
    const int lastRing = 1 + kSegments * (kRings - 1);
    for (int j = 0; j < kSegments; ++j)
        tri(lastRing + j, 91, lastRing + (j + 1) % kSegments);
}

void BuildPlane(std::vector<MeshVertex>& v, std::vector<u16>& idx)
{
    v.assign(4, MeshVertex());
    v[0].mPosition = glm::vec3(0.5f, 0.0f, -0.5f);
    v[1].mPosition = glm::vec3(-0.5f, 0.0f, -0.5f);
    v[2].mPosition = glm::vec3(-0.5f, 0.0f, 0.5f);
    v[3].mPosition = glm::vec3(0.5f, 0.0f, 0.5f);
    idx = {0, 1, 2, 0, 2, 3};
}

void BuildHexagon(std::vector<MeshVertex>& v, std::vector<u16>& idx)
{
    v.assign(12, MeshVertex());
    for (int r = 0; r < 2; ++r)
    {
        const float y = r == 0 ? 0.5f : -0.5f;
        for (int k = 0; k < 6; ++k)
        {
            const double alpha = (90.0 - 60.0 * k) * kRadiansPerDegreeD;
            v[6 * r + k].mPosition =
                glm::vec3(static_cast<float>(0.5 * std::cos(alpha)), y, static_cast<float>(0.5 * std::sin(alpha)));
        }
    }
    static const u16 kTriangles[] = {
        0, 1,  5, 1, 2,  5, 2, 3,  4, 5,  2,  4,                      // top
        0, 6,  1, 6, 7,  1, 1, 7,  2, 7,  8,  2,  2, 8,  3, 8,  9, 3, // sides
        3, 9,  4, 9, 10, 4, 4, 10, 5, 10, 11, 5,  5, 11, 0, 11, 6, 0, // sides
        6, 11, 7, 7, 11, 8, 8, 10, 9, 10, 8,  11,                     // bottom
    };
    idx.assign(std::begin(kTriangles), std::end(kTriangles));
}
} // namespace

bool BuildBuiltinShape(int shape, std::vector<MeshVertex>& vertices, std::vector<u16>& indices)
{
    switch (shape)
    {
    case NOX_SHAPE_CUBE:
        BuildCube(vertices, indices);
        return true;
    case NOX_SHAPE_SPHERE:
        BuildSphere(vertices, indices);
        return true;
    case NOX_SHAPE_PLANE:
        BuildPlane(vertices, indices);
        return true;
    case NOX_SHAPE_HEXAGON:
        BuildHexagon(vertices, indices);
        return true;
    default:
        return false;
    }
}
} // namespace nox
