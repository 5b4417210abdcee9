// The shapes of colliders: plane, sphere, box, capsule and hexagonal prism.
//
// A primitive keeps its settings in local units and recomputes its world values from its
// owner's position, orientation and scale (UpdateTransform). Its world matrix is
//     translate(owner position) x rotation(axes) x scale(k) x offset matrix
// with a per-kind scale vector k, so the offset's translation is scaled by k and rotated:
// the centre is p + R (k * offset), and the world matrix's translation column is the centre
// the pair tests use. A setting read from XML into a local value also becomes the world
// value, so a primitive is usable before its first update.
#pragma once

#include "core/EngineEnums.h"
#include "objects/GameObjectHandle.h"

#include "platform/Types.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

namespace tinyxml2
{
class XMLElement;
}

namespace nox
{
// The owner's pose a primitive follows. A hexagon evens out the owner's x and z scales:
// it then writes the new scale here and sets scaleChanged, and the caller stores the scale
// back on the owner (recomputing its largest scale and marking its matrices stale).
struct OwnerPose
{
    glm::vec3 position = glm::vec3(0.0f);
    glm::quat orientation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    glm::vec3 scale = glm::vec3(1.0f);
    bool scaleChanged = false;
};

class CollisionPrimitive
{
public:
    explicit CollisionPrimitive(int type);
    virtual ~CollisionPrimitive();

    // Copies the settings of a primitive of the same kind (not its axes, world matrix, type
    // or owner). A primitive of another kind is refused.
    virtual void CopyFrom(const CollisionPrimitive& source) = 0;
    // World values from the local ones and a scale vector.
    virtual void SetScale(const glm::vec3& scale) = 0;
    // Multiply one local extent; the world values follow at the next update.
    virtual void ScaleExtentX(float factor) = 0;
    virtual void ScaleExtentY(float factor) = 0;
    virtual void ScaleExtentZ(float factor) = 0;
    // Follows the owner: axes, world values, world matrix.
    virtual void UpdateTransform(OwnerPose& owner) = 0;
    // Full extents in world units.
    virtual glm::vec3 GetWorldSize() const = 0;
    // World values from the owner's scale alone; the next update replaces them.
    virtual void FitToOwnerScale(const glm::vec3& ownerScale) = 0;
    // One setting element of the "Primitive" element; unknown names are logged and ignored.
    virtual void ParseXMLElement(const std::string& name, const std::string& text,
                                 const tinyxml2::XMLElement* element) = 0;
    // Local half extents.
    virtual glm::vec3 GetHalfExtents() const = 0;

    // Follows the owner object (position, orientation, scale). A handle that does not name
    // its object fails its assertion and nothing changes. A hexagon's evened scale goes
    // back onto the owner through GameObject::SetScale (largest scale, stale matrices).
    void UpdateTransform();
    // World values from the owner object's scale; the same assertion as UpdateTransform.
    void FitToOwnerScale();

    // Reads the settings from the first child of a "Primitive" element and its siblings.
    // Only the settings present change; the others keep their current values.
    void Load(const tinyxml2::XMLElement* first);

    glm::vec3 GetWorldPosition() const { return glm::vec3(mWorldMatrix[3]); }
    int GetType() const { return mType; }

    // Columns: the primitive's local x, y and z axes in world space (the owner's rotation).
    glm::mat3 mAxes;
    glm::mat4 mWorldMatrix;
    // Placement relative to the owner; only its translation column is ever set.
    glm::mat4 mOffsetMatrix;
    int mType;
    GameObjectHandle mOwner;
    // The owner's position as of the last update; the box face contacts are placed from
    // the owner's position rather than the primitive's centre.
    glm::vec3 mOwnerPosition;
    // Set by the collider that holds the primitive; free-standing ones (probes) are not.
    bool mHeldByCollider;

    // Counts the changes of held primitives: made, destroyed, or their world values set
    // (by every method above that writes them). What was built from the colliders' shapes
    // (the ray casts' tree) stays valid while the count stays. World values are to be
    // changed through the methods only.
    static u64 HeldShapeChanges() { return sHeldShapeChanges; }
    // Counts a change that no primitive method makes: a collider taking the primitive or
    // an object gaining or losing its collider.
    static void NoteHeldShapesChanged() { ++sHeldShapeChanges; }

protected:
    void NoteShapeChange()
    {
        if (mHeldByCollider)
            ++sHeldShapeChanges;
    }

    // Axes, the owner position and the world matrix from the owner's pose and the kind's
    // scale vector.
    void ComposeWorldMatrix(const OwnerPose& owner, const glm::vec3& k);
    // The common part of every CopyFrom: false (and an assertion) for another kind.
    bool SameKind(const CollisionPrimitive& source) const;

private:
    static u64 sHeldShapeChanges;
};

class CollisionPlane : public CollisionPrimitive
{
public:
    CollisionPlane();

    using CollisionPrimitive::FitToOwnerScale;
    using CollisionPrimitive::UpdateTransform;

    void CopyFrom(const CollisionPrimitive& source) override;
    void SetScale(const glm::vec3& scale) override;
    void ScaleExtentX(float factor) override;
    void ScaleExtentY(float factor) override;
    void ScaleExtentZ(float factor) override;
    void UpdateTransform(OwnerPose& owner) override;
    glm::vec3 GetWorldSize() const override;
    void FitToOwnerScale(const glm::vec3& ownerScale) override;
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    glm::vec3 GetHalfExtents() const override;

    // Not rotated by the owner's orientation.
    glm::vec3 mNormal;
    glm::vec3 mHalfSize;
    glm::vec3 mWorldHalfSize;
    // Normal . centre after every update.
    float mPlaneOffset;
};

class CollisionSphere : public CollisionPrimitive
{
public:
    CollisionSphere();

    using CollisionPrimitive::FitToOwnerScale;
    using CollisionPrimitive::UpdateTransform;

    void CopyFrom(const CollisionPrimitive& source) override;
    void SetScale(const glm::vec3& scale) override;
    void ScaleExtentX(float factor) override;
    void ScaleExtentY(float factor) override;
    void ScaleExtentZ(float factor) override;
    void UpdateTransform(OwnerPose& owner) override;
    glm::vec3 GetWorldSize() const override;
    void FitToOwnerScale(const glm::vec3& ownerScale) override;
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    glm::vec3 GetHalfExtents() const override;

    float mRadius;
    // Radius times the owner's x scale alone.
    float mWorldRadius;
};

class CollisionBox : public CollisionPrimitive
{
public:
    CollisionBox();

    using CollisionPrimitive::FitToOwnerScale;
    using CollisionPrimitive::UpdateTransform;

    void CopyFrom(const CollisionPrimitive& source) override;
    void SetScale(const glm::vec3& scale) override;
    void ScaleExtentX(float factor) override;
    void ScaleExtentY(float factor) override;
    void ScaleExtentZ(float factor) override;
    void UpdateTransform(OwnerPose& owner) override;
    glm::vec3 GetWorldSize() const override;
    void FitToOwnerScale(const glm::vec3& ownerScale) override;
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    glm::vec3 GetHalfExtents() const override;
    glm::vec3 GetLocalSize() const;

    glm::vec3 mHalfSize;
    glm::vec3 mWorldHalfSize;
};

// A vertical capsule: its axis runs along world y whatever the owner's orientation. The
// embedded core box and end spheres are full primitives that carry the capsule's owner;
// the box tests and the ray casts use them.
class CollisionCapsule : public CollisionPrimitive
{
public:
    CollisionCapsule();

    using CollisionPrimitive::FitToOwnerScale;
    using CollisionPrimitive::UpdateTransform;

    void CopyFrom(const CollisionPrimitive& source) override;
    void SetScale(const glm::vec3& scale) override;
    void ScaleExtentX(float factor) override;
    void ScaleExtentY(float factor) override;
    void ScaleExtentZ(float factor) override;
    void UpdateTransform(OwnerPose& owner) override;
    glm::vec3 GetWorldSize() const override;
    void FitToOwnerScale(const glm::vec3& ownerScale) override;
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    glm::vec3 GetHalfExtents() const override;
    glm::vec3 GetLocalSize() const;

    CollisionBox mCore;
    CollisionSphere mTopCap;
    CollisionSphere mBottomCap;
    float mHalfHeight;
    float mWorldHalfHeight;
    float mRadius;
    float mWorldRadius;
    // The axis' end points in world space.
    glm::vec3 mTop;
    glm::vec3 mBottom;
};

// A regular hexagonal prism, flat sides facing local +-x, corners along local +-z. The
// side length equals the corner radius. The owner's x and z scales are kept equal.
class CollisionHexagon : public CollisionPrimitive
{
public:
    CollisionHexagon();

    using CollisionPrimitive::FitToOwnerScale;
    using CollisionPrimitive::UpdateTransform;

    void CopyFrom(const CollisionPrimitive& source) override;
    void SetScale(const glm::vec3& scale) override;
    void ScaleExtentX(float factor) override;
    void ScaleExtentY(float factor) override;
    void ScaleExtentZ(float factor) override;
    void UpdateTransform(OwnerPose& owner) override;
    glm::vec3 GetWorldSize() const override;
    void FitToOwnerScale(const glm::vec3& ownerScale) override;
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    glm::vec3 GetHalfExtents() const override;
    glm::vec3 GetLocalSize() const;

    float mHexSide;
    float mWorldSide;
    float mHexHeight;
    float mWorldHeight;
    // The 12 corners in the prism's own unrotated, unshifted frame, rebuilt at every update:
    // the top ring at +height/2, then the bottom ring, each starting at (0, -side) and
    // going round through +x.
    std::vector<glm::vec3> mVertices;
};

// True when the plane's offset is at least the lowest extent of the box along the plane
// normal, that is when the box is not wholly above the plane.
bool BoxIntersectsPlane(const CollisionBox& box, const CollisionPlane& plane);

// World bounds that hold every point a pair test can find in contact with the shape, with
// a margin for touching tolerances. False for planes (unbounded) and for bounds that are
// not finite: such shapes must be tested against every other shape.
bool ContactBounds(const CollisionPrimitive& primitive, glm::vec3& low, glm::vec3& high);
} // namespace nox
