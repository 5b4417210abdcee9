// The box collider: half sizes along the owner's axes.
#include "physics/CollisionPrimitives.h"

#include "core/Logger.h"
#include "physics/CollisionPrimitivesInternal.h"

namespace nox
{
using primitives::LogBadValue;
using primitives::ReadVec3;

CollisionBox::CollisionBox() : CollisionPrimitive(NOX_PR_BOX), mHalfSize(0.0f), mWorldHalfSize(0.0f)
{
}

// The change is noted before the kind check, so a copy refused for a different kind counts as one
// too. The sizes and offset are taken over here; the world matrix is not, so it follows at the
// next UpdateTransform.
void CollisionBox::CopyFrom(const CollisionPrimitive& source)
{
    NoteShapeChange();
    if (!SameKind(source))
        return;
    const CollisionBox& s = static_cast<const CollisionBox&>(source);
    mHalfSize = s.mHalfSize;
    mWorldHalfSize = s.mWorldHalfSize;
    mOffsetMatrix = s.mOffsetMatrix;
}

void CollisionBox::SetScale(const glm::vec3& scale)
{
    NoteShapeChange();
    mWorldHalfSize = mHalfSize * scale;
}

void CollisionBox::ScaleExtentX(float factor)
{
    // Only the local half size changes; mWorldHalfSize keeps its old value until SetScale or
    // UpdateTransform derives it again.
    mHalfSize.x *= factor;
}
void CollisionBox::ScaleExtentY(float factor)
{
    mHalfSize.y *= factor;
}
void CollisionBox::ScaleExtentZ(float factor)
{
    mHalfSize.z *= factor;
}

void CollisionBox::UpdateTransform(OwnerPose& owner)
{
    NoteShapeChange();
    mWorldHalfSize = mHalfSize * owner.scale;
    // The matrix takes full sizes, hence the doubling: half size 1 at owner scale 3 gives a world
    // half size of 3 and a matrix size of 6.
    ComposeWorldMatrix(owner, mWorldHalfSize * 2.0f);
}

glm::vec3 CollisionBox::GetWorldSize() const
{
    return mWorldHalfSize * 2.0f;
}

void CollisionBox::FitToOwnerScale(const glm::vec3& ownerScale)
{
    NoteShapeChange();
    // The local half size plays no part: an owner scale of 4 gives 2. A later SetScale or
    // UpdateTransform replaces this with a value from mHalfSize.
    mWorldHalfSize = ownerScale * 0.5f;
}

void CollisionBox::ParseXMLElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement*)
{
    NoteShapeChange();
    if (name == "HalfSize")
    {
        glm::vec3 v;
        // Both sizes are set, so they agree as at scale one; a value that cannot be read leaves
        // both unchanged.
        if (ReadVec3(text, v))
            mHalfSize = mWorldHalfSize = v;
        else
            LogBadValue("CollisionBox", name, text);
    }
    else
    {
        NOX_LOG(2) << "Incorrect data for CollisionBox" << std::endl;
    }
}

glm::vec3 CollisionBox::GetHalfExtents() const
{
    return mHalfSize;
}

glm::vec3 CollisionBox::GetLocalSize() const
{
    return mHalfSize * 2.0f;
}
} // namespace nox
