/*
 * Keeps the solid hex cells in a map from a key's 32-bit hash to the key, and converts between
 * world points, cells and neighbours. SetHexRadius derives the measures that CellCenter and
 * WorldToCell share, so the two agree only while these come from one radius. Odd rows sit half a
 * cell further along +x; CellCenter, WorldToCell and GetNeighbourCell each build on that rule and
 * must change together. Saving takes the cells from GetCells, and loading empties the map before
 * it adds the records.
 */
#include "grid/GridManager.h"

#include "core/Assert.h"
#include "core/BinaryIO.h"
#include "core/Logger.h"
#include "core/PathManager.h"
#include "core/System.h"

#include "platform/Files.h"

#include <algorithm>

#include <cmath>

namespace nox
{
namespace
{
constexpr std::size_t kRecordBytes = 12;
constexpr std::size_t kStartBuckets = 8;

// Folds 64 bits into 32. The arithmetic is unsigned, so overflow simply wraps. Cells are
// identified by this result and saved in its order, so changing a step changes which keys collide
// and how saved records are ordered.
u32 Mix(u64 k)
{
    k = (~k) + (k << 18);
    k = k ^ (k >> 31);
    k = k * 21;
    k = k ^ (k >> 11);
    k = k + (k << 6);
    k = k ^ (k >> 22);
    return static_cast<u32>(k);
}

// Lattice indices stay far enough inside the s32 range that the neighbour step and the
// corrections below never overflow, whatever point is asked about.
constexpr float kIndexLimit = 1073741824.0f; // 2^30

float ClampIndex(float v)
{
    // Only NaN differs from itself; it becomes 0, since converting NaN to an integer is undefined.
    if (!(v == v))
        return 0.0f;
    return std::min(std::max(v, -kIndexLimit), kIndexLimit);
}

// Points before the lattice's first row or column round down, so they still land in the
// cell whose hexagon holds them; at and after it this equals truncation.
s32 FloorIndex(float v)
{
    return static_cast<s32>(std::floor(ClampIndex(v)));
}

s32 TruncIndex(float v)
{
    return static_cast<s32>(ClampIndex(v));
}
} // namespace

u32 HexCellKeyHash(const HexCellKey& key)
{
    // Each s32 passes through u32 first: a negative layer widened directly to 64 bits would fill
    // the upper half with ones and wipe out the column.
    const u64 a = Mix((static_cast<u64>(static_cast<u32>(key.mColumn)) << 32) | static_cast<u32>(key.mLayer));
    return Mix((static_cast<u64>(a) << 32) | static_cast<u32>(key.mRow));
}

GridManager::GridManager()
    : mCells(kStartBuckets), mRadius(0.0f), mHeight(0.0f), mHalfWidth(0.0f), mHalfRadius(0.0f), mSlope(0.0f),
      mOrigin(-4000.0f, 0.0f, -4000.0f)
{
    SetHexRadius(12.0f);
    mFaceNormals[0] = glm::vec3(1.0f, 0.0f, 0.0f);
    mFaceNormals[1] = glm::vec3(0.5f, 0.0f, -0.8660254f);
    mFaceNormals[2] = glm::vec3(-0.5f, 0.0f, -0.8660254f);
    mFaceNormals[3] = glm::vec3(-1.0f, 0.0f, 0.0f);
    mFaceNormals[4] = glm::vec3(-0.5f, 0.0f, 0.8660254f);
    mFaceNormals[5] = glm::vec3(0.5f, 0.0f, 0.8660254f);
    mFaceNormals[6] = glm::vec3(0.0f, 1.0f, 0.0f);
    mFaceNormals[7] = glm::vec3(0.0f, -1.0f, 0.0f);
}

GridManager::~GridManager()
{
    Clear();
}

bool GridManager::AddCell(const HexCellKey& key)
{
    return mCells.emplace(HexCellKeyHash(key), key).second;
}

bool GridManager::RemoveCell(const HexCellKey& key)
{
    return mCells.erase(HexCellKeyHash(key)) > 0;
}

const HexCellKey* GridManager::FindCell(const HexCellKey& key) const
{
    auto it = mCells.find(HexCellKeyHash(key));
    return it == mCells.end() ? nullptr : &it->second;
}

void GridManager::Clear()
{
    mCells.clear();
    mCells.rehash(kStartBuckets);
}

std::vector<HexCellKey> GridManager::GetCells() const
{
    std::vector<std::pair<u32, HexCellKey>> byHash(mCells.begin(), mCells.end());
    std::sort(byHash.begin(), byHash.end(),
              [](const std::pair<u32, HexCellKey>& a, const std::pair<u32, HexCellKey>& b)
              { return a.first < b.first; });
    std::vector<HexCellKey> cells;
    cells.reserve(byHash.size());
    for (const auto& entry : byHash)
        cells.push_back(entry.second);
    return cells;
}

void GridManager::SetHexRadius(float radius)
{
    // cos 30 degrees from the 32-bit value of pi/6, computed in double, stored as a float.
    const float sixthPi = 0.5235987901687622f;
    const float cos30 = static_cast<float>(std::cos(static_cast<double>(sixthPi)));
    mRadius = radius;
    mHeight = radius * 0.68031f;
    mHalfWidth = radius * cos30;
    mHalfRadius = radius * 0.5f;
    // This is tan 30 degrees, about 0.577: how far a slanted side moves along z per unit of x. A
    // radius of 12 gives a half width of 10.39 and a half radius of 6.
    mSlope = mHalfRadius / mHalfWidth;

    const float h = mHeight * 0.5f;
    const float r = radius;
    const float w = radius * 0.8660254f;
    const glm::vec3 ring[6] = {glm::vec3(0.0f, 0.0f, -r),     glm::vec3(w, 0.0f, -r * 0.5f),
                               glm::vec3(w, 0.0f, r * 0.5f),  glm::vec3(0.0f, 0.0f, r),
                               glm::vec3(-w, 0.0f, r * 0.5f), glm::vec3(-w, 0.0f, -r * 0.5f)};
    // Offsets from the cell centre: six corners at the top, then six at the bottom in the same
    // order, so corners i and i + 6 share a vertical edge.
    mCorners.clear();
    for (float y : {h, -h})
        for (const glm::vec3& corner : ring)
            mCorners.push_back(glm::vec3(corner.x, y, corner.z));
}

glm::vec3 GridManager::CellCenter(const HexCellKey& key) const
{
    // Counts half widths, with one extra on odd rows: column 2, row 3 gives 5. The & also yields 1
    // for negative odd rows, and s64 keeps the doubling from overflowing.
    const float shift = static_cast<float>(2 * static_cast<s64>(key.mColumn) + (key.mRow & 1));
    return glm::vec3(mOrigin.x + mHalfWidth * shift,
                     mOrigin.y + static_cast<float>(key.mLayer) * mHeight + mHeight * 0.5f,
                     mOrigin.z + static_cast<float>(key.mRow) * (mRadius + mHalfRadius));
}

HexCellKey GridManager::WorldToCell(const glm::vec3& point) const
{
    const float width = 2.0f * mHalfWidth;
    const float pitch = mRadius + mHalfRadius;
    // The origin is the centre of column 0, row 0; these shifts make that cell's bounding box
    // start at 0 on both axes.
    const float x = (point.x - mOrigin.x) + mHalfWidth;
    const float z = (point.z - mOrigin.z) + mRadius;
    s32 c = FloorIndex(x / width);
    s32 q = FloorIndex(z / pitch);
    const s32 layer = TruncIndex((point.y - mOrigin.y) / mHeight);

    // Position inside the box of (c, q); lz = 0 is the upper corner of its hexagon.
    const float lx = x - width * static_cast<float>(c);
    const float lz = z - pitch * static_cast<float>(q);
    // On even rows the box's upper left and right corners belong to the row above. With radius 12,
    // x = 1.39 and z = 1 fall in box (0, 0), where 1 is below 6 - 0.577 * 1.39 = 5.2, so the cell
    // is column -1, row -1.
    if ((q & 1) == 0)
    {
        if (lz < mHalfRadius - mSlope * lx)
        {
            c -= 1;
            q -= 1;
        }
        else if (lz < mSlope * lx - mHalfRadius)
        {
            q -= 1;
        }
    }
    else if (lx >= mHalfWidth)
    {
        // On odd rows the box's right half belongs to column c and its left half to c - 1, while
        // the lower tip of the row above hangs into the middle.
        if (lz < mRadius - mSlope * lx)
            q -= 1;
    }
    else
    {
        if (lz < mSlope * lx)
            q -= 1;
        else
            c -= 1;
    }
    HexCellKey key;
    key.mColumn = c;
    key.mLayer = layer;
    key.mRow = q;
    return key;
}

HexCellKey GridManager::GetNeighbourCell(const HexCellKey& key, int face)
{
    // Keys come from files too; stepping past the s32 range wraps instead of overflowing.
    auto step = [](s32& value, int delta)
    { value = static_cast<s32>(static_cast<u32>(value) + static_cast<u32>(delta)); };
    HexCellKey n = key;
    // The row offset makes diagonal steps depend on parity: face 1 takes column 4, row 3 to column
    // 5, row 2, but column 4, row 2 to column 4, row 1.
    const bool odd = (key.mRow % 2) != 0;
    switch (face)
    {
    case 0:
        step(n.mColumn, 1);
        break;
    case 1:
        step(n.mColumn, odd ? 1 : 0);
        step(n.mRow, -1);
        break;
    case 2:
        step(n.mColumn, odd ? 0 : -1);
        step(n.mRow, -1);
        break;
    case 3:
        step(n.mColumn, -1);
        break;
    case 4:
        step(n.mColumn, odd ? 0 : -1);
        step(n.mRow, 1);
        break;
    case 5:
        step(n.mColumn, odd ? 1 : 0);
        step(n.mRow, 1);
        break;
    case 6:
        step(n.mLayer, 1);
        break;
    case 7:
        step(n.mLayer, -1);
        break;
    default:
        break;
    }
    return n;
}

std::string GridManager::WriteGridData() const
{
    std::string bytes;
    ByteWriter out(bytes);
    for (const HexCellKey& key : GetCells())
    {
        out.WriteS32(key.mColumn);
        out.WriteS32(key.mLayer);
        out.WriteS32(key.mRow);
    }
    return bytes;
}

void GridManager::ReadGridData(ByteReader& in, std::size_t* trailingBytes)
{
    Clear();
    // 30 bytes give two records and leave 6. AddCell's result is ignored, so the first record with
    // a given hash wins.
    while (in.Remaining() >= kRecordBytes)
    {
        HexCellKey key;
        in.ReadS32(key.mColumn);
        in.ReadS32(key.mLayer);
        in.ReadS32(key.mRow);
        AddCell(key);
    }
    if (trailingBytes)
        *trailingBytes = in.Remaining();
}

bool GridManager::SaveGridFile(const std::string& name) const
{
    const std::string path = PathManager::Instance()->GetPath(NOX_PATH_GRIDS, name);
    if (!plat::WriteFileAtomic(plat::ToNativePath(path), WriteGridData()))
    {
        NOX_LOG(2) << "Unable to save grid file: " << path << std::endl;
        return false;
    }
    return true;
}

bool GridManager::LoadGridFile(const std::string& name)
{
    const std::string path = PathManager::Instance()->GetPath(NOX_PATH_GRIDS, name);
    std::string bytes;
    // A failed read returns before ReadGridData clears the map, whereas an empty file that reads
    // successfully leaves the grid empty.
    if (!plat::ReadFile(plat::ToNativePath(path), bytes))
    {
        NOX_LOG(2) << "Unable to load grid file: " << path << std::endl;
        return false;
    }
    ByteReader in(bytes);
    std::size_t trailing = 0;
    ReadGridData(in, &trailing);
    if (trailing > 0)
        NOX_LOG(1) << "GridManager::LoadGridFile | Ignored " << trailing << " trailing bytes of " << path << std::endl;
    return true;
}

HexCellKey WorldToHexCell(const glm::vec3& point)
{
    GridManager* grid = System::Exists() ? System::Instance()->mGridManager : nullptr;
    NOX_ASSERT(grid);
    if (!grid)
        return HexCellKey();
    return grid->WorldToCell(point);
}
} // namespace nox
