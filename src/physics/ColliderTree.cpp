#include "physics/ColliderTree.h"

#include "objects/GameObject.h"
#include "objects/GameObjectCollection.h"
#include "physics/CollisionDetComponent.h"
#include "physics/CollisionPrimitives.h"
#include "physics/Ray.h"

#include <algorithm>
#include <glm/glm.hpp>

#include <cmath>

namespace nox
{
namespace
{
constexpr int kLeafSize = 4;

bool IsFinite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

float LargestMagnitude(const glm::vec3& v)
{
    return std::max(std::fabs(v.x), std::max(std::fabs(v.y), std::fabs(v.z)));
}

// The ray tests take a box or prism into its own frame with the transposed axes: that is
// its inverse, and the pair tests' bounds hold the shape, only while the axes are a
// rotation.
bool IsRotation(const glm::mat3& axes)
{
    const glm::mat3 product = glm::transpose(axes) * axes;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!(std::fabs(product[i][j] - (i == j ? 1.0f : 0.0f)) <= 1e-3f))
                return false;
    return true;
}

// Bounds for the tree: the pair tests' bounds, grown by a thousandth of their size for
// the rounding of the ray tests far from the shape. False for what has no such bounds.
bool QueryBounds(const CollisionPrimitive& primitive, glm::vec3& low, glm::vec3& high)
{
    switch (primitive.GetType())
    {
    case NOX_PR_BOX:
    case NOX_PR_HEXAGON:
        if (!IsRotation(primitive.mAxes))
            return false;
        break;
    case NOX_PR_CAPSULE:
        if (!IsRotation(static_cast<const CollisionCapsule&>(primitive).mCore.mAxes))
            return false;
        break;
    default:
        break;
    }
    if (!ContactBounds(primitive, low, high))
        return false;
    const glm::vec3 grow(1e-3f * LargestMagnitude(high - low));
    low -= grow;
    high += grow;
    return IsFinite(low) && IsFinite(high);
}
} // namespace

void ColliderTree::Clear()
{
    mGroup = nullptr;
    mHandles.clear();
    mEntries.clear();
    mNodes.clear();
    mUnbounded.clear();
}

bool ColliderTree::IsCurrent(const GameObjectGroup& group) const
{
    return mGroup == &group && mVersion == group.GetVersion() && mSize == group.Size() &&
           mShapeChanges == CollisionPrimitive::HeldShapeChanges();
}

void ColliderTree::Build(const GameObjectGroup& group)
{
    Clear();
    mGroup = &group;
    mVersion = group.GetVersion();
    mSize = group.Size();
    mShapeChanges = CollisionPrimitive::HeldShapeChanges();
    mScale = 0.0f;
    int order = 0;
    for (const auto& entry : group.mHandles)
    {
        const GameObjectHandle& handle = entry.second;
        mHandles.push_back(&handle);
        const int place = order++;
        if (!handle.IsValid())
            continue;
        const CollisionDetComponent* collider = handle.mObject->mCollisionDetComponent;
        if (!collider || !collider->mPrimitive)
            continue;
        Entry bounded;
        bounded.order = place;
        if (!QueryBounds(*collider->mPrimitive, bounded.low, bounded.high))
        {
            mUnbounded.push_back(place);
            continue;
        }
        mScale = std::max(mScale, std::max(LargestMagnitude(bounded.low), LargestMagnitude(bounded.high)));
        mEntries.push_back(bounded);
    }
    BuildNodes();
}

// Top down, each node's entries split at the median of their centres along the axis on
// which the centres spread most (ties by group order, so the tree is always the same).
void ColliderTree::BuildNodes()
{
    if (mEntries.empty())
        return;
    struct Task
    {
        int node;
        int begin;
        int end;
    };
    std::vector<Task> tasks;
    mNodes.push_back(Node{});
    tasks.push_back(Task{0, 0, static_cast<int>(mEntries.size())});
    while (!tasks.empty())
    {
        const Task task = tasks.back();
        tasks.pop_back();
        const auto begin = mEntries.begin() + task.begin;
        const auto end = mEntries.begin() + task.end;
        glm::vec3 low = begin->low;
        glm::vec3 high = begin->high;
        glm::vec3 centreLow = 0.5f * (begin->low + begin->high);
        glm::vec3 centreHigh = centreLow;
        for (auto it = begin; it != end; ++it)
        {
            low = glm::min(low, it->low);
            high = glm::max(high, it->high);
            const glm::vec3 centre = 0.5f * (it->low + it->high);
            centreLow = glm::min(centreLow, centre);
            centreHigh = glm::max(centreHigh, centre);
        }
        Node& node = mNodes[static_cast<std::size_t>(task.node)];
        node.low = low;
        node.high = high;
        if (task.end - task.begin <= kLeafSize)
        {
            node.first = task.begin;
            node.count = task.end - task.begin;
            continue;
        }
        const glm::vec3 spread = centreHigh - centreLow;
        const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : (spread.y >= spread.z ? 1 : 2);
        const int middle = (task.begin + task.end) / 2;
        std::nth_element(begin, mEntries.begin() + middle, end,
                         [axis](const Entry& a, const Entry& b)
                         {
                             const float ca = a.low[axis] + a.high[axis];
                             const float cb = b.low[axis] + b.high[axis];
                             return ca < cb || (ca == cb && a.order < b.order);
                         });
        const int children = static_cast<int>(mNodes.size());
        node.first = children;
        node.count = 0;
        mNodes.push_back(Node{});
        mNodes.push_back(Node{});
        tasks.push_back(Task{children, task.begin, middle});
        tasks.push_back(Task{children + 1, middle, task.end});
    }
}

// The margin covers what the ray tests accept beyond a shape grown by the ray's radius:
// a box or prism slab grows by the radius along each of its own axes (up to twice the
// radius in a world direction), a slab the segment crosses by less than a thousandth
// counts as not crossed, a sphere is met through the ray's direction scaled by the length
// the caller gave (exact only when that is the segment's length), and the tests round.
bool ColliderTree::SegmentFor(const Ray& ray, Segment& segment) const
{
    if (!IsFinite(ray.mStart) || !IsFinite(ray.mEnd) || !IsFinite(ray.mDirection) || !std::isfinite(ray.mRadius) ||
        !std::isfinite(ray.mLength))
        return false;
    segment.start = ray.mStart;
    segment.delta = ray.mEnd - ray.mStart;
    const float length = glm::length(segment.delta);
    const double k2 = static_cast<double>(glm::dot(ray.mDirection, ray.mDirection));
    const float lengthSlack = static_cast<float>(std::sqrt(std::fabs(k2 - 1.0) + 1e-12) * std::fabs(ray.mLength));
    const float scale = std::max(mScale, std::max(LargestMagnitude(ray.mStart), LargestMagnitude(ray.mEnd)));
    segment.margin = 2.0f * std::fabs(ray.mRadius) + 0.01f + 2e-3f * length + lengthSlack + 1e-4f * scale;
    return std::isfinite(segment.margin) && IsFinite(segment.delta);
}

bool ColliderTree::Enters(const Segment& segment, const glm::vec3& low, const glm::vec3& high, float& enter)
{
    float near = 0.0f;
    float far = 1.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float lo = low[axis] - segment.margin;
        const float hi = high[axis] + segment.margin;
        const float s = segment.start[axis];
        const float d = segment.delta[axis];
        if (std::fabs(d) < 1e-30f)
        {
            if (s < lo || s > hi)
                return false;
            continue;
        }
        const float inverse = 1.0f / d;
        float t1 = (lo - s) * inverse;
        float t2 = (hi - s) * inverse;
        if (t1 > t2)
            std::swap(t1, t2);
        if (t1 > near)
            near = t1;
        if (t2 < far)
            far = t2;
        if (near > far)
            return false;
    }
    enter = near;
    return true;
}

void ColliderTree::Crossed(const Ray& ray, std::vector<int>& orders) const
{
    orders.clear();
    WalkSegment(
        ray, [&orders](int order) { orders.push_back(order); }, [](float) { return false; });
    std::sort(orders.begin(), orders.end());
}

void ColliderTree::Overlapping(const glm::vec3& low, const glm::vec3& high, std::vector<int>& orders) const
{
    orders.assign(mUnbounded.begin(), mUnbounded.end());
    const auto meets = [&low, &high](const glm::vec3& l, const glm::vec3& h)
    { return l.x <= high.x && low.x <= h.x && l.y <= high.y && low.y <= h.y && l.z <= high.z && low.z <= h.z; };
    if (!mNodes.empty())
    {
        std::vector<int> stack(1, 0);
        while (!stack.empty())
        {
            const Node& node = mNodes[static_cast<std::size_t>(stack.back())];
            stack.pop_back();
            if (!meets(node.low, node.high))
                continue;
            if (node.count == 0)
            {
                stack.push_back(node.first);
                stack.push_back(node.first + 1);
                continue;
            }
            for (int i = node.first; i < node.first + node.count; ++i)
            {
                const Entry& entry = mEntries[static_cast<std::size_t>(i)];
                if (meets(entry.low, entry.high))
                    orders.push_back(entry.order);
            }
        }
    }
    std::sort(orders.begin(), orders.end());
}
} // namespace nox
