// A bounding-volume tree over the colliders of one group, for the ray casts and shape
// queries of the PhysicsManager: it finds the few colliders a segment or a box can meet,
// so a query no longer tests every collider of the group.
//
// It holds, for each member of the group with a collider and a primitive, the member's
// place in group order, its handle in the group and world bounds that hold every point
// a ray test or a pair test can report on the primitive (the pair tests' bounds, grown a
// little). Planes, shapes whose bounds are not finite and shapes whose axes are not a
// rotation cannot be bounded so; they are kept apart and offered to every query. The
// queries still run the original test and filters on every collider the tree offers, so
// the tree decides only which colliders are looked at, never a result.
//
// The tree is valid for the group as it was built: the same group version and the same
// count of changes to held primitives (CollisionPrimitive::HeldShapeChanges). It reads
// the group's entries through pointers into the group, so it must not be used once either
// has changed. Owned by the PhysicsManager; nothing in it depends on memory addresses.
#pragma once

#include "platform/Types.h"

#include <glm/vec3.hpp>

#include <cstddef>
#include <vector>

namespace nox
{
class GameObjectGroup;
class GameObjectHandle;
class Ray;

class ColliderTree
{
public:
    // Rebuilds the tree from the group's entries as they are now.
    void Build(const GameObjectGroup& group);
    // Whether the tree was built from this group as it is now.
    bool IsCurrent(const GameObjectGroup& group) const;
    // Forgets the group: IsCurrent is false until the next Build.
    void Clear();

    // Calls visit(order, handle) for every collider the segment of the ray may touch
    // (within the ray's radius and the tests' tolerances), and for every unbounded one.
    // Colliders come nearest first by where the segment meets their bounds; before each
    // one, stop(t) is asked with the fraction at which the segment reaches it, and the walk
    // skips every collider it would reach later than a fraction for which stop is true. A
    // ray that is not finite offers every collider.
    template <typename Visit, typename Stop> void WalkSegment(const Ray& ray, Visit visit, Stop stop) const;
    // The group-order places of every collider whose bounds meet the box, or the segment
    // of the ray, and of every unbounded one, ascending, into `orders` (cleared first).
    void Overlapping(const glm::vec3& low, const glm::vec3& high, std::vector<int>& orders) const;
    void Crossed(const Ray& ray, std::vector<int>& orders) const;
    // The group's handle of the member at that place.
    const GameObjectHandle& Handle(int order) const { return *mHandles[static_cast<std::size_t>(order)]; }

private:
    struct Entry
    {
        glm::vec3 low;
        glm::vec3 high;
        int order;
    };
    // A leaf holds entries [first, first + count); an inner node (count 0) has its
    // children at first and first + 1.
    struct Node
    {
        glm::vec3 low;
        glm::vec3 high;
        int first;
        int count;
    };
    // A segment as the walk tests it: start, extent, and how far to grow every box.
    struct Segment
    {
        glm::vec3 start;
        glm::vec3 delta;
        float margin;
    };

    bool SegmentFor(const Ray& ray, Segment& segment) const;
    // Whether the segment meets the box grown by the segment's margin; if so, the
    // fraction at which it reaches it (0 when it starts inside).
    static bool Enters(const Segment& segment, const glm::vec3& low, const glm::vec3& high, float& enter);
    void BuildNodes();

    const GameObjectGroup* mGroup = nullptr;
    u64 mVersion = 0;
    u64 mShapeChanges = 0;
    std::size_t mSize = 0;
    // By group order: the group's handle of every member.
    std::vector<const GameObjectHandle*> mHandles;
    std::vector<Entry> mEntries;
    std::vector<Node> mNodes;
    // Group-order places of the colliders offered to every query, ascending.
    std::vector<int> mUnbounded;
    // The largest coordinate magnitude of any bounds: the tolerances grow with it.
    float mScale = 0.0f;
};

template <typename Visit, typename Stop> void ColliderTree::WalkSegment(const Ray& ray, Visit visit, Stop stop) const
{
    for (int order : mUnbounded)
        visit(order);
    Segment segment;
    if (!SegmentFor(ray, segment))
    {
        for (const Entry& entry : mEntries)
            visit(entry.order);
        return;
    }
    if (mNodes.empty())
        return;
    float enter = 0.0f;
    if (!Enters(segment, mNodes[0].low, mNodes[0].high, enter))
        return;
    // Nearer children are walked first; a node is passed over when stop holds for the
    // fraction at which the segment reaches it. The stack holds at most one node more
    // than the tree is deep, and median splits keep the depth below 33.
    struct Pending
    {
        int node;
        float enter;
    };
    Pending stack[64];
    int depth = 0;
    stack[depth++] = Pending{0, enter};
    while (depth > 0)
    {
        const Pending pending = stack[--depth];
        if (stop(pending.enter))
            continue;
        const Node& node = mNodes[static_cast<std::size_t>(pending.node)];
        if (node.count > 0)
        {
            for (int i = node.first; i < node.first + node.count; ++i)
            {
                const Entry& entry = mEntries[static_cast<std::size_t>(i)];
                if (Enters(segment, entry.low, entry.high, enter) && !stop(enter))
                    visit(entry.order);
            }
            continue;
        }
        float enters[2] = {0.0f, 0.0f};
        bool meets[2];
        for (int c = 0; c < 2; ++c)
        {
            const Node& child = mNodes[static_cast<std::size_t>(node.first + c)];
            meets[c] = Enters(segment, child.low, child.high, enters[c]);
        }
        const int nearer = meets[0] && meets[1] ? (enters[1] < enters[0] ? 1 : 0) : (meets[0] ? 0 : 1);
        const int farther = 1 - nearer;
        if (meets[farther])
            stack[depth++] = Pending{node.first + farther, enters[farther]};
        if (meets[nearer])
            stack[depth++] = Pending{node.first + nearer, enters[nearer]};
    }
}
} // namespace nox
