// The hexagonal lattice of the level's solid cells.
//
// Cells are hexagonal prisms pointed along z (flat sides facing +-x), stacked in layers
// along y. A cell is addressed by its HexCellKey and found by the key's 32-bit hash; the
// tiles add and remove cells under themselves, the physics tests bodies against them
// every step, and a level's cells are stored in a ".NOXGrid" file in "assets\grids\":
// one 12-byte record (column, layer, row as little-endian s32) per cell, no header.
//
// One GridManager exists, owned by the System. Everything runs on the main thread.
//
// Faces, as numbered for neighbours, tiles and physics: 0 +x, 1 toward row - 1 (right),
// 2 toward row - 1 (left), 3 -x, 4 toward row + 1 (left), 5 toward row + 1 (right),
// 6 top, 7 bottom. Opposite faces: 0-3, 1-4, 2-5, 6-7.
#pragma once

#include "platform/Types.h"

#include <glm/glm.hpp>

#include <string>
#include <unordered_map>
#include <vector>

namespace nox
{
class ByteReader;

struct HexCellKey
{
    s32 mColumn = 0; // along +x
    s32 mLayer = 0;  // along +y
    s32 mRow = 0;    // along +z
};

inline bool operator==(const HexCellKey& a, const HexCellKey& b)
{
    return a.mColumn == b.mColumn && a.mLayer == b.mLayer && a.mRow == b.mRow;
}
inline bool operator!=(const HexCellKey& a, const HexCellKey& b)
{
    return !(a == b);
}

// The 32-bit hash every cell and tile map keys its cells by. Two keys with the same hash
// count as the same cell.
u32 HexCellKeyHash(const HexCellKey& key);

class GridManager
{
public:
    static constexpr int kFaceCount = 8;
    static constexpr int kCornerCount = 12;

    GridManager();
    ~GridManager();
    GridManager(const GridManager&) = delete;
    GridManager& operator=(const GridManager&) = delete;

    // Nothing to do; the cells come per level.
    void Init() {}

    // False (and nothing changes) when a cell with the key's hash is present.
    bool AddCell(const HexCellKey& key);
    // False when no cell has the key's hash.
    bool RemoveCell(const HexCellKey& key);
    // The cell with the key's hash, or null. Valid until that cell is removed.
    const HexCellKey* FindCell(const HexCellKey& key) const;
    void Clear();

    u32 GetCellCount() const { return static_cast<u32>(mCells.size()); }
    // Every cell, ordered by hash (the order the grid file is written in), so callers
    // never depend on the hash map's layout.
    std::vector<HexCellKey> GetCells() const;

    // Sets the radius and everything derived from it: height, half width, half radius,
    // slope and the corners.
    void SetHexRadius(float radius);

    float GetRadius() const { return mRadius; }
    float GetHeight() const { return mHeight; }
    float GetHalfWidth() const { return mHalfWidth; }
    float GetHalfRadius() const { return mHalfRadius; }
    float GetSlope() const { return mSlope; }
    const glm::vec3& GetOrigin() const { return mOrigin; }
    const glm::vec3* GetFaceNormals() const { return mFaceNormals; }
    const std::vector<glm::vec3>& GetCorners() const { return mCorners; }

    // Centre of the prism of `key` (mid-height of its layer).
    glm::vec3 CellCenter(const HexCellKey& key) const;

    // The cell containing a world point. The layer truncates toward zero, so heights just
    // below the origin still count as layer 0.
    HexCellKey WorldToCell(const glm::vec3& point) const;

    // The neighbour across face 0 to 7; any other face gives the key unchanged.
    static HexCellKey GetNeighbourCell(const HexCellKey& key, int face);

    // The grid file's bytes for the present cells, ordered by hash.
    std::string WriteGridData() const;
    // Replaces the cells by the file's records. Duplicates are dropped; trailing bytes
    // that make no whole record are ignored and reported through `trailingBytes`.
    void ReadGridData(ByteReader& in, std::size_t* trailingBytes = nullptr);

    // "assets\grids\" + name, written through a temporary file and a rename. A failure is
    // logged at level 2 and leaves any old file intact.
    bool SaveGridFile(const std::string& name) const;
    // "assets\grids\" + name. A file that cannot be opened is logged at level 2 and the
    // present cells stay.
    bool LoadGridFile(const std::string& name);

private:
    std::unordered_map<u32, HexCellKey> mCells;
    float mRadius;
    float mHeight;
    float mHalfWidth;
    float mHalfRadius;
    float mSlope;
    glm::vec3 mOrigin;
    glm::vec3 mFaceNormals[kFaceCount];
    std::vector<glm::vec3> mCorners;
};

// WorldToCell through the System's grid manager; the zero key when there is none.
HexCellKey WorldToHexCell(const glm::vec3& point);
} // namespace nox
