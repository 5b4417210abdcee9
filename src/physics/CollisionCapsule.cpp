// The capsule collider: a vertical axis of a half height between two end spheres, with a
// core box inside its round part; the pair tests use the three parts.
#include "physics/CollisionPrimitives.h"

#include "core/Logger.h"
#include "physics/CollisionPrimitivesInternal.h"

namespace nox
{
using primitives::LogBadValue;
using primitives::ReadFloat;

CollisionCapsule::CollisionCapsule()
    : CollisionPrimitive(NOX_PR_CAPSULE), mCore(), mTopCap(), mBottomCap(), mHalfHeight(0.0f), mWorldHalfHeight(0.0f),
      mRadius(0.0f), mWorldRadius(0.0f), mTop(0.0f), mBottom(0.0f)
{
}

void CollisionCapsule::CopyFrom(const CollisionPrimitive& source)
{
    NoteShapeChange();
    if (!SameKind(source))
        return;
    const CollisionCapsule& s = static_cast<const CollisionCapsule&>(source);
    mHalfHeight = s.mHalfHeight;
    mWorldHalfHeight = s.mWorldHalfHeight;
    mRadius = s.mRadius;
    mWorldRadius = s.mWorldRadius;
    mOffsetMatrix = s.mOffsetMatrix;
    mTop = s.mTop;
    mBottom = s.mBottom;
    // The parts are copied whole: base record and extents.
    mCore = s.mCore;
    mTopCap = s.mTopCap;
    mBottomCap = s.mBottomCap;
}

// The round section has one radius, so only scale.x widens it and scale.z is ignored. mTop and
// mBottom are not moved here; UpdateTransform places them.
void CollisionCapsule::SetScale(const glm::vec3& scale)
{
    NoteShapeChange();
    mWorldHalfHeight = mHalfHeight * scale.y;
    mWorldRadius = mRadius * scale.x;
    mCore.SetScale(scale);
    mTopCap.SetScale(scale);
    mBottomCap.SetScale(scale);
}

void CollisionCapsule::ScaleExtentX(float factor)
{
    mRadius *= factor;
}
void CollisionCapsule::ScaleExtentY(float factor)
{
    mHalfHeight *= factor;
}
// Deliberately empty, since x already scales the one radius: a factor of 2 on all three axes
// doubles it once, not twice.
void CollisionCapsule::ScaleExtentZ(float)
{
}

void CollisionCapsule::UpdateTransform(OwnerPose& owner)
{
    NoteShapeChange();
    mWorldRadius = mRadius * owner.scale.x;
    mWorldHalfHeight = mHalfHeight * owner.scale.y;
    // The y size spans only the axis between the cap centres. Radius 0.5 and half height 1 at
    // scale (2, 3, 2) give a matrix size of (2, 6, 2), while GetWorldSize adds the caps and gives
    // (2, 8, 2).
    ComposeWorldMatrix(owner, glm::vec3(2.0f * mWorldRadius, 2.0f * mWorldHalfHeight, 2.0f * mWorldRadius));
    // The axis stays vertical whatever the owner's orientation.
    const glm::vec3 centre = GetWorldPosition();
    mTop = centre + glm::vec3(0.0f, mWorldHalfHeight, 0.0f);
    mBottom = centre - glm::vec3(0.0f, mWorldHalfHeight, 0.0f);

    mCore.mOwner = mOwner;
    mTopCap.mOwner = mOwner;
    mBottomCap.mOwner = mOwner;
    // The core fits inside the round part: its square section is inscribed in the circle.
    const float inscribed = static_cast<float>(static_cast<double>(mRadius) * 0.707106781373095);
    // The parts receive local sizes, because their own UpdateTransform applies the owner's scale;
    // world sizes would be scaled twice. With radius 1 the core's half width is about 0.707, which
    // puts its vertical edges at distance 1 from the axis.
    mCore.mHalfSize = glm::vec3(inscribed, mHalfHeight, inscribed);
    mTopCap.mRadius = mRadius;
    mBottomCap.mRadius = mRadius;

    mCore.UpdateTransform(owner);
    // Column 3 is the translation. It is written after the part's own update, which composes the
    // matrix from the owner and would otherwise replace this position; the caps below are moved to
    // the axis ends in the same way.
    mCore.mWorldMatrix[3] = glm::vec4(centre, 1.0f);
    mTopCap.UpdateTransform(owner);
    mTopCap.mWorldMatrix[3] = glm::vec4(mTop, 1.0f);
    mBottomCap.UpdateTransform(owner);
    mBottomCap.mWorldMatrix[3] = glm::vec4(mBottom, 1.0f);
}

glm::vec3 CollisionCapsule::GetWorldSize() const
{
    return glm::vec3(2.0f * mWorldRadius, 2.0f * (mWorldHalfHeight + mWorldRadius), 2.0f * mWorldRadius);
}

void CollisionCapsule::FitToOwnerScale(const glm::vec3& ownerScale)
{
    NoteShapeChange();
    // The half height comes straight from the owner's y scale, with nothing taken off for the
    // caps. The world radius and the axis ends keep their values until UpdateTransform.
    mWorldHalfHeight = 0.5f * ownerScale.y;
    mCore.mOwner = mOwner;
    mTopCap.mOwner = mOwner;
    mBottomCap.mOwner = mOwner;
    mCore.mHalfSize = glm::vec3(mRadius, mHalfHeight, mRadius);
    mTopCap.mRadius = mRadius;
    mBottomCap.mRadius = mRadius;
    mCore.FitToOwnerScale(ownerScale);
    mTopCap.FitToOwnerScale(ownerScale);
    mBottomCap.FitToOwnerScale(ownerScale);
}

void CollisionCapsule::ParseXMLElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement*)
{
    NoteShapeChange();
    float v;
    if (name == "HalfHeight")
    {
        // The core and caps are not touched while parsing; they take the new sizes from mRadius
        // and mHalfHeight in UpdateTransform.
        if (ReadFloat(text, v))
            mHalfHeight = mWorldHalfHeight = v;
        else
            LogBadValue("CollisionCapsule", name, text);
    }
    else if (name == "Radius")
    {
        if (ReadFloat(text, v))
            mRadius = mWorldRadius = v;
        else
            LogBadValue("CollisionCapsule", name, text);
    }
    else
    {
        NOX_LOG(2) << "Incorrect data for CollisionCapsule" << std::endl;
    }
}

glm::vec3 CollisionCapsule::GetHalfExtents() const
{
    return glm::vec3(mRadius, mHalfHeight, mRadius);
}

glm::vec3 CollisionCapsule::GetLocalSize() const
{
    // The height leaves out the caps, unlike GetWorldSize: radius 0.5 and half height 1 give 2
    // here, not 3.
    return glm::vec3(2.0f * mRadius, 2.0f * mHalfHeight, 2.0f * mRadius);
}
} // namespace nox
