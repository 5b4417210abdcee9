/*
 * Decides whether two collision shapes overlap and where a ray first meets a shape. GetPairTest
 * picks a test from a table by the two shape types, and TestPrimitivePair runs it. Most pair tests
 * reject distant shapes cheaply, then measure point, normal and depth and return whatever
 * WriteContact gives back, with the normal as a rule pointing toward the body named first. Box
 * against box is a separating-axis search that carries its best axis through CheckBoxAxis, and
 * capsules are split into a core box and two end spheres or reduced to their axis segment. The box
 * and hexagon ray tests work in the shape's own frame and share SlabTest. Nothing here keeps state
 * between calls.
 */
#include "physics/NarrowPhase.h"

#include "core/Assert.h"
#include "physics/HexCollision.h"
#include "physics/NarrowPhaseInternal.h"

#include <cmath>

namespace nox
{
using namespace pairtests;

namespace
{
// Divides by the length unguarded, so v must not be zero; CheckBoxAxis, the caller, drops short
// axes first.
glm::vec3 Normalised(const glm::vec3& v)
{
    return v / glm::length(v);
}

bool IsZero(const glm::vec3& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// The box axis along which v (in the box's frame) is largest, with v's sign on it; the
// first axis for a zero vector.
glm::vec3 DominantBoxAxis(const glm::mat3& axes, const glm::vec3& worldVector)
{
    // The columns of `axes` are orthonormal, so the transpose is the inverse and each component is
    // the vector's share along one box axis.
    const glm::vec3 local = glm::transpose(axes) * worldVector;
    int best = 0;
    for (int i = 1; i < 3; ++i)
    {
        if (std::fabs(local[i]) > std::fabs(local[best]))
            best = i;
    }
    return local[best] < 0.0f ? -axes[best] : axes[best];
}

// The slab loop shared by the box and hexagon ray tests: directions u_k with half widths
// w_k, in the shape's frame. Ties keep the earlier slab.
template <int N>
bool SlabTest(const glm::vec3& start, const glm::vec3& segment, const glm::vec3 (&dirs)[N],
              const float (&halfWidths)[N], float& tNear, int& nearIndex)
{
    // The interval of the segment inside all slabs so far, as fractions of its length. It starts
    // as the whole segment, so a start already inside every slab leaves tNear at 0 and nearIndex
    // at 0.
    tNear = 0.0f;
    nearIndex = 0;
    float tFar = 1.0f;
    for (int k = 0; k < N; ++k)
    {
        const float v = glm::dot(segment, dirs[k]);
        const float s = glm::dot(start, dirs[k]);
        const float w = halfWidths[k];
        // Nearly no movement across this slab: dividing by v would blow up, so the start alone
        // decides. It is either between the two planes for the whole segment or outside for good.
        if (std::fabs(v) < 0.001f)
        {
            if (s < -w || s > w)
                return false;
            continue;
        }
        // The fractions at which the segment crosses the slab's two planes. From s = -5 with v =
        // 10 and w = 1 they are 0.4 and 0.6; moving the other way gives them in reverse, hence the
        // swap.
        float t1 = (-w - s) / v;
        float t2 = (w - s) / v;
        if (t1 > t2)
            std::swap(t1, t2);
        // The last slab to be entered is the face that is hit, so its index goes with the largest
        // entry fraction. The strict comparison is what keeps the earlier slab on a tie.
        if (t1 > tNear)
        {
            tNear = t1;
            nearIndex = k;
        }
        if (t2 < tFar)
            tFar = t2;
        // Leaving one slab before entering another means the segment is never inside all of them
        // at once.
        if (tFar < tNear)
            return false;
    }
    return true;
}

// The dispatch table's entries: the caller's (first, second) handed to a test in the order
// of its name.
template <typename A, typename B, bool (*Test)(const A&, const B&, ContactRegistry*, bool, Contact*)>
bool InOrder(const CollisionPrimitive& first, const CollisionPrimitive& second, ContactRegistry* registry, bool add,
             Contact* record)
{
    return Test(static_cast<const A&>(first), static_cast<const B&>(second), registry, add, record);
}

// Lets one test serve both orders of a pair. The contact is still written in the test's own order,
// so the caller's second shape can be its first body, with the normal pointing toward it.
template <typename A, typename B, bool (*Test)(const A&, const B&, ContactRegistry*, bool, Contact*)>
bool Swapped(const CollisionPrimitive& first, const CollisionPrimitive& second, ContactRegistry* registry, bool add,
             Contact* record)
{
    return Test(static_cast<const A&>(second), static_cast<const B&>(first), registry, add, record);
}

typedef CollisionPlane Pl;
typedef CollisionSphere Sp;
typedef CollisionBox Bx;
typedef CollisionCapsule Ca;
typedef CollisionHexagon Hx;

// Rows: the caller's first shape; columns: its second. Plane-plane, plane-hexagon and
// hexagon-hexagon are never tested.
const PairTestFunction kPairTests[NOX_PR_NUM][NOX_PR_NUM] = {
    // plane
    {nullptr, Swapped<Sp, Pl, TestSpherePlane>, Swapped<Bx, Pl, TestBoxPlane>, Swapped<Ca, Pl, TestCapsulePlane>,
     nullptr},
    // sphere
    {InOrder<Sp, Pl, TestSpherePlane>, InOrder<Sp, Sp, TestSphereSphere>, Swapped<Bx, Sp, TestBoxSphere>,
     Swapped<Ca, Sp, TestCapsuleSphere>, InOrder<Sp, Hx, TestSphereHexagon>},
    // box
    {InOrder<Bx, Pl, TestBoxPlane>, InOrder<Bx, Sp, TestBoxSphere>, InOrder<Bx, Bx, TestBoxBox>,
     Swapped<Ca, Bx, TestCapsuleBox>, InOrder<Bx, Hx, TestBoxHexagon>},
    // capsule
    {InOrder<Ca, Pl, TestCapsulePlane>, InOrder<Ca, Sp, TestCapsuleSphere>, InOrder<Ca, Bx, TestCapsuleBox>,
     InOrder<Ca, Ca, TestCapsuleCapsule>, InOrder<Ca, Hx, TestCapsuleHexagon>},
    // hexagon
    {nullptr, Swapped<Sp, Hx, TestSphereHexagon>, Swapped<Bx, Hx, TestBoxHexagon>, Swapped<Ca, Hx, TestCapsuleHexagon>,
     nullptr},
};
} // namespace

// ---------------------------------------------------------------------------------------
// Dispatch

PairTestFunction GetPairTest(int firstType, int secondType)
{
    // Null stands both for a type out of range and for a pair that has no test, so a caller must
    // check the result before calling it.
    if (firstType < 0 || firstType >= NOX_PR_NUM || secondType < 0 || secondType >= NOX_PR_NUM)
        return nullptr;
    return kPairTests[firstType][secondType];
}

bool TestPrimitivePair(const CollisionPrimitive& first, const CollisionPrimitive& second, ContactRegistry* registry,
                       bool add, Contact* record)
{
    const PairTestFunction test = GetPairTest(first.mType, second.mType);
    return test ? test(first, second, registry, add, record) : false;
}

// ---------------------------------------------------------------------------------------
// Pair tests

bool TestSpherePlane(const CollisionSphere& sphere, const CollisionPlane& plane, ContactRegistry* registry, bool add,
                     Contact* record)
{
    const glm::vec3 c = sphere.GetWorldPosition();
    const glm::vec3& n = plane.mNormal;
    const float d = plane.mPlaneOffset;
    const float height = glm::dot(n, c);
    // The signed gap between the sphere's lowest point along the normal and the plane. With a
    // height of 1.5, a radius of 2 and an offset of 0 it is -0.5, so the depth passed on is 0.5
    // and the contact point is the foot of the centre on the plane.
    const float s = height - sphere.mWorldRadius - d;
    // A sphere that just touches the plane is apart.
    if (s >= 0.0f)
        return false;
    return WriteContact(registry, add, record, c - n * (height - d), n, -s, sphere.mOwner, plane.mOwner);
}

bool TestSphereSphere(const CollisionSphere& first, const CollisionSphere& second, ContactRegistry* registry, bool add,
                      Contact* record)
{
    // Runs from the second centre to the first, so m / l is the direction that pushes the first
    // sphere away. The lower limit on l below also keeps that division from running into zero.
    const glm::vec3 m = first.GetWorldPosition() - second.GetWorldPosition();
    const float l = glm::length(m);
    // Concentric spheres never collide; touching spheres are apart.
    if (l < 0.001f || l >= first.mWorldRadius + second.mWorldRadius)
        return false;
    return WriteContact(registry, add, record, first.GetWorldPosition() + 0.5f * m, m / l,
                        first.mWorldRadius + second.mWorldRadius - l, first.mOwner, second.mOwner);
}

bool TestBoxPlane(const CollisionBox& box, const CollisionPlane& plane, ContactRegistry* registry, bool add,
                  Contact* record)
{
    const glm::vec3& n = plane.mNormal;
    const float d = plane.mPlaneOffset;
    const glm::vec3 c = box.GetWorldPosition();
    // The box's lowest reach along the normal is its centre's height less its half projection. If
    // even that is above the plane, no corner needs to be looked at.
    if (d < glm::dot(n, c) - BoxHalfProjection(box, n))
        return false;

    const glm::mat3& R = OwnerRotation(box);
    const glm::vec3& h = box.mWorldHalfSize;
    for (int i = 0; i < 8; ++i)
    {
        // The three bits of i choose the signs of x, y and z, a set bit meaning negative: i = 5 is
        // the corner (-x, +y, -z). Corner 0 is all positive, so this order decides which corner is
        // reported when several are under the plane.
        const glm::vec3 sign((i & 1) ? -1.0f : 1.0f, (i & 2) ? -1.0f : 1.0f, (i & 4) ? -1.0f : 1.0f);
        const glm::vec3 corner = R * (sign * h) + c;
        const float dist = glm::dot(n, corner);
        if (dist <= d)
        {
            // The first corner on or under the plane gives the one contact.
            return WriteContact(registry, add, record, corner + n * (dist - d), n, d - dist, box.mOwner, plane.mOwner);
        }
    }
    return false;
}

bool TestCapsulePlane(const CollisionCapsule& capsule, const CollisionPlane& plane, ContactRegistry* registry, bool add,
                      Contact* record)
{
    // The capsule is tested as a thick ray along its axis, from the top end toward the bottom,
    // which makes this share its idea of a hit with RayTestPlane.
    const Ray ray(capsule.mTop, capsule.mBottom, glm::length(capsule.mBottom - capsule.mTop), capsule.mWorldRadius);
    float fraction = 0.0f;
    glm::vec3 hit(0.0f);
    if (!RayTestPlane(ray, plane, fraction, hit))
        return false;
    // The ray test's point lies on the plane; the depth is the radius less its distance to the
    // axis, so it never exceeds the radius.
    const glm::vec3 q = ClosestOnSegment(hit, capsule.mTop, capsule.mBottom);
    return WriteContact(registry, add, record, hit, plane.mNormal, capsule.mWorldRadius - glm::length(hit - q),
                        capsule.mOwner, plane.mOwner);
}

bool TestBoxSphere(const CollisionBox& box, const CollisionSphere& sphere, ContactRegistry* registry, bool add,
                   Contact* record)
{
    const glm::vec3 c = box.GetWorldPosition();
    const glm::vec3 s = sphere.GetWorldPosition();
    const glm::vec3& h = box.mWorldHalfSize;
    const float r = sphere.mWorldRadius;

    // Quick rejection by the box's bounding sphere, whose radius is the half diagonal. Comparing
    // squares spares a root.
    const float reach = r + glm::length(h);
    const glm::vec3 between = c - s;
    if (reach * reach < glm::dot(between, between))
        return false;

    const glm::mat3& R = OwnerRotation(box);
    // The sphere's centre in the box's frame, where the box is axis-aligned and a clamp is enough
    // to find its nearest point.
    const glm::vec3 q = glm::transpose(R) * (s - c);
    for (int i = 0; i < 3; ++i)
    {
        if (std::fabs(q[i]) - r > h[i])
            return false;
    }
    // The box's point nearest to the centre. For half sizes of 1 and a centre at (3, 0.5, 0) it is
    // (1, 0.5, 0), two units away; a centre inside the box is its own nearest point.
    const glm::vec3 k = glm::clamp(q, -h, h);
    const glm::vec3 kq = k - q;
    const float delta = glm::dot(kq, kq);
    // A sphere that exactly touches the box passes, unlike the plane and sphere tests above, where
    // touching is apart.
    if (delta > r * r)
        return false;

    const glm::vec3 point = R * k + c;
    glm::vec3 normal = point - s;
    const float length = glm::length(normal);
    // With the centre outside, the line from it to the nearest point is the normal. Near zero
    // length it has no usable direction, so another one has to be chosen.
    if (length > 0.001f)
    {
        normal /= length;
    }
    else
    {
        // The centre lies in the box: push along the smallest signed component of the
        // direction from the sphere to the box.
        int axis = 0;
        float smallest = kFloatMax;
        for (int i = 0; i < 3; ++i)
        {
            if (between[i] < smallest)
            {
                smallest = between[i];
                axis = i;
            }
        }
        normal = glm::vec3(0.0f);
        normal[axis] = between[axis];
        const float l = glm::length(normal);
        if (l > 0.001f)
            normal /= l;
        // The chosen component can be exactly 0, as x is in (0, 2, 1), which leaves a zero normal.
        // The box axis that the direction follows most then stands in, so that the contact still
        // gets a unit vector.
        if (IsZero(normal))
            normal = DominantBoxAxis(R, between);
    }
    return WriteContact(registry, add, record, point, normal, r - std::sqrt(delta), box.mOwner, sphere.mOwner);
}

bool TestCapsuleSphere(const CollisionCapsule& capsule, const CollisionSphere& sphere, ContactRegistry* registry,
                       bool add, Contact* record)
{
    const glm::vec3 s = sphere.GetWorldPosition();
    const float reach = capsule.mWorldRadius + sphere.mWorldRadius;
    // The capsule counts as every point within its radius of the axis segment, so the pair reduces
    // to the centre's distance to that segment against the two radii added up.
    const float delta = PointSegmentDistSq(capsule.mTop, capsule.mBottom, s);
    if (delta > reach * reach)
        return false;
    const float l = std::sqrt(delta);
    const glm::vec3 q = ClosestOnSegment(s, capsule.mTop, capsule.mBottom);
    glm::vec3 normal;
    if (l > 0.001f)
    {
        normal = (q - s) / l;
    }
    else
    {
        // The sphere's centre lies on the axis: move the capsule away from the sphere along
        // the axis, down when the sphere sits nearer the top end, up otherwise.
        const glm::vec3 toTop = s - capsule.mTop;
        const glm::vec3 toBottom = s - capsule.mBottom;
        normal = glm::dot(toTop, toTop) <= glm::dot(toBottom, toBottom) ? glm::vec3(0.0f, -1.0f, 0.0f)
                                                                        : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    // The point given is q on the capsule's axis, not on its surface.
    return WriteContact(registry, add, record, q, normal, reach - l, capsule.mOwner, sphere.mOwner);
}

bool TestBoxBox(const CollisionBox& first, const CollisionBox& second, ContactRegistry* registry, bool add,
                Contact* record)
{
    if (!OwnersResolve(first, second))
        return false;

    const glm::vec3 cA = first.GetWorldPosition();
    const glm::vec3 cB = second.GetWorldPosition();
    const glm::vec3 T = cB - cA;
    // Sum of the two bounding spheres' radii. Boxes whose centres lie farther apart cannot touch,
    // which saves up to 15 axis checks.
    const float reach = glm::length(first.mWorldHalfSize) + glm::length(second.mWorldHalfSize);
    if (reach * reach < glm::dot(T, T))
        return false;

    // The search state that CheckBoxAxis updates. Indices 0 to 2 are the first box's face axes, 3
    // to 5 the second's and 6 to 14 the edge pairs. The first axis with a gap proves the boxes
    // apart and ends the search.
    float smallest = kFloatMax;
    unsigned best = kNoAxis;
    for (unsigned i = 0; i < 3; ++i)
    {
        if (!CheckBoxAxis(first, second, first.mAxes[i], T, i, smallest, best))
            return false;
    }
    for (unsigned j = 0; j < 3; ++j)
    {
        if (!CheckBoxAxis(first, second, second.mAxes[j], T, 3 + j, smallest, best))
            return false;
    }
    // Remembered before the edge axes are tried, since `best` may move on to one of them. It later
    // tells which box had the better face axis, for EdgeEdgePoint's fallback.
    const unsigned bestFace = best;
    for (unsigned i = 0; i < 3; ++i)
    {
        for (unsigned j = 0; j < 3; ++j)
        {
            // Faces go first and CheckBoxAxis wants a strictly smaller overlap, so an edge pair
            // wins only when it beats every face. Parallel edges give a cross product near zero,
            // which is skipped there.
            if (!CheckBoxAxis(first, second, glm::cross(first.mAxes[i], second.mAxes[j]), T, 6 + 3 * i + j, smallest,
                              best))
                return false;
        }
    }

    NOX_ASSERT(best != 0xffffff);
    // No axis was ever chosen, for instance because the overlaps were not numbers. The boxes count
    // as touching, but there is no normal to write a contact with.
    if (best == kNoAxis)
        return true;

    if (best < 3)
        return FillPointFaceBoxOnBox(first, second, T, best, smallest, registry, add, record);
    // The face belongs to the second box, so the roles swap and the centre vector is negated to
    // keep running from `one` to `two`. The contact then names the second box's owner first.
    if (best < 6)
        return FillPointFaceBoxOnBox(second, first, -T, best - 3, smallest, registry, add, record);

    // Undoes 6 + 3 * i + j: best = 11 leaves 5, hence i = 1 and j = 2.
    const unsigned i = (best - 6) / 3;
    const unsigned j = (best - 6) % 3;
    glm::vec3 axis = glm::cross(first.mAxes[i], second.mAxes[j]);
    const float length = glm::length(axis);
    if (length > 0.001f)
        axis /= length;
    // T runs from the first box to the second, so this turns the axis toward the first box. The
    // sign tests for the edges below rely on it.
    if (glm::dot(axis, T) > 0.0f)
        axis = -axis;

    // Finds the midpoint of the touching edge on each box. The component along the edge is 0, and
    // the others take the sign that brings the edge closest to the other box: against the axis on
    // the first box, along it on the second.
    glm::vec3 onEdgeA = first.mWorldHalfSize;
    glm::vec3 onEdgeB = second.mWorldHalfSize;
    onEdgeA[i] = 0.0f;
    onEdgeB[j] = 0.0f;
    for (int k = 0; k < 3; ++k)
    {
        if (k != static_cast<int>(i) && glm::dot(first.mAxes[k], axis) > 0.0f)
            onEdgeA[k] = -onEdgeA[k];
        if (k != static_cast<int>(j) && glm::dot(second.mAxes[k], axis) < 0.0f)
            onEdgeB[k] = -onEdgeB[k];
    }
    onEdgeA = OwnerRotation(first) * onEdgeA + cA;
    onEdgeB = OwnerRotation(second) * onEdgeB + cB;

    // bestFace > 2 means that the second box's face axis was the best one, and the first box's
    // edge midpoint is then the fallback point.
    const glm::vec3 point = EdgeEdgePoint(onEdgeA, first.mAxes[i], first.mWorldHalfSize[i], onEdgeB, second.mAxes[j],
                                          second.mWorldHalfSize[j], bestFace > 2);
    return WriteContact(registry, add, record, point, axis, smallest, first.mOwner, second.mOwner);
}

bool TestCapsuleBox(const CollisionCapsule& capsule, const CollisionBox& box, ContactRegistry* registry, bool add,
                    Contact* record)
{
    // All three parts always run, so one call can add three contacts.
    const bool core = TestBoxBox(capsule.mCore, box, registry, add, record);
    // The cap tests take the box first, so their contacts list the box's owner first with the
    // normal toward the box, while the core test puts the core's owner first. A reader of the
    // contacts must go by the owners in each one.
    const bool top = TestBoxSphere(box, capsule.mTopCap, registry, add, record);
    const bool bottom = TestBoxSphere(box, capsule.mBottomCap, registry, add, record);
    return core || top || bottom;
}

bool TestCapsuleCapsule(const CollisionCapsule& first, const CollisionCapsule& second, ContactRegistry* registry,
                        bool add, Contact* record)
{
    (void)registry;
    (void)add;
    (void)record;
    // Two capsules overlap when their axis segments come within the sum of the radii. Exact
    // touching counts.
    const SegmentClosestPoints closest = ClosestSegmentPoints(first.mTop, first.mBottom, second.mTop, second.mBottom);
    const float reach = first.mWorldRadius + second.mWorldRadius;
    return closest.distanceSq <= reach * reach;
}

// ---------------------------------------------------------------------------------------
// Box helpers

float BoxHalfProjection(const CollisionBox& box, const glm::vec3& axis)
{
    return BoxHalfProjection(box, box.mAxes, axis);
}

float BoxHalfProjection(const CollisionBox& box, const glm::mat3& axes, const glm::vec3& axis)
{
    // Half the length of the box's shadow on the axis: each half size counts by how far its own
    // axis leans along it. Half sizes (1, 2, 3) on the axis (0.6, 0.8, 0) of an unturned box give
    // 0.6 + 1.6 = 2.2. The result is in world units only for a unit axis.
    const glm::vec3& h = box.mWorldHalfSize;
    return std::fabs(glm::dot(axis, axes[0])) * h.x + std::fabs(glm::dot(axis, axes[1])) * h.y +
           std::fabs(glm::dot(axis, axes[2])) * h.z;
}

bool CheckBoxAxis(const CollisionBox& a, const CollisionBox& b, glm::vec3 axis, const glm::vec3& toCentre,
                  unsigned index, float& smallestOverlap, unsigned& bestIndex)
{
    // Nearly parallel edges give no usable axis.
    if (glm::dot(axis, axis) < 0.0001f)
        return true;
    // Cross products of edges are shorter than 1, so without this step their overlaps would come
    // out too small and could not be compared with those of the face axes.
    axis = Normalised(axis);
    // Half projections of 1 and 2 with the centres 2.5 apart along the axis overlap by 0.5. A
    // negative value is a gap and separates the boxes; exactly 0 does not.
    const float overlap = BoxHalfProjection(a, axis) + BoxHalfProjection(b, axis) - std::fabs(glm::dot(toCentre, axis));
    if (overlap < 0.0f)
        return false;
    if (overlap < smallestOverlap)
    {
        smallestOverlap = overlap;
        bestIndex = index;
    }
    return true;
}

bool FillPointFaceBoxOnBox(const CollisionBox& one, const CollisionBox& two, const glm::vec3& toCentre, unsigned k,
                           float penetration, ContactRegistry* registry, bool add, Contact* record)
{
    glm::vec3 normal = one.mAxes[k];
    // Turned to point from `two` toward `one`, which needs toCentre to run from `one` to `two`.
    if (glm::dot(normal, toCentre) > 0.0f)
        normal = -normal;
    // Picks the corner of `two` that reaches farthest along the normal, which is the one deepest
    // in `one`.
    glm::vec3 corner = two.mWorldHalfSize;
    for (int m = 0; m < 3; ++m)
    {
        if (glm::dot(two.mAxes[m], normal) < 0.0f)
            corner[m] = -corner[m];
    }
    const glm::vec3 point = OwnerRotation(two) * corner + two.mOwnerPosition;
    return WriteContact(registry, add, record, point, normal, penetration, one.mOwner, two.mOwner);
}

// ---------------------------------------------------------------------------------------
// Segment helpers

glm::vec3 EdgeEdgePoint(const glm::vec3& p1, const glm::vec3& d1, float s1, const glm::vec3& p2, const glm::vec3& d2,
                        float s2, bool useFirst)
{
    // Closest points of two lines p + d * mu. With unit directions, mu is a distance from the
    // edge's midpoint, so it can be compared directly with the half lengths s1 and s2.
    const float a = glm::dot(d1, d1);
    const float b = glm::dot(d2, d2);
    const float c = glm::dot(d1, d2);
    const glm::vec3 w = p1 - p2;
    const float e = glm::dot(d1, w);
    const float f = glm::dot(d2, w);
    const float den = a * b - c * c;
    // For unit directions this is the squared sine of their angle. Nearly parallel edges have no
    // single closest pair, so a given midpoint is used instead of dividing by almost zero.
    if (std::fabs(den) < 0.0001f)
        return useFirst ? p1 : p2;
    const float mu1 = (c * f - b * e) / den;
    const float mu2 = (a * f - c * e) / den;
    // The closest points of the lines lie past the end of an edge, so they are not on the boxes'
    // edges.
    if (mu1 > s1 || mu1 < -s1 || mu2 > s2 || mu2 < -s2)
        return useFirst ? p1 : p2;
    // Halfway between the two closest points. An edge along x through the origin and one along y
    // through (1, -1, 0.5) give mu1 = mu2 = 1, the points (1, 0, 0) and (1, 0, 0.5) and the result
    // (1, 0, 0.25).
    return 0.5f * (p1 + d1 * mu1) + 0.5f * (p2 + d2 * mu2);
}

float PointSegmentDistSq(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p)
{
    const glm::vec3 e = b - a;
    const glm::vec3 f = p - a;
    const float t = glm::dot(e, f);
    // Also catches a segment of zero length, where t is 0, so the division by ee below is never
    // reached with a zero.
    if (t <= 0.0f)
        return glm::dot(f, f);
    const float ee = glm::dot(e, e);
    if (t >= ee)
    {
        const glm::vec3 g = p - b;
        return glm::dot(g, g);
    }
    // Pythagoras: the squared distance to `a` less the squared part along the segment. With a at
    // the origin, b = (4, 0, 0) and p = (1, 3, 0), this is 10 - 16 / 16 = 9.
    return glm::dot(f, f) - t * t / ee;
}

glm::vec3 ClosestOnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b, float* parameter)
{
    const glm::vec3 ab = b - a;
    const float lengthSq = glm::dot(ab, ab);
    // A segment of zero length (a capsule of zero height) is its start.
    float t = 0.0f;
    if (lengthSq > 0.0f)
    {
        t = glm::dot(p - a, ab) / lengthSq;
        if (t < 0.0f)
            t = 0.0f;
        if (t > 1.0f)
            t = 1.0f;
    }
    if (parameter)
        *parameter = t;
    return a + t * ab;
}

SegmentClosestPoints ClosestSegmentPoints(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2,
                                          const glm::vec3& q2)
{
    // 1 when x is not below 1, 0 when it is not above 0 (so a NaN becomes 1).
    auto clamp01 = [](float x)
    {
        if (!(x < 1.0f))
            return 1.0f;
        if (!(x > 0.0f))
            return 0.0f;
        return x;
    };
    const glm::vec3 d1 = q1 - p1;
    const glm::vec3 d2 = q2 - p2;
    const glm::vec3 w = p1 - p2;
    const float a = glm::dot(d1, d1);
    const float e = glm::dot(d2, d2);
    const float f = glm::dot(d2, w);
    float s = 0.0f;
    float t = 0.0f;
    // a and e are squared lengths. A segment this short is treated as a point at its start, since
    // dividing by its squared length would give nothing useful.
    if (a <= 0.001f && e <= 0.001f)
    {
        s = 0.0f;
        t = 0.0f;
    }
    else if (a <= 0.001f)
    {
        s = 0.0f;
        t = clamp01(f / e);
    }
    else
    {
        const float c = glm::dot(d1, w);
        if (e <= 0.001f)
        {
            t = 0.0f;
            s = clamp01(-c / a);
        }
        else
        {
            const float b = glm::dot(d1, d2);
            const float den = a * e - b * b;
            // The closest point on the first segment to the second one's whole line. Parallel
            // segments have a zero denominator; any s would do there, so the start is taken and t
            // follows from it.
            s = den != 0.0f ? clamp01((b * f - c * e) / den) : 0.0f;
            t = (b * s + f) / e;
            // The matching t fell off the second segment, so it is fixed to that end and s is
            // worked out again for it. From (0, 0, 0)-(4, 0, 0) to (1, 1, 0)-(1, 3, 0), s = 0.25
            // gives t = -0.5, which becomes t = 0 with s = 4 / 16 = 0.25 and a squared distance of
            // 1.
            if (t < 0.0f)
            {
                t = 0.0f;
                s = clamp01(-c / a);
            }
            else if (t > 1.0f)
            {
                t = 1.0f;
                s = clamp01((b - c) / a);
            }
        }
    }
    SegmentClosestPoints result;
    result.s = s;
    result.t = t;
    result.c1 = p1 + d1 * s;
    result.c2 = p2 + d2 * t;
    const glm::vec3 gap = result.c1 - result.c2;
    result.distanceSq = glm::dot(gap, gap);
    return result;
}

// ---------------------------------------------------------------------------------------
// Ray tests

bool RayTestPlane(const Ray& ray, const CollisionPlane& plane, float& fraction, glm::vec3& point)
{
    const glm::vec3& n = plane.mNormal;
    const glm::vec3 P = plane.GetWorldPosition();
    const glm::vec3& S = ray.mStart;
    const glm::vec3& E = ray.mEnd;
    // The plane moves by the ray's radius toward the start.
    const float m = glm::dot(n, S - P) < 0.0f ? -ray.mRadius : ray.mRadius;
    const float den = glm::dot(n, E - S);
    // A ray parallel to the plane misses.
    if (den == 0.0f)
        return false;
    // The fraction at which the ray's centre line is one radius from the plane. A start at height
    // 3, an end at height 0 and a radius of 1 give (1 - 3) / -3 = 2/3.
    const float t = (glm::dot(n, P + m * n) - glm::dot(n, S)) / den;
    // Written as a negated range so that a t that is not a number is a miss too.
    if (!(t >= 0.0f && t <= 1.0f))
        return false;
    fraction = t;
    // Taking the radius off again puts the reported point on the plane itself.
    point = S + t * (E - S) - m * n;
    return true;
}

bool RayTestSphere(const Ray& ray, const CollisionSphere& sphere, float& fraction, glm::vec3& point)
{
    // The ray's thickness is moved onto the sphere, which leaves a thin ray against a sphere of
    // the summed radius.
    const float grown = sphere.mWorldRadius + ray.mRadius;
    const float G = grown * grown;
    const glm::vec3 w = sphere.GetWorldPosition() - ray.mStart;
    const float q = glm::dot(w, w);
    if (G > q)
    {
        // The start lies inside the grown sphere.
        fraction = 0.0f;
        point = ray.mStart;
        return true;
    }
    // How far along the ray its closest approach to the centre lies, given a unit direction.
    // Negative means that the sphere is behind, and q - b * b is the squared distance by which the
    // line misses the centre.
    const float b = glm::dot(ray.mDirection, w);
    if (b < 0.0f || G < q - b * b)
        return false;
    // The nearer crossing. A centre 5 straight ahead and a grown radius of 1 give 5 - 1 = 4. The
    // point is where the ray's centre line is at that moment, one ray radius off the sphere's
    // surface.
    const float s = std::fabs(b - std::sqrt(G - (q - b * b)));
    if (s > ray.mLength)
        return false;
    point = ray.mStart + ray.mDirection * s;
    fraction = s / ray.mLength;
    return true;
}

bool RayTestBox(const Ray& ray, const CollisionBox& box, float& fraction, glm::vec3& point, glm::vec3* normal)
{
    const glm::mat3& R = OwnerRotation(box);
    const glm::mat3 inverse = glm::transpose(R);
    const glm::vec3 c = box.GetWorldPosition();
    // In the box's frame the faces are three axis-aligned slabs, and because `segment` is the
    // whole ray, SlabTest's tNear is already the fraction to return.
    const glm::vec3 start = inverse * (ray.mStart - c);
    const glm::vec3 segment = inverse * (ray.mEnd - c) - start;
    const glm::vec3 dirs[3] = {glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f)};
    // The ray's radius is added to each half size, so the grown box keeps square corners instead
    // of rounded ones.
    const float widths[3] = {box.mWorldHalfSize.x + ray.mRadius, box.mWorldHalfSize.y + ray.mRadius,
                             box.mWorldHalfSize.z + ray.mRadius};
    float tNear = 0.0f;
    int index = 0;
    if (!SlabTest(start, segment, dirs, widths, tNear, index))
        return false;
    fraction = tNear;
    const glm::vec3 hit = start + segment * tNear;
    point = R * hit + c;
    if (normal)
    {
        glm::vec3 local(0.0f);
        // A slab stands for two opposite faces; the side of the centre on which the hit lies tells
        // which of them was met.
        local[index] = hit[index] > 0.0f ? 1.0f : -1.0f;
        *normal = R * local;
        point += *normal * ray.mRadius;
    }
    return true;
}

bool RayTestHexagon(const Ray& ray, const CollisionHexagon& hexagon, float& fraction, glm::vec3& point,
                    glm::vec3* normal)
{
    // The hex lattice's face normals of faces 0, 6, 1 and 5.
    static const glm::vec3 kDirs[4] = {glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f),
                                       glm::vec3(0.5f, 0.0f, -0.8660254f), glm::vec3(0.5f, 0.0f, 0.8660254f)};
    const glm::mat3& M = hexagon.mAxes;
    const glm::mat3 inverse = glm::transpose(M);
    const glm::vec3 c = hexagon.GetWorldPosition();
    const glm::vec3 start = inverse * (ray.mStart - c);
    const glm::vec3 segment = inverse * (ray.mEnd - c) - start;
    // A regular hexagon's centre is side * sqrt(3) / 2 from each side face. A side of 2 and a ray
    // radius of 0.5 give about 2.232. Three such slabs cover the six sides, and the height makes
    // the fourth.
    const float side = hexagon.mWorldSide * 0.8660254f + ray.mRadius;
    // Must stay in the order of kDirs, whose second entry is the prism's vertical direction.
    const float widths[4] = {side, hexagon.mWorldHeight * 0.5f + ray.mRadius, side, side};
    float tNear = 0.0f;
    int index = 0;
    if (!SlabTest(start, segment, kDirs, widths, tNear, index))
        return false;
    fraction = tNear;
    point = M * (start + segment * tNear) + c;
    if (normal)
    {
        const glm::vec3& u = kDirs[index];
        *normal = M * (glm::dot(u, start) > 0.0f ? u : -u);
        point += *normal * ray.mRadius;
    }
    return true;
}
} // namespace nox
