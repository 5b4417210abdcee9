// The sphere collider: a radius, scaled by the owner's x scale.
#include "physics/CollisionPrimitives.h"

#include "core/Logger.h"
#include "physics/CollisionPrimitivesInternal.h"

#include <algorithm>

namespace nox
{
using primitives::LogBadValue;
using primitives::ReadFloat;

CollisionSphere::CollisionSphere() : CollisionPrimitive(NOX_PR_SPHERE), mRadius(1.0f), mWorldRadius(1.0f)
{
}

// The world radius is copied along with the local one, so the copy has a usable size before its
// own next update.
void CollisionSphere::CopyFrom(const CollisionPrimitive& source)
{
    NoteShapeChange();
    if (!SameKind(source))
        return;
    const CollisionSphere& s = static_cast<const CollisionSphere&>(source);
    mRadius = s.mRadius;
    mWorldRadius = s.mWorldRadius;
    mOffsetMatrix = s.mOffsetMatrix;
}

void CollisionSphere::SetScale(const glm::vec3& scale)
{
    NoteShapeChange();
    mWorldRadius = mRadius * scale.x;
}

// A sphere has one radius, so all three extent methods scale it and their factors compound: 2 on x
// and then 3 on y makes it six times as large. The world radius is untouched here, which is why no
// shape change is noted.
void CollisionSphere::ScaleExtentX(float factor)
{
    mRadius *= factor;
}
void CollisionSphere::ScaleExtentY(float factor)
{
    mRadius *= factor;
}
void CollisionSphere::ScaleExtentZ(float factor)
{
    mRadius *= factor;
}

void CollisionSphere::UpdateTransform(OwnerPose& owner)
{
    NoteShapeChange();
    // With radius 0.5 and an x scale of 4 the world radius is 2 and d is 4. That d also scales the
    // offset, so a local offset of 0.25 moves the centre by 1.
    mWorldRadius = mRadius * owner.scale.x;
    const float d = 2.0f * mWorldRadius;
    ComposeWorldMatrix(owner, glm::vec3(d, d, d));
}

glm::vec3 CollisionSphere::GetWorldSize() const
{
    const float d = 2.0f * mWorldRadius;
    return glm::vec3(d, d, d);
}

void CollisionSphere::FitToOwnerScale(const glm::vec3& ownerScale)
{
    NoteShapeChange();
    // The local radius plays no part: an owner scale of (2, 6, 4) gives a world radius of 3.
    mWorldRadius = 0.5f * std::max(ownerScale.x, std::max(ownerScale.y, ownerScale.z));
}

void CollisionSphere::ParseXMLElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement*)
{
    NoteShapeChange();
    if (name == "Radius")
    {
        // The whole text must be one number: "1.5" is taken, while "1.5 m" is logged and leaves
        // both radii as they were.
        float v;
        if (ReadFloat(text, v))
            mRadius = mWorldRadius = v;
        else
            LogBadValue("CollisionSphere", name, text);
    }
    else
    {
        NOX_LOG(2) << "Incorrect data for CollisionSphere" << std::endl;
    }
}

glm::vec3 CollisionSphere::GetHalfExtents() const
{
    return glm::vec3(mRadius, mRadius, mRadius);
}
} // namespace nox
