// The part every collider shape shares: construction, the world matrix composed from the
// owner's pose, following the owner, reading the "Primitive" element, and the bounds of
// the contacts a shape can take part in. Each shape's own part is in the file named after
// its class.
#include "physics/CollisionPrimitives.h"

#include "core/Assert.h"
#include "core/Logger.h"
#include "objects/GameObject.h"
#include "physics/CollisionPrimitivesInternal.h"

#include <glm/gtc/matrix_transform.hpp>
#include <tinyxml2.h>

#if defined(__x86_64__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

#include <cmath>

namespace nox
{
using primitives::ReadVec3;

// ---------------------------------------------------------------------------------------
// Base

CollisionPrimitive::CollisionPrimitive(int type)
    : mAxes(1.0f), mWorldMatrix(1.0f), mOffsetMatrix(1.0f), mType(type), mOwner(), mOwnerPosition(0.0f),
      mHeldByCollider(false)
{
}

CollisionPrimitive::~CollisionPrimitive()
{
    NoteShapeChange();
}

u64 CollisionPrimitive::sHeldShapeChanges = 0;

#if defined(__x86_64__)
namespace
{
// Column `b` of a product of 4x4 matrices whose left factor has the columns a0 to a3, with
// the operations in the order glm's product takes them, lane for lane, so the result is
// the same to the bit; the columns stay in registers (glm's product, called out of line,
// reads its factors back from memory just after they were written a float at a time).
inline __m128 ProductColumn(__m128 a0, __m128 a1, __m128 a2, __m128 a3, float b0, float b1, float b2, float b3)
{
    return _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(a0, _mm_set1_ps(b0)), _mm_mul_ps(a1, _mm_set1_ps(b1))),
                                 _mm_mul_ps(a2, _mm_set1_ps(b2))),
                      _mm_mul_ps(a3, _mm_set1_ps(b3)));
}
} // namespace
#endif

// Every moving collider composes its world matrix in every physics step and in every
// rewind step loaded: translate(p) * mat4(axes), scaled by k, times the offset matrix.
//
// Most of glm's products there are with the identity's ones and zeros, and for finite
// values those are exact: a * 1 is a, a * 0 is a zero with a's sign, and a sum of one
// value and zeros is that value, or when it is a zero itself, -0 exactly when every term
// is -0. So where every input is finite and the offset's first three columns are the
// identity's (the offset only ever places the primitive), the columns are written from
// those rules with the same bits as the full products: the translation column is p + 0
// (a -0 becomes +0), axis column i is (axis i plus a zero that is -0 only where all three
// of its entries and the translation are negative) times k[i], and the products' zero
// terms become one added zero per column carrying the sign rule. Only the fourth column is
// a product of its own. Anything else (an infinity or a NaN anywhere, an overflow, another
// offset) takes the full products.
void CollisionPrimitive::ComposeWorldMatrix(const OwnerPose& owner, const glm::vec3& k)
{
    mAxes = glm::mat3_cast(owner.orientation);
    mOwnerPosition = owner.position;
#if defined(__x86_64__)
    const glm::vec3& p = owner.position;
    const glm::mat3& r = mAxes;
    const glm::mat4& o = mOffsetMatrix;
    const __m128 e0 = _mm_setr_ps(1.0f, 0.0f, 0.0f, 0.0f);
    const __m128 e1 = _mm_setr_ps(0.0f, 1.0f, 0.0f, 0.0f);
    const __m128 e2 = _mm_setr_ps(0.0f, 0.0f, 1.0f, 0.0f);
    const __m128 e3 = _mm_setr_ps(0.0f, 0.0f, 0.0f, 1.0f);
    const __m128i o0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&o[0][0]));
    const __m128i o1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&o[1][0]));
    const __m128i o2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&o[2][0]));
    const bool identityColumns =
        _mm_movemask_epi8(_mm_and_si128(
            _mm_and_si128(_mm_cmpeq_epi32(o0, _mm_castps_si128(e0)), _mm_cmpeq_epi32(o1, _mm_castps_si128(e1))),
            _mm_cmpeq_epi32(o2, _mm_castps_si128(e2)))) == 0xFFFF;
    if (identityColumns)
    {
        const __m128 sign = _mm_set1_ps(-0.0f);
        const __m128 t3 = _mm_add_ps(_mm_setr_ps(p.x, p.y, p.z, 1.0f), _mm_setzero_ps());
        const __m128 translationSigns = _mm_and_ps(t3, _mm_setr_ps(-0.0f, -0.0f, -0.0f, 0.0f));
        const auto axisColumn = [&](int i, float scale)
        {
            const __m128 axis = _mm_setr_ps(r[i][0], r[i][1], r[i][2], 0.0f);
            const bool negative = (_mm_movemask_ps(axis) & 7) == 7;
            return _mm_mul_ps(_mm_add_ps(axis, negative ? translationSigns : _mm_setzero_ps()), _mm_set1_ps(scale));
        };
        const __m128 w0 = axisColumn(0, k.x);
        const __m128 w1 = axisColumn(1, k.y);
        const __m128 w2 = axisColumn(2, k.z);
        const __m128 w3 = t3;
        // x - x is 0 for every finite x and a NaN for an infinity or a NaN.
        const __m128 finite = _mm_add_ps(_mm_add_ps(_mm_sub_ps(w0, w0), _mm_sub_ps(w1, w1)),
                                         _mm_add_ps(_mm_sub_ps(w2, w2), _mm_sub_ps(w3, w3)));
        if (_mm_movemask_ps(_mm_cmpunord_ps(finite, finite)) == 0)
        {
            _mm_storeu_ps(&mWorldMatrix[0][0], _mm_add_ps(w0, _mm_and_ps(_mm_and_ps(w1, w2), _mm_and_ps(w3, sign))));
            _mm_storeu_ps(&mWorldMatrix[1][0], _mm_add_ps(w1, _mm_and_ps(_mm_and_ps(w0, w2), _mm_and_ps(w3, sign))));
            _mm_storeu_ps(&mWorldMatrix[2][0], _mm_add_ps(w2, _mm_and_ps(_mm_and_ps(w0, w1), _mm_and_ps(w3, sign))));
            _mm_storeu_ps(&mWorldMatrix[3][0], ProductColumn(w0, w1, w2, w3, o[3][0], o[3][1], o[3][2], o[3][3]));
            return;
        }
    }
    // glm::translate of the identity: its last column is e0 p.x + e1 p.y + e2 p.z + e3.
    const __m128 t3 =
        _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(e0, _mm_set1_ps(p.x)), _mm_mul_ps(e1, _mm_set1_ps(p.y))),
                              _mm_mul_ps(e2, _mm_set1_ps(p.z))),
                   e3);
    // Times mat4(axes) (columns (axis, 0) and e3), each column then scaled as glm::scale does.
    const __m128 w0 = _mm_mul_ps(ProductColumn(e0, e1, e2, t3, r[0][0], r[0][1], r[0][2], 0.0f), _mm_set1_ps(k.x));
    const __m128 w1 = _mm_mul_ps(ProductColumn(e0, e1, e2, t3, r[1][0], r[1][1], r[1][2], 0.0f), _mm_set1_ps(k.y));
    const __m128 w2 = _mm_mul_ps(ProductColumn(e0, e1, e2, t3, r[2][0], r[2][1], r[2][2], 0.0f), _mm_set1_ps(k.z));
    const __m128 w3 = ProductColumn(e0, e1, e2, t3, 0.0f, 0.0f, 0.0f, 1.0f);
    for (int column = 0; column < 4; ++column)
        _mm_storeu_ps(&mWorldMatrix[column][0],
                      ProductColumn(w0, w1, w2, w3, o[column][0], o[column][1], o[column][2], o[column][3]));
#else
    glm::mat4 world = glm::translate(glm::mat4(1.0f), owner.position);
    world = world * glm::mat4(mAxes);
    world = glm::scale(world, k);
    mWorldMatrix = world * mOffsetMatrix;
#endif
}

void CollisionPrimitive::UpdateTransform()
{
    GameObject* owner = mOwner.operator->();
    if (!owner || owner->GetID() != mOwner.mID)
        return;
    OwnerPose pose;
    pose.position = owner->mPosition;
    pose.orientation = owner->mOrientation;
    pose.scale = owner->mScale;
    UpdateTransform(pose);
    if (pose.scaleChanged)
        owner->SetScale(pose.scale);
}

void CollisionPrimitive::FitToOwnerScale()
{
    GameObject* owner = mOwner.operator->();
    if (!owner || owner->GetID() != mOwner.mID)
        return;
    FitToOwnerScale(owner->mScale);
}

bool CollisionPrimitive::SameKind(const CollisionPrimitive& source) const
{
    NOX_ASSERT(source.mType == mType);
    return source.mType == mType;
}

void CollisionPrimitive::Load(const tinyxml2::XMLElement* first)
{
    if (!first)
    {
        NOX_LOG(2) << "Primitive::Load | Trying to load invalid element" << std::endl;
        return;
    }
    for (const tinyxml2::XMLElement* e = first; e; e = e->NextSiblingElement())
    {
        const std::string name = e->Name();
        const std::string text = e->GetText() ? e->GetText() : "";
        if (name == "OffsetTrans")
        {
            glm::vec3 offset;
            if (ReadVec3(text, offset))
                mOffsetMatrix[3] = glm::vec4(offset, 1.0f);
            else
                NOX_LOG(2) << "Primitive::Load | Bad value for OffsetTrans: \"" << text << "\", keeping the current one"
                           << std::endl;
        }
        else
        {
            ParseXMLElement(name, text, e);
        }
    }
}

bool BoxIntersectsPlane(const CollisionBox& box, const CollisionPlane& plane)
{
    const glm::vec3& n = plane.mNormal;
    const glm::vec3& h = box.mWorldHalfSize;
    const float reach = std::fabs(glm::dot(n, box.mAxes[0])) * h.x + std::fabs(glm::dot(n, box.mAxes[1])) * h.y +
                        std::fabs(glm::dot(n, box.mAxes[2])) * h.z;
    return plane.mPlaneOffset >= glm::dot(n, box.GetWorldPosition()) - reach;
}

// ---------------------------------------------------------------------------------------
// Bounds

namespace
{
bool IsFiniteVector(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Half the extent along each world axis of a shape with these axes and half sizes.
glm::vec3 RotatedHalfExtent(const glm::mat3& axes, const glm::vec3& half)
{
    const glm::vec3 h = glm::abs(half);
    return glm::abs(axes[0]) * h.x + glm::abs(axes[1]) * h.y + glm::abs(axes[2]) * h.z;
}
} // namespace

bool ContactBounds(const CollisionPrimitive& primitive, glm::vec3& low, glm::vec3& high)
{
    const glm::vec3 centre = primitive.GetWorldPosition();
    glm::vec3 half(0.0f);
    switch (primitive.GetType())
    {
    case NOX_PR_SPHERE:
    {
        const float r = std::fabs(static_cast<const CollisionSphere&>(primitive).mWorldRadius);
        half = glm::vec3(r);
        low = centre - half;
        high = centre + half;
        break;
    }
    case NOX_PR_BOX:
    {
        const auto& box = static_cast<const CollisionBox&>(primitive);
        half = RotatedHalfExtent(box.mAxes, box.mWorldHalfSize);
        low = centre - half;
        high = centre + half;
        break;
    }
    case NOX_PR_CAPSULE:
    {
        // The end spheres and the core box, which turns with the owner while the axis
        // stays vertical.
        const auto& capsule = static_cast<const CollisionCapsule&>(primitive);
        const glm::vec3 r(std::fabs(capsule.mWorldRadius));
        low = glm::min(capsule.mTop, capsule.mBottom) - r;
        high = glm::max(capsule.mTop, capsule.mBottom) + r;
        const glm::vec3 core = RotatedHalfExtent(capsule.mCore.mAxes, capsule.mCore.mWorldHalfSize);
        const glm::vec3 coreCentre = capsule.mCore.GetWorldPosition();
        low = glm::min(low, coreCentre - core);
        high = glm::max(high, coreCentre + core);
        break;
    }
    case NOX_PR_HEXAGON:
    {
        const auto& hexagon = static_cast<const CollisionHexagon&>(primitive);
        const float r = std::fabs(hexagon.mWorldSide) + std::fabs(hexagon.mWorldHeight);
        half = glm::vec3(r);
        low = centre - half;
        high = centre + half;
        break;
    }
    default:
        return false;
    }
    const glm::vec3 margin = 0.01f + 1e-4f * glm::max(glm::abs(low), glm::abs(high));
    low -= margin;
    high += margin;
    return IsFiniteVector(low) && IsFiniteVector(high);
}
} // namespace nox
