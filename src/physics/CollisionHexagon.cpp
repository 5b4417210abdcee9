// The hexagonal prism collider: a regular hexagon of a side length, upright, of a height,
// with its twelve corners rebuilt at every update.
#include "physics/CollisionPrimitives.h"

#include "core/Logger.h"
#include "physics/CollisionPrimitivesInternal.h"

namespace nox
{
using primitives::LogBadValue;
using primitives::ReadFloat;

CollisionHexagon::CollisionHexagon()
    : CollisionPrimitive(NOX_PR_HEXAGON), mHexSide(0.0f), mWorldSide(0.0f), mHexHeight(0.0f), mWorldHeight(0.0f),
      mVertices()
{
}

// A source of another kind fails SameKind's assertion and leaves this hexagon's sizes as they
// were. The owner binding is not copied.
void CollisionHexagon::CopyFrom(const CollisionPrimitive& source)
{
    NoteShapeChange();
    if (!SameKind(source))
        return;
    const CollisionHexagon& s = static_cast<const CollisionHexagon&>(source);
    mHexSide = s.mHexSide;
    mWorldSide = s.mWorldSide;
    mHexHeight = s.mHexHeight;
    mWorldHeight = s.mWorldHeight;
    mOffsetMatrix = s.mOffsetMatrix;
    // The corners are rebuilt at the next update.
}

void CollisionHexagon::SetScale(const glm::vec3& scale)
{
    NoteShapeChange();
    // One side length serves both x and z, and here it follows z; scale.x is not used.
    mWorldSide = mHexSide * scale.z;
    mWorldHeight = mHexHeight * scale.y;
}

void CollisionHexagon::ScaleExtentX(float factor)
{
    // Changes the same side length as ScaleExtentZ. The world side and corners follow at the next
    // UpdateTransform.
    mHexSide *= factor;
}
void CollisionHexagon::ScaleExtentY(float factor)
{
    mHexHeight *= factor;
}
void CollisionHexagon::ScaleExtentZ(float factor)
{
    mHexSide *= factor;
}

void CollisionHexagon::UpdateTransform(OwnerPose& owner)
{
    NoteShapeChange();
    // A regular hexagon needs equal x and z scales: the one that changed since the last
    // update wins (the x scale when the world side no longer matches it).
    glm::vec3& s = owner.scale;
    if (s.x != s.z)
    {
        // With side 2 and a last scale of 1 the world side is 2. Scale (1, 1, 3) gives 1 * 2 = 2,
        // a match, so z changed and x becomes 3. Scale (3, 1, 1) gives 6, no match, so z becomes
        // 3. The exact comparison works because the world side was stored from the same product.
        if (mWorldSide == s.x * mHexSide)
            s.x = s.z;
        else
            s.z = s.x;
        // Tells the base class's UpdateTransform to write the evened scale back to the owner.
        owner.scaleChanged = true;
    }
    mWorldSide = mHexSide * s.x;
    mWorldHeight = mHexHeight * s.y;
    ComposeWorldMatrix(owner, glm::vec3(2.0f * mWorldSide, mWorldHeight, 2.0f * mWorldSide));

    const float ws = mWorldSide;
    // A regular hexagon's corners lie one side length from its centre, 60 degrees apart, and
    // 0.8660254 is the sine of 60 degrees. With side 2 the ring starts at (0, -2), then (1.73, -1)
    // and (1.73, 1). The corners are scaled but neither turned nor moved to the owner.
    const float ringX[6] = {0.0f, 0.8660254f * ws, 0.8660254f * ws, 0.0f, -0.8660254f * ws, -0.8660254f * ws};
    const float ringZ[6] = {-ws, -0.5f * ws, 0.5f * ws, ws, 0.5f * ws, -0.5f * ws};
    const float top = mWorldHeight * 0.5f;
    const float bottom = -mWorldHeight * 0.5f;
    mVertices.clear();
    // Corners 0 to 5 are the top ring and 6 to 11 the bottom, so i and i + 6 share an upright
    // edge.
    for (int i = 0; i < 6; ++i)
        mVertices.push_back(glm::vec3(ringX[i], top, ringZ[i]));
    for (int i = 0; i < 6; ++i)
        mVertices.push_back(glm::vec3(ringX[i], bottom, ringZ[i]));
}

glm::vec3 CollisionHexagon::GetWorldSize() const
{
    return glm::vec3(2.0f * mWorldSide, 2.0f * mWorldHeight, 2.0f * mWorldSide);
}

void CollisionHexagon::FitToOwnerScale(const glm::vec3&)
{
    NoteShapeChange();
}

void CollisionHexagon::ParseXMLElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement*)
{
    NoteShapeChange();
    float v;
    if (name == "HexSide")
    {
        // The world side is set as if at scale 1, which is what the next UpdateTransform compares
        // with. Bad text keeps both old values.
        if (ReadFloat(text, v))
            mHexSide = mWorldSide = v;
        else
            LogBadValue("CollisionHexagon", name, text);
    }
    else if (name == "HexHeight")
    {
        if (ReadFloat(text, v))
            mHexHeight = mWorldHeight = v;
        else
            LogBadValue("CollisionHexagon", name, text);
    }
    else
    {
        NOX_LOG(2) << "Incorrect data for CollisionHexagon" << std::endl;
    }
}

glm::vec3 CollisionHexagon::GetHalfExtents() const
{
    return glm::vec3(mHexSide, mHexHeight, mHexSide);
}

glm::vec3 CollisionHexagon::GetLocalSize() const
{
    return glm::vec3(2.0f * mHexSide, 2.0f * mHexHeight, 2.0f * mHexSide);
}
} // namespace nox
