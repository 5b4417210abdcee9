/*
 * Finds the pairs of colliders whose boxes may touch without comparing every box with every other.
 * Build sorts the added colliders into a uniform grid, a list of large ones and a list of
 * unbounded ones, and Partners reads those tables for one collider. Build has to run after the
 * last Add and before Partners, since adding leaves the tables as they were. Partners gives only
 * higher indices, so asking it for every collider yields each pair once.
 */
#include "physics/BroadPhase.h"

#include <algorithm>
#include <glm/glm.hpp>

#include <cmath>

namespace nox
{
namespace
{
// A collider covering more cells than this is checked against every other one instead.
constexpr long long kMaxCellsPerCollider = 64;
// Cell coordinates are counted from the colliders' median and clamped to [0, kMaxCell]:
// far-away colliders share border cells, which costs time, never a pair.
constexpr float kMaxCell = 1048576.0f;
constexpr float kMiddleCell = 524288.0f;

// The cast rounds down, as the clamped value is not negative: with an inverse size of 0.5, an
// offset of -3 gives 524286.5 and so cell 524286.
s32 Coordinate(float offset, float inverseCellSize)
{
    float f = offset * inverseCellSize + kMiddleCell;
    // Negated so that a NaN also takes this branch: converting a NaN or an out-of-range float to
    // an integer is undefined.
    if (!(f < kMaxCell))
        f = kMaxCell;
    if (!(f > 0.0f))
        f = 0.0f;
    return static_cast<s32>(f);
}

// Reorders the values and needs at least one; an even count gives the upper middle value, 3 for 1,
// 2, 3, 4.
float Median(std::vector<float>& values)
{
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}
} // namespace

void BroadPhase::Clear()
{
    mBounds.clear();
    mKinds.clear();
}

// A collider's index is its place in the order of adding. Its kind is provisional until Build has
// counted its cells.
void BroadPhase::Add(const glm::vec3& low, const glm::vec3& high, bool bounded)
{
    mBounds.push_back(Bounds{low, high});
    mKinds.push_back(bounded ? kInGrid : kUnbounded);
}

// Bounds are inclusive, so boxes that merely touch count as overlapping.
bool BroadPhase::Overlap(int a, int b) const
{
    const Bounds& A = mBounds[static_cast<size_t>(a)];
    const Bounds& B = mBounds[static_cast<size_t>(b)];
    return A.low.x <= B.high.x && B.low.x <= A.high.x && A.low.y <= B.high.y && B.low.y <= A.high.y &&
           A.low.z <= B.high.z && B.low.z <= A.high.z;
}

BroadPhase::Cell BroadPhase::CellOf(const glm::vec3& point) const
{
    // Monotonic in each coordinate, so the cell of the larger of two lows is the larger of
    // their cells: the reporting rule in Partners relies on it.
    return Cell{Coordinate(point.x - mCentre.x, mInverseCellSize), Coordinate(point.y - mCentre.y, mInverseCellSize),
                Coordinate(point.z - mCentre.z, mInverseCellSize)};
}

u32 BroadPhase::Slot(const Cell& cell) const
{
    // Valid only inside the box of cells Build found: with 3 by 2 cells per layer, the cell (1, 1,
    // 1) from the base is slot 1 + 3 * (1 + 2 * 1) = 10.
    if (!mHashed)
        return static_cast<u32>(cell.x - mBase.x) +
               mCellsX * (static_cast<u32>(cell.y - mBase.y) + mCellsY * static_cast<u32>(cell.z - mBase.z));
    // Different cells may share a bucket, so a reader has to compare the cell stored with the
    // entry.
    u32 h = static_cast<u32>(cell.x) * 0x8DA6B343u ^ static_cast<u32>(cell.y) * 0xD8163841u ^
            static_cast<u32>(cell.z) * 0xCB1AB31Fu;
    h ^= h >> 16;
    return h & mBucketMask;
}

// Needs the cell range that Build stores for kInGrid colliders alone. The fixed order matters:
// Build's two passes match their entries by it.
template <typename Visit> void BroadPhase::ForEachCell(size_t i, Visit visit) const
{
    const Cell& low = mFirstCell[i];
    const Cell& high = mLastCell[i];
    for (s32 z = low.z; z <= high.z; ++z)
        for (s32 y = low.y; y <= high.y; ++y)
            for (s32 x = low.x; x <= high.x; ++x)
                visit(Cell{x, y, z});
}

void BroadPhase::Build()
{
    const size_t count = mBounds.size();
    mLarge.clear();
    mUnbounded.clear();
    mFirstCell.resize(count);
    mLastCell.resize(count);

    // The cell size: twice the median of the bounded colliders' largest extents; the
    // cells are counted from the median of their low corners.
    mScratch.clear();
    for (size_t i = 0; i < count; ++i)
    {
        if (mKinds[i] == kUnbounded)
        {
            mUnbounded.push_back(static_cast<int>(i));
            continue;
        }
        const glm::vec3 extent = mBounds[i].high - mBounds[i].low;
        mScratch.push_back(std::max(extent.x, std::max(extent.y, extent.z)));
    }
    float cellSize = mScratch.empty() ? 1.0f : 2.0f * Median(mScratch);
    // Keeps the inverse finite when the median extent is zero, as with point-sized colliders.
    if (!(cellSize > 1e-6f))
        cellSize = 1e-6f;
    mInverseCellSize = std::isfinite(cellSize) ? 1.0f / cellSize : 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        mScratch.clear();
        for (size_t i = 0; i < count; ++i)
            if (mKinds[i] != kUnbounded)
                mScratch.push_back(mBounds[i].low[axis]);
        mCentre[axis] = mScratch.empty() ? 0.0f : Median(mScratch);
    }

    size_t entries = 0;
    Cell lowest{0, 0, 0};
    Cell highest{0, 0, 0};
    for (size_t i = 0; i < count; ++i)
    {
        if (mKinds[i] == kUnbounded)
            continue;
        const Cell low = CellOf(mBounds[i].low);
        const Cell high = CellOf(mBounds[i].high);
        const long long cells =
            static_cast<long long>(high.x - low.x + 1) * (high.y - low.y + 1) * (high.z - low.z + 1);
        // A cube of side 8 among cells 2 wide spans 5 per axis, 125 in all, and becomes large.
        // Each Build decides this anew.
        if (cells > kMaxCellsPerCollider)
        {
            mKinds[i] = kLarge;
            mLarge.push_back(static_cast<int>(i));
            continue;
        }
        mKinds[i] = kInGrid;
        mFirstCell[i] = low;
        mLastCell[i] = high;
        // The first collider in the grid sets the box outright; otherwise the initial zeros would
        // stretch it down to cell 0, far from the middle.
        lowest =
            entries == 0 ? low : Cell{std::min(lowest.x, low.x), std::min(lowest.y, low.y), std::min(lowest.z, low.z)};
        highest = entries == 0
                      ? high
                      : Cell{std::max(highest.x, high.x), std::max(highest.y, high.y), std::max(highest.z, high.z)};
        entries += static_cast<size_t>(cells);
    }

    // An array over the grid's box when it has at most four cells per entry, else a hash
    // table of twice as many buckets as entries.
    const unsigned long long cells = static_cast<unsigned long long>(highest.x - lowest.x + 1) *
                                     static_cast<unsigned long long>(highest.y - lowest.y + 1) *
                                     static_cast<unsigned long long>(highest.z - lowest.z + 1);
    mHashed = cells > std::max<unsigned long long>(4 * entries, 4096);
    u32 slots = 0;
    if (mHashed)
    {
        slots = 8;
        // A power of two lets the mask pick a bucket: 3000 entries give 8192 buckets and the mask
        // 8191.
        while (slots < 2 * entries)
            slots *= 2;
        mBucketMask = slots - 1;
    }
    else
    {
        slots = static_cast<u32>(cells);
        mBase = lowest;
        mCellsX = static_cast<u32>(highest.x - lowest.x + 1);
        mCellsY = static_cast<u32>(highest.y - lowest.y + 1);
    }

    // Counted at s + 1, summed into starts, filled by advancing each start, shifted back.
    mSlotStart.assign(static_cast<size_t>(slots) + 1, 0);
    mEntrySlot.resize(entries);
    size_t k = 0;
    for (size_t i = 0; i < count; ++i)
        if (mKinds[i] == kInGrid)
            ForEachCell(i,
                        [this, &k](const Cell& cell)
                        {
                            const u32 slot = Slot(cell);
                            mEntrySlot[k++] = slot;
                            ++mSlotStart[static_cast<size_t>(slot) + 1];
                        });
    for (u32 slot = 0; slot < slots; ++slot)
        mSlotStart[slot + 1] += mSlotStart[slot];
    mEntryIndex.resize(entries);
    mEntryCell.resize(mHashed ? entries : 0);
    k = 0;
    for (size_t i = 0; i < count; ++i)
        if (mKinds[i] == kInGrid)
            ForEachCell(i,
                        [this, &k, i](const Cell& cell)
                        {
                            // This pass visits in the order of the first, so k finds the slot
                            // recorded for the same visit. Rising i leaves each slot ascending,
                            // which Partners needs to stop early.
                            const u32 at = mSlotStart[mEntrySlot[k++]]++;
                            mEntryIndex[at] = static_cast<int>(i);
                            if (mHashed)
                                mEntryCell[at] = cell;
                        });
    // Filling moved each start to its slot's end. With 2, 0 and 1 entries the starts 0, 2, 2, 3
    // become 2, 2, 3, 3, and the shift restores 0, 2, 2, 3.
    for (u32 slot = slots; slot > 0; --slot)
        mSlotStart[slot] = mSlotStart[slot - 1];
    mSlotStart[0] = 0;
}

void BroadPhase::Partners(int i, std::vector<int>& partners) const
{
    partners.clear();
    const int count = Count();
    const u8 kind = mKinds[static_cast<size_t>(i)];
    if (kind == kUnbounded)
    {
        for (int j = i + 1; j < count; ++j)
            partners.push_back(j);
        return;
    }
    if (kind == kLarge)
    {
        for (int j = i + 1; j < count; ++j)
            if (mKinds[static_cast<size_t>(j)] == kUnbounded || Overlap(i, j))
                partners.push_back(j);
        return;
    }

    const Cell& low = mFirstCell[static_cast<size_t>(i)];
    ForEachCell(static_cast<size_t>(i),
                [this, i, &low, &partners](const Cell& cell)
                {
                    const u32 slot = Slot(cell);
                    // A slot's entries ascend: walked down to the first at or below i.
                    for (u32 k = mSlotStart[static_cast<size_t>(slot) + 1]; k > mSlotStart[slot]; --k)
                    {
                        const int j = mEntryIndex[k - 1];
                        if (j <= i)
                            break;
                        if (mHashed)
                        {
                            // Without this check, a collider with two cells in one bucket could be
                            // reported twice from the same visit.
                            const Cell& at = mEntryCell[k - 1];
                            if (at.x != cell.x || at.y != cell.y || at.z != cell.z)
                                continue;
                        }
                        // Reported only from the cell of the low corner of the two boxes'
                        // common part, which both cover: once per pair.
                        const Cell& other = mFirstCell[static_cast<size_t>(j)];
                        // With first cells (3, 7, 0) and (5, 6, 0), the pair is reported from cell
                        // (5, 7, 0) alone.
                        if (std::max(low.x, other.x) != cell.x || std::max(low.y, other.y) != cell.y ||
                            std::max(low.z, other.z) != cell.z)
                            continue;
                        if (Overlap(i, j))
                            partners.push_back(j);
                    }
                });
    // Large and unbounded colliders have no grid entries, so these lists cannot repeat a partner
    // found above.
    for (int j : mLarge)
        if (j > i && Overlap(i, j))
            partners.push_back(j);
    for (auto it = std::upper_bound(mUnbounded.begin(), mUnbounded.end(), i); it != mUnbounded.end(); ++it)
        partners.push_back(*it);
    // Grid partners arrive cell by cell; the other two branches produce ascending indices
    // directly.
    if (partners.size() > 1)
        std::sort(partners.begin(), partners.end());
}
} // namespace nox
