#include "physics/HexCollision.h"

#include "core/Assert.h"
#include "core/System.h"
#include "grid/GridManager.h"
#include "physics/NarrowPhase.h"
#include "physics/NarrowPhaseInternal.h"

#include <algorithm>

#include <cmath>

namespace nox
{
using namespace pairtests;

namespace
{
const float kCos30 = 0.8660254f;

// The prism's four face directions: the lattice's face normals of faces 0 (+x), 6 (top),
// 1 and 5. They are fixed by the lattice, so the grid's and every hexagon's are these.
const glm::vec3 kHexAxes[4] = {glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.5f, 0.0f, -kCos30),
                               glm::vec3(0.5f, 0.0f, kCos30)};

// The prism's edge directions, one per face direction: the horizontal edges of the side
// faces with normal kHexAxes[0], [2] and [3] run perpendicular to it within the ring, and
// the vertical edges run along kHexAxes[1]. Crossed with the box's axes they give the
// edge-against-edge separating axes.
const glm::vec3 kEdgeDirs[4] = {glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(kCos30, 0.0f, 0.5f),
                                glm::vec3(kCos30, 0.0f, -0.5f)};

// The face planes the sphere search walks: six sides round from the one facing -z/+x,
// then top and bottom, each through one corner of the prism's corner list.
const glm::vec3 kPlaneNormals[8] = {glm::vec3(0.5f, 0.0f, -kCos30), glm::vec3(1.0f, 0.0f, 0.0f),
                                    glm::vec3(0.5f, 0.0f, kCos30),  glm::vec3(-0.5f, 0.0f, kCos30),
                                    glm::vec3(-1.0f, 0.0f, 0.0f),   glm::vec3(-0.5f, 0.0f, -kCos30),
                                    glm::vec3(0.0f, 1.0f, 0.0f),    glm::vec3(0.0f, -1.0f, 0.0f)};
const int kPlaneCorner[8] = {0, 1, 2, 3, 4, 5, 0, 6};

constexpr std::size_t kPrismCorners = 12;
constexpr s32 kMaxSearchRange = 1 << 20;
// A search box with more keys than this many per grid cell (and more than the floor) walks
// the grid's cells instead of probing every key.
constexpr double kProbesPerCell = 8.0;
constexpr double kProbeFloor = 1024.0;

struct FacePlanes
{
    float offset[8];
};

FacePlanes MakePlanes(const std::vector<glm::vec3>& corners)
{
    FacePlanes planes;
    for (int k = 0; k < 8; ++k)
        planes.offset[k] = glm::dot(kPlaneNormals[k], corners[static_cast<std::size_t>(kPlaneCorner[k])]);
    return planes;
}

float FaceSearch(const FacePlanes& planes, const glm::vec3& p, float r, glm::vec3& point, int* face)
{
    float best = -1.0f;
    for (int k = 0; k < 8; ++k)
    {
        const glm::vec3& n = kPlaneNormals[k];
        // The sphere's point deepest past face k when it presses on that face from outside.
        const glm::vec3 q = p - n * r;
        bool inside = true;
        for (int j = 0; j < 8 && inside; ++j)
            inside = !(glm::dot(kPlaneNormals[j], q) - planes.offset[j] > 0.0f);
        if (!inside)
            continue;
        const float nn = glm::dot(n, n);
        const float sigma = (glm::dot(n, q) - planes.offset[k]) / nn;
        const float depth = std::sqrt(nn) * sigma;
        const float depthSq = depth * depth;
        if (best < 0.0f || best > depthSq)
        {
            best = depthSq;
            point = q - n * sigma;
            if (face)
                *face = k;
        }
    }
    return best;
}

// A prism seen from the world: its frame (columns: its axes in world space), centre, side,
// height and corners in its own frame. The grid's cells have the identity frame.
struct PrismView
{
    glm::mat3 axes;
    glm::vec3 centre;
    float side;
    float height;
    const std::vector<glm::vec3>* corners;
};

// What the box-against-prism axis search found.
struct BoxPrismHit
{
    bool overlap = false; // no axis separates them
    bool contact = false; // a best axis exists and the contact below is filled
    unsigned best = kNoAxis;
    glm::vec3 normal = glm::vec3(0.0f);
    glm::vec3 point = glm::vec3(0.0f);
    float penetration = 0.0f;
};

// The contact normal for a sphere whose centre s lies on the contact point X: away from the
// face it touches, or along the prism's up axis when it holds the centre itself.
glm::vec3 SphereNormal(const glm::vec3& s, const glm::vec3& X, const glm::vec3& towardCentre, int face,
                       const glm::mat3& axes)
{
    glm::vec3 m = s - X;
    const float length = glm::length(m);
    if (length > 0.0f)
        m /= length;
    else
        m = axes * (face >= 0 ? kPlaneNormals[face] : kHexAxes[1]);
    if (glm::dot(m, towardCentre) > 0.0f)
        m = -m;
    return m;
}

// The separating-axis search of a box against a prism, and the contact of its least
// overlap. Everything about the prism is done in the prism's frame.
BoxPrismHit SearchBoxPrism(const CollisionBox& box, const PrismView& prism)
{
    BoxPrismHit hit;
    const glm::mat3 toPrism = glm::transpose(prism.axes);
    const glm::mat3 boxAxes = toPrism * box.mAxes;
    const glm::vec3 cB = box.GetWorldPosition();
    // From the box toward the prism.
    const glm::vec3 T = toPrism * (prism.centre - cB);
    const std::vector<glm::vec3>& corners = *prism.corners;

    float smallest = kFloatMax;
    unsigned best = kNoAxis;
    auto check = [&](glm::vec3 axis, unsigned index)
    {
        // Nearly parallel edges give no usable axis.
        if (glm::dot(axis, axis) < 0.0001f)
            return true;
        axis = axis / glm::length(axis);
        float lo = 0.0f;
        float hi = 0.0f;
        ProjectCorners(corners, axis, lo, hi);
        const float overlap = BoxHalfProjection(box, boxAxes, axis) + std::fabs(lo) - std::fabs(glm::dot(axis, T));
        if (overlap < 0.0f)
            return false;
        if (overlap < smallest)
        {
            smallest = overlap;
            best = index;
        }
        return true;
    };

    for (unsigned i = 0; i < 3; ++i)
    {
        if (!check(boxAxes[i], i))
            return hit;
    }
    for (unsigned j = 0; j < 4; ++j)
    {
        if (!check(kHexAxes[j], 3 + j))
            return hit;
    }
    const unsigned bestFace = best;
    for (unsigned i = 0; i < 3; ++i)
    {
        for (unsigned j = 0; j < 4; ++j)
        {
            if (!check(glm::cross(boxAxes[i], kEdgeDirs[j]), 7 + 4 * i + j))
                return hit;
        }
    }
    hit.overlap = true;

    NOX_ASSERT(best != 0xffffff);
    if (best == kNoAxis)
        return hit;

    const glm::mat3& M = prism.axes;
    const glm::mat3& R = OwnerRotation(box);
    const glm::vec3& h = box.mWorldHalfSize;
    const float w = prism.side * kCos30;
    const float halfHeight = prism.height * 0.5f;
    hit.contact = true;
    hit.best = best;
    hit.penetration = smallest;

    if (best < 3)
    {
        // A box face: the prism's corner that reaches deepest into the box.
        glm::vec3 n = boxAxes[best];
        if (glm::dot(n, T) > 0.0f)
            n = -n;
        glm::vec3 corner(0.0f, n.y < 0.0f ? -halfHeight : halfHeight, 0.0f);
        if (n.z == 1.0f)
        {
            corner.z = prism.side;
        }
        else if (n.z == -1.0f)
        {
            corner.z = -prism.side;
        }
        else
        {
            corner.x = n.x < 0.0f ? -w : w;
            corner.z = n.z < 0.0f ? -0.5f * prism.side : 0.5f * prism.side;
        }
        hit.normal = M * n;
        hit.point = M * corner + prism.centre;
        return hit;
    }

    if (best < 7)
    {
        // A prism face: the box's corner that reaches deepest into the prism.
        glm::vec3 n = kHexAxes[best - 3];
        if (glm::dot(n, T) > 0.0f)
            n = -n;
        const glm::vec3 N = M * n;
        glm::vec3 corner = h;
        for (int m = 0; m < 3; ++m)
        {
            if (glm::dot(box.mAxes[m], N) > 0.0f)
                corner[m] = -corner[m];
        }
        hit.normal = N;
        hit.point = R * corner + box.mOwnerPosition;
        return hit;
    }

    // Edge against edge.
    const unsigned i = (best - 7) / 4;
    const unsigned j = (best - 7) % 4;
    glm::vec3 a = glm::cross(boxAxes[i], kEdgeDirs[j]);
    const float length = glm::length(a);
    if (length > 0.001f)
        a /= length;
    if (glm::dot(a, T) > 0.0f)
        a = -a;
    const glm::vec3 N = M * a;

    // The box edge along axis i nearest the prism.
    glm::vec3 onBox = h;
    onBox[i] = 0.0f;
    for (unsigned k = 0; k < 3; ++k)
    {
        if (k != i && glm::dot(box.mAxes[k], N) > 0.0f)
            onBox[k] = -onBox[k];
    }
    onBox = R * onBox + cB;

    // The prism edge along direction j farthest toward the box, by its midpoint.
    glm::vec3 onPrism(0.0f);
    float prismHalfLength = 0.5f * prism.side;
    if (j == 1)
    {
        float reach = -kFloatMax;
        for (std::size_t c = 0; c < 6; ++c)
        {
            const glm::vec3 ring(corners[c].x, 0.0f, corners[c].z);
            const float along = glm::dot(a, ring);
            if (along > reach)
            {
                reach = along;
                onPrism = ring;
            }
        }
        prismHalfLength = halfHeight;
    }
    else
    {
        const glm::vec3& faceNormal = kHexAxes[j];
        onPrism = (glm::dot(a, faceNormal) < 0.0f ? -w : w) * faceNormal;
        onPrism.y = a.y < 0.0f ? -halfHeight : halfHeight;
    }
    onPrism = M * onPrism + prism.centre;

    hit.normal = N;
    hit.point = EdgeEdgePoint(onBox, box.mAxes[i], h[i], onPrism, M * kEdgeDirs[j], prismHalfLength, bestFace > 2);
    return hit;
}

bool FiniteWorld(const CollisionPrimitive& primitive)
{
    for (int c = 0; c < 4; ++c)
    {
        if (!IsFinite(glm::vec3(primitive.mWorldMatrix[c])))
            return false;
    }
    return IsFinite(primitive.mOwnerPosition);
}

// Sizes that are numbers and not negative; anything else never collides.
bool UsableSphere(const CollisionSphere& sphere)
{
    return sphere.mWorldRadius >= 0.0f && IsFinite(sphere.mWorldRadius) && FiniteWorld(sphere);
}

bool UsableBox(const CollisionBox& box)
{
    const glm::vec3& h = box.mWorldHalfSize;
    return h.x >= 0.0f && h.y >= 0.0f && h.z >= 0.0f && IsFinite(h) && FiniteWorld(box);
}

bool UsableHexagon(const CollisionHexagon& hexagon)
{
    return hexagon.mWorldSide >= 0.0f && hexagon.mWorldHeight >= 0.0f && IsFinite(hexagon.mWorldSide) &&
           IsFinite(hexagon.mWorldHeight) && hexagon.mVertices.size() == kPrismCorners && FiniteWorld(hexagon);
}

bool UsableGrid(const GridManager& grid)
{
    return grid.GetCellCount() > 0 && grid.GetRadius() > 0.0f && grid.GetHeight() > 0.0f &&
           IsFinite(grid.GetRadius()) && IsFinite(grid.GetHeight()) && IsFinite(grid.GetOrigin()) &&
           grid.GetCorners().size() == kPrismCorners;
}

// The eight sign combinations of a search offset, in visiting order.
const int kSigns[8][3] = {{1, 1, 1},    {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1},
                          {-1, -1, -1}, {-1, 1, 1},  {1, -1, 1},  {1, 1, -1}};

// Whether two sign combinations give the same offset when the components in `zeroMask`
// (bit 0 column, 1 layer, 2 row) are zero.
bool SameOffset(int p, int q, int zeroMask)
{
    for (int a = 0; a < 3; ++a)
    {
        if (!(zeroMask & (1 << a)) && kSigns[p][a] != kSigns[q][a])
            return false;
    }
    return true;
}

// Per zero mask, the sign combinations that are the first to reach their offset; the
// others repeat a key already looked up.
struct FirstVisits
{
    unsigned char mask[8];
    FirstVisits()
    {
        for (int zeroMask = 0; zeroMask < 8; ++zeroMask)
        {
            mask[zeroMask] = 0;
            for (int p = 0; p < 8; ++p)
            {
                bool first = true;
                for (int q = 0; q < p && first; ++q)
                    first = !SameOffset(p, q, zeroMask);
                if (first)
                    mask[zeroMask] = static_cast<unsigned char>(mask[zeroMask] | (1u << p));
            }
        }
    }
};

s32 Shift(s32 value, s64 delta)
{
    // Keys come from files too; stepping past the s32 range wraps instead of overflowing.
    return static_cast<s32>(static_cast<u32>(value) + static_cast<u32>(static_cast<s32>(delta)));
}

bool WithinBox(const HexCellKey& cell, const HexCellKey& key, s64 range, s64 layerRange)
{
    const s64 dc = static_cast<s64>(cell.mColumn) - key.mColumn;
    const s64 dl = static_cast<s64>(cell.mLayer) - key.mLayer;
    const s64 dq = static_cast<s64>(cell.mRow) - key.mRow;
    return dc >= -range && dc <= range && dl >= -layerRange && dl <= layerRange && dq >= -range && dq <= range;
}

// The search order by walking the grid's cells: each cell within the box is ranked by the
// visit that would first reach it.
std::size_t WalkCells(const GridManager& grid, const HexCellKey& key, s64 range, s64 layerRange,
                      std::vector<const HexCellKey*>& cells)
{
    struct Ranked
    {
        s64 i, j, t;
        int pattern;
        const HexCellKey* cell;
    };
    const std::vector<HexCellKey> all = grid.GetCells();
    std::vector<Ranked> ranked;
    for (const HexCellKey& cell : all)
    {
        if (!WithinBox(cell, key, range, layerRange))
            continue;
        const s64 d[3] = {static_cast<s64>(cell.mColumn) - key.mColumn, static_cast<s64>(cell.mLayer) - key.mLayer,
                          static_cast<s64>(cell.mRow) - key.mRow};
        int pattern = 0;
        for (int p = 0; p < 8; ++p)
        {
            bool match = true;
            for (int a = 0; a < 3 && match; ++a)
                match = d[a] == 0 || (d[a] > 0) == (kSigns[p][a] > 0);
            if (match)
            {
                pattern = p;
                break;
            }
        }
        Ranked r;
        r.i = d[0] < 0 ? -d[0] : d[0];
        r.j = d[1] < 0 ? -d[1] : d[1];
        r.t = d[2] < 0 ? -d[2] : d[2];
        r.pattern = pattern;
        r.cell = grid.FindCell(cell);
        if (r.cell)
            ranked.push_back(r);
    }
    std::sort(ranked.begin(), ranked.end(),
              [](const Ranked& a, const Ranked& b)
              {
                  if (a.i != b.i)
                      return a.i < b.i;
                  if (a.j != b.j)
                      return a.j < b.j;
                  if (a.t != b.t)
                      return a.t < b.t;
                  return a.pattern < b.pattern;
              });
    for (const Ranked& r : ranked)
        cells.push_back(r.cell);
    return all.size();
}

bool SphereAgainstGrid(const GridManager& grid, const FacePlanes& planes, const CollisionSphere& sphere,
                       std::vector<const HexCellKey*>& cells, ContactRegistry* registry, bool add, Contact* record)
{
    const glm::vec3 s = sphere.GetWorldPosition();
    const float r = sphere.mWorldRadius;
    const HexCellKey key = grid.WorldToCell(s);
    GatherNearbyCells(grid, key, GridSearchRange(r, grid.GetRadius()), GridSearchRange(r, grid.GetHeight()), cells);

    const glm::mat3 identity(1.0f);
    bool result = false;
    for (const HexCellKey* cell : cells)
    {
        const glm::vec3 C = grid.CellCenter(*cell);
        glm::vec3 u = C - s;
        const float length = glm::length(u);
        if (length > 0.001f)
            u /= length;
        glm::vec3 offset(0.0f);
        int face = -1;
        FaceSearch(planes, s - C, r, offset, &face);
        const glm::vec3 X = C + offset;
        const glm::vec3 gap = X - s;
        const float delta = glm::dot(gap, gap);
        if (delta > r * r)
            continue;
        const glm::vec3 normal = SphereNormal(s, X, u, face, identity);
        if (!WriteContact(registry, add, record, X, normal, r - std::sqrt(delta), sphere.mOwner, GameObjectHandle()))
            return false;
        result = true;
    }
    return result;
}
} // namespace

// ---------------------------------------------------------------------------------------
// Helpers

void ProjectCorners(const std::vector<glm::vec3>& corners, const glm::vec3& axis, float& smallest, float& largest)
{
    smallest = 0.0f;
    largest = 0.0f;
    for (std::size_t c = 0; c < corners.size(); ++c)
    {
        const float v = glm::dot(corners[c], axis);
        if (c == 0 || v < smallest)
            smallest = v;
        if (c == 0 || v > largest)
            largest = v;
    }
}

float HexagonFaceSearch(const glm::vec3& p, float radius, const std::vector<glm::vec3>& corners, glm::vec3& point,
                        int* face)
{
    if (corners.size() < kPrismCorners)
        return -1.0f;
    return FaceSearch(MakePlanes(corners), p, radius, point, face);
}

s32 GridSearchRange(float size, float cellSize)
{
    if (!(size > 0.0f))
        return 0;
    if (!(cellSize > 0.0f))
        return kMaxSearchRange;
    const double cells = std::ceil(static_cast<double>(size) / static_cast<double>(cellSize));
    if (!(cells < static_cast<double>(kMaxSearchRange)))
        return kMaxSearchRange;
    return static_cast<s32>(cells);
}

std::size_t GatherNearbyCells(const GridManager& grid, const HexCellKey& key, s32 range, s32 layerRange,
                              std::vector<const HexCellKey*>& cells)
{
    cells.clear();
    const u32 count = grid.GetCellCount();
    if (count == 0)
        return 0;
    const s64 m = std::min(std::max(range, 0), kMaxSearchRange);
    const s64 k = std::min(std::max(layerRange, 0), kMaxSearchRange);
    const double keys =
        static_cast<double>(2 * m + 1) * static_cast<double>(2 * m + 1) * static_cast<double>(2 * k + 1);
    if (keys > kProbeFloor && keys > kProbesPerCell * static_cast<double>(count))
        return WalkCells(grid, key, m, k, cells);

    static const FirstVisits kFirst;
    std::size_t lookups = 0;
    for (s64 i = 0; i <= m; ++i)
    {
        for (s64 j = 0; j <= k; ++j)
        {
            for (s64 t = 0; t <= m; ++t)
            {
                const int zeroMask = (i == 0 ? 1 : 0) | (j == 0 ? 2 : 0) | (t == 0 ? 4 : 0);
                for (int p = 0; p < 8; ++p)
                {
                    // Zero offsets make some sign combinations repeat an earlier key.
                    if (!(kFirst.mask[zeroMask] & (1u << p)))
                        continue;
                    HexCellKey probe;
                    probe.mColumn = Shift(key.mColumn, kSigns[p][0] * i);
                    probe.mLayer = Shift(key.mLayer, kSigns[p][1] * j);
                    probe.mRow = Shift(key.mRow, kSigns[p][2] * t);
                    ++lookups;
                    const HexCellKey* cell = grid.FindCell(probe);
                    if (!cell)
                        continue;
                    if (*cell != probe)
                    {
                        // Another key with the same hash: the cell is listed at its own
                        // key's visit when that lies in the box, else only once here.
                        if (WithinBox(*cell, key, m, k) || std::find(cells.begin(), cells.end(), cell) != cells.end())
                            continue;
                    }
                    cells.push_back(cell);
                }
            }
        }
    }
    return lookups;
}

// ---------------------------------------------------------------------------------------
// Hexagon tests

bool TestSphereHexagon(const CollisionSphere& sphere, const CollisionHexagon& hexagon, ContactRegistry* registry,
                       bool add, Contact* record)
{
    if (!UsableSphere(sphere) || !UsableHexagon(hexagon))
        return false;
    const glm::vec3 s = sphere.GetWorldPosition();
    const glm::vec3 c = hexagon.GetWorldPosition();
    const float r = sphere.mWorldRadius;

    const float reach = r + glm::length(hexagon.mVertices[0]);
    glm::vec3 u = c - s;
    const float distanceSq = glm::dot(u, u);
    if (reach * reach < distanceSq)
        return false;
    const float length = std::sqrt(distanceSq);
    if (length > 0.001f)
        u /= length;

    const glm::mat3& M = hexagon.mAxes;
    glm::vec3 local(0.0f);
    int face = -1;
    HexagonFaceSearch(glm::transpose(M) * (s - c), r, hexagon.mVertices, local, &face);
    // No face qualifying leaves the hexagon's centre: a sphere holding it still collides.
    const glm::vec3 X = M * local + c;
    const glm::vec3 gap = X - s;
    const float delta = glm::dot(gap, gap);
    if (delta > r * r)
        return false;
    const glm::vec3 normal = SphereNormal(s, X, u, face, M);
    return WriteContact(registry, add, record, X, normal, r - std::sqrt(delta), sphere.mOwner, hexagon.mOwner);
}

bool TestBoxHexagon(const CollisionBox& box, const CollisionHexagon& hexagon, ContactRegistry* registry, bool add,
                    Contact* record)
{
    if (!OwnersResolve(box, hexagon))
        return false;
    if (!UsableBox(box) || !UsableHexagon(hexagon))
        return false;
    const glm::vec3 between = box.GetWorldPosition() - hexagon.GetWorldPosition();
    const float reach = glm::length(box.mWorldHalfSize) + glm::length(hexagon.mVertices[0]);
    if (reach * reach < glm::dot(between, between))
        return false;

    PrismView prism;
    prism.axes = hexagon.mAxes;
    prism.centre = hexagon.GetWorldPosition();
    prism.side = hexagon.mWorldSide;
    prism.height = hexagon.mWorldHeight;
    prism.corners = &hexagon.mVertices;
    const BoxPrismHit hit = SearchBoxPrism(box, prism);
    if (!hit.overlap)
        return false;
    if (!hit.contact)
        return true;
    return WriteContact(registry, add, record, hit.point, hit.normal, hit.penetration, box.mOwner, hexagon.mOwner);
}

bool TestCapsuleHexagon(const CollisionCapsule& capsule, const CollisionHexagon& hexagon, ContactRegistry* registry,
                        bool add, Contact* record)
{
    // All three parts always run; each carries the capsule's owner.
    const bool core = TestBoxHexagon(capsule.mCore, hexagon, registry, add, record);
    const bool top = TestSphereHexagon(capsule.mTopCap, hexagon, registry, add, record);
    const bool bottom = TestSphereHexagon(capsule.mBottomCap, hexagon, registry, add, record);
    return core || top || bottom;
}

// ---------------------------------------------------------------------------------------
// Grid tests

bool TestSphereGrid(const GridManager& grid, const CollisionSphere& sphere, ContactRegistry* registry, bool add,
                    Contact* record)
{
    if (!UsableGrid(grid) || !UsableSphere(sphere))
        return false;
    std::vector<const HexCellKey*> cells;
    return SphereAgainstGrid(grid, MakePlanes(grid.GetCorners()), sphere, cells, registry, add, record);
}

bool TestBoxGrid(const GridManager& grid, const CollisionBox& box, ContactRegistry* registry, bool add, Contact* record)
{
    if (!UsableGrid(grid) || !UsableBox(box))
        return false;
    const glm::vec3 cB = box.GetWorldPosition();
    const float size = glm::length(box.mWorldHalfSize);
    std::vector<const HexCellKey*> cells;
    GatherNearbyCells(grid, grid.WorldToCell(cB), GridSearchRange(size, grid.GetRadius()),
                      GridSearchRange(size, grid.GetHeight()), cells);

    PrismView prism;
    prism.axes = glm::mat3(1.0f);
    prism.side = grid.GetRadius();
    prism.height = grid.GetHeight();
    prism.corners = &grid.GetCorners();
    const GameObjectHandle none;
    bool result = false;
    for (const HexCellKey* cell : cells)
    {
        prism.centre = grid.CellCenter(*cell);
        const BoxPrismHit hit = SearchBoxPrism(box, prism);
        if (!hit.overlap)
            continue;
        result = true;
        if (!hit.contact)
            continue;
        const bool written =
            WriteContact(registry, add, record, hit.point, hit.normal, hit.penetration, box.mOwner, none);
        // Out of records: a face contact just goes unwritten, an edge contact ends the test.
        if (!written && hit.best >= 7)
            return false;
    }
    return result;
}

bool TestCapsuleGrid(const GridManager& grid, const CollisionCapsule& capsule, ContactRegistry* registry, bool add,
                     Contact* record)
{
    const bool core = TestBoxGrid(grid, capsule.mCore, registry, add, record);
    const bool top = TestSphereGrid(grid, capsule.mTopCap, registry, add, record);
    const bool bottom = TestSphereGrid(grid, capsule.mBottomCap, registry, add, record);
    return core || top || bottom;
}

namespace
{
const GridManager* SystemGrid()
{
    return System::Exists() ? System::Instance()->mGridManager : nullptr;
}
} // namespace

bool TestSphereGrid(const CollisionSphere& sphere, ContactRegistry* registry, bool add, Contact* record)
{
    const GridManager* grid = SystemGrid();
    return grid ? TestSphereGrid(*grid, sphere, registry, add, record) : false;
}

bool TestBoxGrid(const CollisionBox& box, ContactRegistry* registry, bool add, Contact* record)
{
    const GridManager* grid = SystemGrid();
    return grid ? TestBoxGrid(*grid, box, registry, add, record) : false;
}

bool TestCapsuleGrid(const CollisionCapsule& capsule, ContactRegistry* registry, bool add, Contact* record)
{
    const GridManager* grid = SystemGrid();
    return grid ? TestCapsuleGrid(*grid, capsule, registry, add, record) : false;
}

bool TestPrimitiveGrid(const GridManager& grid, const CollisionPrimitive& primitive, ContactRegistry* registry,
                       bool add, Contact* record)
{
    switch (primitive.mType)
    {
    case NOX_PR_SPHERE:
        return TestSphereGrid(grid, static_cast<const CollisionSphere&>(primitive), registry, add, record);
    case NOX_PR_BOX:
        return TestBoxGrid(grid, static_cast<const CollisionBox&>(primitive), registry, add, record);
    case NOX_PR_CAPSULE:
        return TestCapsuleGrid(grid, static_cast<const CollisionCapsule&>(primitive), registry, add, record);
    default:
        return false;
    }
}
} // namespace nox
