// The plane collider: its normal, half size and offset along the normal.
#include "physics/CollisionPrimitives.h"

#include "core/Logger.h"
#include "physics/CollisionPrimitivesInternal.h"

namespace nox
{
using primitives::LogBadValue;
using primitives::ReadFloat;
using primitives::ReadVec3;

CollisionPlane::CollisionPlane()
    : CollisionPrimitive(NOX_PR_PLANE), mNormal(0.0f, 1.0f, 0.0f), mHalfSize(0.0f), mWorldHalfSize(0.0f),
      mPlaneOffset(0.0f)
{
}

// The plane offset is not copied, since UpdateTransform derives it from the normal and the
// position.
void CollisionPlane::CopyFrom(const CollisionPrimitive& source)
{
    NoteShapeChange();
    if (!SameKind(source))
        return;
    const CollisionPlane& s = static_cast<const CollisionPlane&>(source);
    mNormal = s.mNormal;
    mHalfSize = s.mHalfSize;
    mWorldHalfSize = s.mWorldHalfSize;
    mOffsetMatrix = s.mOffsetMatrix;
}

// The scale is ignored here; UpdateTransform applies the owner's scale to the half size.
void CollisionPlane::SetScale(const glm::vec3&)
{
    NoteShapeChange();
}
void CollisionPlane::ScaleExtentX(float)
{
}
void CollisionPlane::ScaleExtentY(float)
{
}
void CollisionPlane::ScaleExtentZ(float)
{
}

void CollisionPlane::UpdateTransform(OwnerPose& owner)
{
    NoteShapeChange();
    // Multiplied per axis: half size (2, 0, 3) at scale (2, 1, 1) gives (4, 0, 3), and a full size
    // of (8, 0, 6).
    mWorldHalfSize = mHalfSize * owner.scale;
    ComposeWorldMatrix(owner, mWorldHalfSize * 2.0f);
    // Must follow ComposeWorldMatrix, which brings the position up to date. With normal (0, 1, 0)
    // and position (5, 3, 0) the offset is 3. The normal is used as stored and does not turn with
    // the owner.
    mPlaneOffset = glm::dot(mNormal, GetWorldPosition());
}

glm::vec3 CollisionPlane::GetWorldSize() const
{
    return mWorldHalfSize * 2.0f;
}

void CollisionPlane::FitToOwnerScale(const glm::vec3&)
{
    NoteShapeChange();
}

void CollisionPlane::ParseXMLElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement*)
{
    NoteShapeChange();
    if (name == "Normal")
    {
        if (!ReadVec3(text, mNormal))
            LogBadValue("CollisionPlane", name, text);
    }
    else if (name == "HalfSize")
    {
        glm::vec3 v;
        // Read into a temporary so that bad text leaves both half sizes unchanged.
        if (ReadVec3(text, v))
            mHalfSize = mWorldHalfSize = v;
        else
            LogBadValue("CollisionPlane", name, text);
    }
    else if (name == "PlaneOffset")
    {
        // A value read here lasts until the next UpdateTransform, which computes the offset
        // afresh.
        if (!ReadFloat(text, mPlaneOffset))
            LogBadValue("CollisionPlane", name, text);
    }
    else
    {
        NOX_LOG(2) << "Incorrect data for CollisionPlane" << std::endl;
    }
}

glm::vec3 CollisionPlane::GetHalfExtents() const
{
    return mHalfSize;
}
} // namespace nox
