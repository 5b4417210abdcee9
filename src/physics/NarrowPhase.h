// The narrow phase: stateless tests that decide whether two primitives overlap and describe
// the overlap as one contact (point, unit normal, penetration), plus the ray tests per
// primitive and the geometric helpers the hexagon and grid tests share.
//
// Every pair test has the form (first, second, registry, add, record) -> bool:
// - the first primitive's owner is the contact's first body, the second's the second body
//   (unless a test says otherwise), and the normal points from the second toward the first;
// - with add set, a record is taken from the registry just before writing (none given:
//   the test returns false at once); with a record given, the same values go into it too;
// - a test that finds no overlap writes nothing; the result says whether it found one.
// The registry may be null when add is false. Shapes are passed in the order of the test's
// name; TestPrimitivePair takes any order and dispatches by the two primitive types.
//
// Where a rule would leave a contact without a direction (centres that coincide), a fixed
// fallback direction is written instead, so the resolver can always move the bodies apart.
#pragma once

#include "physics/CollisionPrimitives.h"
#include "physics/Contact.h"
#include "physics/Ray.h"

#include <glm/glm.hpp>

namespace nox
{
bool TestSpherePlane(const CollisionSphere& sphere, const CollisionPlane& plane, ContactRegistry* registry, bool add,
                     Contact* record);
bool TestSphereSphere(const CollisionSphere& first, const CollisionSphere& second, ContactRegistry* registry, bool add,
                      Contact* record);
bool TestBoxPlane(const CollisionBox& box, const CollisionPlane& plane, ContactRegistry* registry, bool add,
                  Contact* record);
bool TestCapsulePlane(const CollisionCapsule& capsule, const CollisionPlane& plane, ContactRegistry* registry, bool add,
                      Contact* record);
bool TestBoxSphere(const CollisionBox& box, const CollisionSphere& sphere, ContactRegistry* registry, bool add,
                   Contact* record);
bool TestCapsuleSphere(const CollisionCapsule& capsule, const CollisionSphere& sphere, ContactRegistry* registry,
                       bool add, Contact* record);
bool TestBoxBox(const CollisionBox& first, const CollisionBox& second, ContactRegistry* registry, bool add,
                Contact* record);
// Up to three contacts: the capsule's core box against the box (capsule first), then each
// end sphere against the box (box first). With a record, the last part that overlaps wins.
bool TestCapsuleBox(const CollisionCapsule& capsule, const CollisionBox& box, ContactRegistry* registry, bool add,
                    Contact* record);
// Reports whether the two capsules overlap; adds no contact and leaves a record untouched.
bool TestCapsuleCapsule(const CollisionCapsule& first, const CollisionCapsule& second, ContactRegistry* registry,
                        bool add, Contact* record);

// The signature every dispatched test shares.
typedef bool (*PairTestFunction)(const CollisionPrimitive& first, const CollisionPrimitive& second,
                                 ContactRegistry* registry, bool add, Contact* record);

// The test for a pair of primitive types in the caller's order, with the shapes put in the
// order of the test's name; null where the pair is never tested (plane-plane,
// plane-hexagon, hexagon-hexagon) or where no test is installed.
PairTestFunction GetPairTest(int firstType, int secondType);

// Runs the test for the two primitives' types; false when the pair has none. For two shapes
// of the same type, the first shape goes first.
bool TestPrimitivePair(const CollisionPrimitive& first, const CollisionPrimitive& second, ContactRegistry* registry,
                       bool add, Contact* record);

// Ray tests: the fraction is the hit's position from start (0) to end (1). The outputs may
// be partly written on a miss; use them only on a hit.
bool RayTestPlane(const Ray& ray, const CollisionPlane& plane, float& fraction, glm::vec3& point);
bool RayTestSphere(const Ray& ray, const CollisionSphere& sphere, float& fraction, glm::vec3& point);
bool RayTestBox(const Ray& ray, const CollisionBox& box, float& fraction, glm::vec3& point, glm::vec3* normal);
bool RayTestHexagon(const Ray& ray, const CollisionHexagon& hexagon, float& fraction, glm::vec3& point,
                    glm::vec3* normal);

// Half the box's extent along a unit axis: sum of |axis . box axis i| * half size i.
float BoxHalfProjection(const CollisionBox& box, const glm::vec3& axis);
// The same with the box's axes given separately (for a box seen in another frame).
float BoxHalfProjection(const CollisionBox& box, const glm::mat3& axes, const glm::vec3& axis);

// One separating-axis check between two boxes. False when the axis separates them; nearly
// zero axes (parallel edges) never separate. A strictly smaller overlap replaces the
// smallest so far and its index the best index.
bool CheckBoxAxis(const CollisionBox& a, const CollisionBox& b, glm::vec3 axis, const glm::vec3& toCentre,
                  unsigned index, float& smallestOverlap, unsigned& bestIndex);

// The contact when face axis k of box one gives the least overlap: the corner of box two
// deepest along the face normal, placed from two's owner position (an offset of the
// primitive within its object is not applied).
bool FillPointFaceBoxOnBox(const CollisionBox& one, const CollisionBox& two, const glm::vec3& toCentre, unsigned k,
                           float penetration, ContactRegistry* registry, bool add, Contact* record);

// The contact point of two edges (centre points, directions, half lengths): the midpoint of
// their closest points, or one of the given points when the edges are parallel or the
// closest points lie beyond an edge's end.
glm::vec3 EdgeEdgePoint(const glm::vec3& p1, const glm::vec3& d1, float s1, const glm::vec3& p2, const glm::vec3& d2,
                        float s2, bool useFirst);

// Squared distance from p to the segment a-b.
float PointSegmentDistSq(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p);

// The point of segment a-b closest to p and its parameter in [0, 1]; a segment of zero
// length gives its start.
glm::vec3 ClosestOnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b, float* parameter = nullptr);

struct SegmentClosestPoints
{
    float s;
    float t;
    glm::vec3 c1;
    glm::vec3 c2;
    float distanceSq;
};

// Closest points of segments p1-q1 and p2-q2.
SegmentClosestPoints ClosestSegmentPoints(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2,
                                          const glm::vec3& q2);
} // namespace nox
