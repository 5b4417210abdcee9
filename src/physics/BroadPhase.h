// The broad phase of contact generation: which colliders of a step may touch.
//
// The PhysicsManager adds the colliders of a step in group order, each with world bounds
// that hold every point a pair test can find in contact with it, or marked unbounded
// (planes, shapes whose bounds are not finite). Partners(i) then lists every later
// collider j > i whose bounds meet i's, ascending: the pairs the pair-by-pair loop would
// test, minus those whose bounds are apart, in the loop's own order. An unbounded
// collider is the partner of every other.
//
// Bounded colliders are entered in a uniform grid of cells about twice the median
// collider's size, each in every cell its bounds cover; a pair sharing several cells is
// reported only from the cell holding the low corner of their common box, so each once.
// The grid is a plain array over the colliders' common box when that holds few cells
// per entry, else a hash table. Colliders that would cover more than a few dozen cells
// are kept apart and checked against every other one. The cost per collider stays flat
// with the number of colliders as long as most of them are of similar size; nothing
// depends on memory addresses.
//
// Owned by the PhysicsManager; rebuilt every step, its storage kept from step to step.
#pragma once

#include "platform/Types.h"

#include <glm/vec3.hpp>

#include <vector>

namespace nox
{
class BroadPhase
{
public:
    // Forgets every collider; the storage stays.
    void Clear();
    // Enters the next collider (index = number entered before it).
    void Add(const glm::vec3& low, const glm::vec3& high, bool bounded);
    // Builds the grid over the colliders entered since Clear; call before Partners.
    void Build();

    // Every j > i whose bounds meet i's or that is unbounded (all j > i when i is
    // unbounded), ascending, into `partners` (cleared first).
    void Partners(int i, std::vector<int>& partners) const;

    int Count() const { return static_cast<int>(mBounds.size()); }
    // Whether the bounds of two entered colliders meet (closed boxes).
    bool Overlap(int a, int b) const;

private:
    struct Bounds
    {
        glm::vec3 low;
        glm::vec3 high;
    };
    struct Cell
    {
        s32 x, y, z;
    };
    enum Kind : u8
    {
        kInGrid,
        kLarge,
        kUnbounded
    };

    Cell CellOf(const glm::vec3& point) const;
    // The slot of a cell: its place in the array, or its hash bucket.
    u32 Slot(const Cell& cell) const;
    template <typename Visit> void ForEachCell(size_t i, Visit visit) const;

    std::vector<Bounds> mBounds;
    std::vector<u8> mKinds;
    // Per collider in the grid: the first and last cell its bounds cover.
    std::vector<Cell> mFirstCell;
    std::vector<Cell> mLastCell;
    // Ascending indices of the large and of the unbounded colliders.
    std::vector<int> mLarge;
    std::vector<int> mUnbounded;
    // Entries grouped by slot (mSlotStart[s] .. mSlotStart[s + 1]), each slot in ascending
    // collider order: the collider, and (hashed only) the cell, which slots share.
    std::vector<int> mEntryIndex;
    std::vector<Cell> mEntryCell;
    std::vector<u32> mEntrySlot;
    std::vector<u32> mSlotStart;
    std::vector<float> mScratch;
    bool mHashed = false;
    u32 mBucketMask = 0;
    // The array's first cell and its size in cells along x and y (array only).
    Cell mBase = Cell{0, 0, 0};
    u32 mCellsX = 0;
    u32 mCellsY = 0;
    // Where cell coordinates are counted from (the middle of their range).
    glm::vec3 mCentre = glm::vec3(0.0f);
    float mInverseCellSize = 1.0f;
};
} // namespace nox
