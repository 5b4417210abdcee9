#include "TileParts.h"

#include <cstdio>

namespace modelgen
{
namespace
{
const float kHalfWidth = 0.8660254f;
const float kHalfHeight = 0.68031f * 0.5f;
const glm::vec3 kUp(0.0f, 1.0f, 0.0f);

// The six side corners in the lattice's corner order (x, z).
glm::vec2 Corner(int k)
{
    static const glm::vec2 kCorners[6] = {{0.0f, -1.0f}, {kHalfWidth, -0.5f}, {kHalfWidth, 0.5f},
                                          {0.0f, 1.0f},  {-kHalfWidth, 0.5f}, {-kHalfWidth, -0.5f}};
    return kCorners[((k % 6) + 6) % 6];
}

glm::vec2 TopUV(const glm::vec3& p)
{
    return glm::vec2(0.5f + p.x * 0.5f, 0.5f - p.z * 0.5f);
}

// A flat hexagon fan at height y facing `normal` (+y or -y).
void HexagonFan(ModelBuilder& b, float y, const glm::vec3& normal)
{
    const u16 centre = b.Vertex(glm::vec3(0.0f, y, 0.0f), glm::vec2(0.5f), normal, glm::vec3(1, 0, 0));
    u16 ring[6];
    for (int k = 0; k < 6; ++k)
    {
        const glm::vec3 p(Corner(k).x, y, Corner(k).y);
        ring[k] = b.Vertex(p, TopUV(p), normal, glm::vec3(1, 0, 0));
    }
    for (int k = 0; k < 6; ++k)
        b.Triangle(centre, ring[k], ring[(k + 1) % 6], normal);
}

// A top face whose inner ring (half way to the corners) and centre are raised or sunk by
// the given offsets; the rim stays at the prism's top so neighbouring parts meet.
NamedModel TopPart(const std::string& name, const float inner[6], float centreOffset, int rotation)
{
    ModelBuilder b;
    const u16 centre =
        b.Vertex(glm::vec3(0.0f, kHalfHeight + centreOffset, 0.0f), glm::vec2(0.5f), kUp, glm::vec3(1, 0, 0));
    u16 innerRing[6];
    u16 outerRing[6];
    for (int k = 0; k < 6; ++k)
    {
        const glm::vec2 c = Corner(k);
        const glm::vec3 pi(c.x * 0.5f, kHalfHeight + inner[(k + rotation) % 6], c.y * 0.5f);
        const glm::vec3 po(c.x, kHalfHeight, c.y);
        innerRing[k] = b.Vertex(pi, TopUV(pi), kUp, glm::vec3(1, 0, 0));
        outerRing[k] = b.Vertex(po, TopUV(po), kUp, glm::vec3(1, 0, 0));
    }
    for (int k = 0; k < 6; ++k)
    {
        const int n = (k + 1) % 6;
        b.Triangle(centre, innerRing[k], innerRing[n], kUp);
        b.Quad(innerRing[k], outerRing[k], outerRing[n], innerRing[n], kUp);
    }
    b.SmoothNormals();
    return {name, b.Finish()};
}

NamedModel FlatTop(const std::string& name)
{
    ModelBuilder b;
    HexagonFan(b, kHalfHeight, kUp);
    return {name, b.Finish()};
}

// The +x side: a 5 x 4 grid over the face whose six inner points move along the normal by
// the given offsets (row-major, lower row first).
NamedModel SidePart(const std::string& name, const float inner[6])
{
    const int kColumns = 5;
    const int kRows = 4;
    const glm::vec3 normal(1.0f, 0.0f, 0.0f);
    ModelBuilder b;
    u16 grid[kRows][kColumns];
    for (int r = 0; r < kRows; ++r)
    {
        for (int c = 0; c < kColumns; ++c)
        {
            const float z = -0.5f + 0.25f * static_cast<float>(c);
            const float y = -kHalfHeight + 2.0f * kHalfHeight * static_cast<float>(r) / (kRows - 1);
            float offset = 0.0f;
            if (r > 0 && r < kRows - 1 && c > 0 && c < kColumns - 1)
                offset = inner[(r - 1) * 3 + (c - 1)];
            const glm::vec3 p(kHalfWidth + offset, y, z);
            grid[r][c] =
                b.Vertex(p, glm::vec2(0.5f - z, (y + kHalfHeight) / (2.0f * kHalfHeight)), normal, glm::vec3(0, 0, -1));
        }
    }
    for (int r = 0; r + 1 < kRows; ++r)
        for (int c = 0; c + 1 < kColumns; ++c)
            b.Quad(grid[r][c], grid[r][c + 1], grid[r + 1][c + 1], grid[r + 1][c], normal);
    b.SmoothNormals();
    return {name, b.Finish()};
}

NamedModel FlatSide(const std::string& name)
{
    const glm::vec3 normal(1.0f, 0.0f, 0.0f);
    ModelBuilder b;
    u16 v[4];
    const glm::vec2 zy[4] = {{-0.5f, -kHalfHeight}, {0.5f, -kHalfHeight}, {0.5f, kHalfHeight}, {-0.5f, kHalfHeight}};
    for (int i = 0; i < 4; ++i)
        v[i] = b.Vertex(glm::vec3(kHalfWidth, zy[i].y, zy[i].x), glm::vec2(0.5f - zy[i].x, zy[i].y > 0 ? 1.0f : 0.0f),
                        normal, glm::vec3(0, 0, -1));
    b.Quad(v[0], v[1], v[2], v[3], normal);
    return {name, b.Finish()};
}

// The whole prism with every face showing.
NamedModel CompleteTile()
{
    ModelBuilder b;
    HexagonFan(b, kHalfHeight, kUp);
    HexagonFan(b, -kHalfHeight, -kUp);
    for (int k = 0; k < 6; ++k)
    {
        const glm::vec2 a = Corner(k);
        const glm::vec2 c = Corner(k + 1);
        const glm::vec3 normal = glm::normalize(glm::vec3(a.x + c.x, 0.0f, a.y + c.y));
        const glm::vec3 along = glm::normalize(glm::vec3(c.x - a.x, 0.0f, c.y - a.y));
        const u16 v0 = b.Vertex(glm::vec3(a.x, -kHalfHeight, a.y), glm::vec2(0, 0), normal, along);
        const u16 v1 = b.Vertex(glm::vec3(c.x, -kHalfHeight, c.y), glm::vec2(1, 0), normal, along);
        const u16 v2 = b.Vertex(glm::vec3(c.x, kHalfHeight, c.y), glm::vec2(1, 1), normal, along);
        const u16 v3 = b.Vertex(glm::vec3(a.x, kHalfHeight, a.y), glm::vec2(0, 1), normal, along);
        b.Quad(v0, v1, v2, v3, normal);
    }
    return {"HexTile_Default.NOXModel", b.Finish()};
}

std::string Name(const char* format, int a, int b)
{
    char text[64];
    std::snprintf(text, sizeof(text), format, a, b);
    return text;
}
} // namespace

std::vector<NamedModel> BuildTileParts()
{
    std::vector<NamedModel> parts;
    parts.push_back(CompleteTile());

    // Tops. Designs 002 to 010 are asymmetric and come turned by 60-degree steps (_r1 is
    // the design as given); 001, 011 and 012 are symmetric.
    parts.push_back(FlatTop("HexTile_Default_TopFace.NOXModel"));
    const float plateau[6] = {0.03f, 0.03f, 0.03f, 0.03f, 0.03f, 0.03f};
    parts.push_back(TopPart("HexagonTile_001.NOXModel", plateau, 0.03f, 0));
    struct Design
    {
        float inner[6];
        float centre;
        int turns;
    };
    const Design kTurned[9] = {
        {{0.05f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.01f, 6},      // 002 one raised wedge
        {{0.04f, 0.04f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.015f, 6},    // 003 two raised wedges
        {{0.04f, 0.0f, 0.0f, 0.04f, 0.0f, 0.0f}, 0.04f, 6},     // 004 ridge
        {{-0.04f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, -0.01f, 6},    // 005 one sunk wedge
        {{0.05f, 0.03f, 0.0f, -0.02f, 0.0f, 0.03f}, 0.01f, 6},  // 006 slope
        {{0.04f, 0.0f, 0.02f, 0.0f, 0.03f, 0.0f}, 0.0f, 6},     // 007 three bumps
        {{-0.03f, -0.03f, 0.0f, 0.0f, 0.0f, 0.0f}, -0.02f, 6},  // 008 crack
        {{0.03f, 0.03f, 0.03f, 0.0f, 0.0f, 0.0f}, 0.015f, 6},   // 009 step
        {{0.02f, -0.02f, 0.03f, -0.01f, 0.0f, 0.01f}, 0.0f, 5}, // 010 ripple
    };
    for (int d = 0; d < 9; ++d)
        for (int r = 1; r <= kTurned[d].turns; ++r)
            parts.push_back(
                TopPart(Name("HexagonTile_%03d_r%d.NOXModel", d + 2, r), kTurned[d].inner, kTurned[d].centre, r - 1));
    const float crater[6] = {0.03f, 0.03f, 0.03f, 0.03f, 0.03f, 0.03f};
    parts.push_back(TopPart("HexagonTile_011.NOXModel", crater, -0.04f, 0));
    const float dome[6] = {0.04f, 0.04f, 0.04f, 0.04f, 0.04f, 0.04f};
    parts.push_back(TopPart("HexagonTile_012.NOXModel", dome, 0.07f, 0));

    // Sides: families of grooves, ridges, bumps and panels, a few variants each.
    parts.push_back(FlatSide("HexTile_Default_Side01.NOXModel"));
    struct SideDesign
    {
        int family;
        int variant;
        float inner[6]; // lower row then upper row, three points each
    };
    const float g = 0.03f;
    const SideDesign kSides[] = {
        {1, 1, {-g, -g, -g, 0, 0, 0}},    // groove, low
        {1, 2, {0, 0, 0, -g, -g, -g}},    // groove, high
        {1, 3, {-g, -g, -g, -g, -g, -g}}, // double groove
        {2, 1, {g, 0, 0, g, 0, 0}},       // ridge, left
        {2, 2, {0, g, 0, 0, g, 0}},       // ridge, middle
        {2, 3, {0, 0, g, 0, 0, g}},       // ridge, right
        {3, 1, {0.04f, 0, 0, 0, 0, 0}},   // single bump
        {3, 2, {0, 0, 0, 0, 0.04f, 0}},
        {3, 3, {0, 0, 0.04f, 0, 0, 0}},
        {4, 1, {-0.02f, -0.02f, -0.02f, -0.02f, -0.02f, -0.02f}}, // sunk panel
        {4, 2, {-0.035f, -0.035f, -0.035f, -0.035f, -0.035f, -0.035f}},
        {4, 3, {-0.05f, -0.05f, -0.05f, -0.05f, -0.05f, -0.05f}},
        {5, 1, {0.02f, 0.02f, 0.02f, 0.02f, 0.02f, 0.02f}}, // raised panel
        {5, 2, {0.035f, 0.035f, 0.035f, 0.035f, 0.035f, 0.035f}},
        {5, 3, {0.05f, 0.05f, 0.05f, 0.05f, 0.05f, 0.05f}},
        {6, 1, {g, 0, 0, 0, g, 0}}, // diagonals
        {6, 2, {0, g, 0, 0, 0, g}},
        {6, 3, {0, 0, g, 0, g, 0}},
        {6, 4, {0, g, 0, g, 0, 0}},
        {7, 1, {-0.04f, 0, 0, 0, -0.04f, 0}}, // cracks
        {7, 2, {0, 0, -0.04f, 0, -0.04f, 0}},
        {7, 3, {0, -0.04f, 0, -0.04f, 0, 0}},
        {7, 4, {0, -0.04f, 0, 0, 0, -0.04f}},
        {8, 1, {g, -g, g, -g, g, -g}},                         // checker
        {9, 1, {0.02f, 0.04f, 0.02f, -0.02f, -0.04f, -0.02f}}, // wave
        {10, 1, {0, 0, 0, 0.04f, 0.04f, 0.04f}},               // bulge, top
        {11, 1, {0.04f, 0.04f, 0.04f, 0, 0, 0}},               // bulge, bottom
        {12, 1, {0.01f, 0.02f, 0.03f, 0.01f, 0.02f, 0.03f}},   // lean
        {13, 1, {0.02f, -0.01f, 0.03f, -0.02f, 0.01f, 0.0f}},  // weathered
    };
    for (const SideDesign& s : kSides)
        parts.push_back(SidePart(Name("HexagonTile_SidePart%02d_%02d.NOXModel", s.family, s.variant), s.inner));
    return parts;
}
} // namespace modelgen
