// The narrow-phase tests that involve a hexagonal prism: a hexagon collider against a
// sphere, a box or a capsule, and a sphere, box or capsule against the cells of the
// level's hex grid.
//
// The hexagon tests have the pair-test form of PairTests.h and sit in its dispatch table.
// A grid test drops the second primitive: every cell the shape touches gives one contact
// with the shape's owner as first body and no second body (an empty handle), the normal
// pointing from the cell toward the shape. With a record, each such cell overwrites it, so
// it holds the last one. The grid tests run once per step for every resolving sphere, box
// and capsule collider, and in the shape queries.
//
// Cells are found by hashing each candidate key of a search box around the shape's own
// cell, ceil(size / radius) cells wide in column and row and ceil(size / height) in layer,
// both ways. A box so large that it holds more keys than the grid has cells (or a size
// that is not a number) does not probe key by key: the grid's cells are walked instead and
// put in the same order, so the work per call is bounded by the grid's size.
#pragma once

#include "physics/CollisionPrimitives.h"
#include "physics/Contact.h"

#include "platform/Types.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <vector>

namespace nox
{
class GridManager;
struct HexCellKey;

// Sphere against hexagon: at most one contact, at the foot of the sphere's deepest point
// on the face it presses on (or at the hexagon's centre when the sphere holds it).
bool TestSphereHexagon(const CollisionSphere& sphere, const CollisionHexagon& hexagon, ContactRegistry* registry,
                       bool add, Contact* record);
// Box against hexagon: a separating-axis search over the box's faces, the prism's four
// face directions and the cross products of their edges; at most one contact.
bool TestBoxHexagon(const CollisionBox& box, const CollisionHexagon& hexagon, ContactRegistry* registry, bool add,
                    Contact* record);
// The capsule's core box and both end spheres against the hexagon, always all three; up to
// three contacts, all with the capsule's owner first.
bool TestCapsuleHexagon(const CollisionCapsule& capsule, const CollisionHexagon& hexagon, ContactRegistry* registry,
                        bool add, Contact* record);

// Grid tests against an explicit grid. False when no cell is touched; false at once when a
// record was wanted from the registry and none came (cells not yet visited add nothing),
// except in the box's face cases, where the cell still counts and the search goes on.
bool TestSphereGrid(const GridManager& grid, const CollisionSphere& sphere, ContactRegistry* registry, bool add,
                    Contact* record);
bool TestBoxGrid(const GridManager& grid, const CollisionBox& box, ContactRegistry* registry, bool add,
                 Contact* record);
// The core box and both end spheres, always all three.
bool TestCapsuleGrid(const GridManager& grid, const CollisionCapsule& capsule, ContactRegistry* registry, bool add,
                     Contact* record);

// The same against the System's grid manager; false when there is none.
bool TestSphereGrid(const CollisionSphere& sphere, ContactRegistry* registry, bool add, Contact* record);
bool TestBoxGrid(const CollisionBox& box, ContactRegistry* registry, bool add, Contact* record);
bool TestCapsuleGrid(const CollisionCapsule& capsule, ContactRegistry* registry, bool add, Contact* record);

// The grid test of a primitive's type; planes and hexagons are never tested against the
// grid and give false.
bool TestPrimitiveGrid(const GridManager& grid, const CollisionPrimitive& primitive, ContactRegistry* registry,
                       bool add, Contact* record);

// Lists the grid's cells whose keys lie within `range` columns and rows and `layerRange`
// layers of `key`, each once, in the order of the search (offsets growing in column, then
// layer, then row, with their eight sign combinations). The list is cleared first. Returns
// the work done: keys looked up, or cells examined when the grid was walked instead.
std::size_t GatherNearbyCells(const GridManager& grid, const HexCellKey& key, s32 range, s32 layerRange,
                              std::vector<const HexCellKey*>& cells);

// The search range, in cells, that covers `size` world units of cells `cellSize` wide:
// ceil(size / cellSize); 0 for a size that is not above 0, and capped far below the key
// range for a size that is huge or not finite.
s32 GridSearchRange(float size, float cellSize);

// Looks for the prism face a sphere presses on. `p` is the sphere's centre in the prism's
// frame, `corners` the prism's 12 corners in that frame (upper ring from (0, h/2, -side)
// round through +x, then the lower ring). For each face, the sphere's point deepest past
// it must lie inside the prism; of those faces, the one with the least depth wins (ties
// keep the earlier face: the six sides from the one facing -z/+x round through +x, then
// top, then bottom). Returns that squared depth and writes the foot of the deepest point on
// the face into `point` (and the face's index into `face` when given); returns -1 and
// writes nothing when no face qualifies.
float HexagonFaceSearch(const glm::vec3& p, float radius, const std::vector<glm::vec3>& corners, glm::vec3& point,
                        int* face = nullptr);

// The smallest and largest projection of the corners on an axis; both 0 for no corners.
void ProjectCorners(const std::vector<glm::vec3>& corners, const glm::vec3& axis, float& smallest, float& largest);
} // namespace nox
