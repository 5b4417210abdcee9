/*
 * Keeps one collision primitive in step with a game object and carries the collider's flags and
 * frictions through XML, cloning and saved state. Primitives are borrowed from the physics
 * manager: MakePrimitive first gives back the one held, then binds the new one to the owner, so
 * the owner must be set before parsing or copying creates a shape. XML and CopyFrom fill in the
 * shape's own values, and UpdatePrimitive then places it from the owner's pose. State records hold
 * just the flags and frictions, so both loading paths finish by placing the primitive again.
 */
#include "physics/CollisionDetComponent.h"

#include "core/Assert.h"
#include "core/Logger.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "core/XMLHelpers.h"
#include "objects/ComponentState.h"
#include "objects/GameObject.h"
#include "physics/CollisionPrimitives.h"
#include "physics/PhysicsComponent.h"
#include "physics/PhysicsManager.h"

#include <tinyxml2.h>

namespace nox
{
namespace
{
// Null when the System does not exist, which lets a collider be destroyed after the System has
// gone. Callers test the result before using it.
PhysicsManager* Manager()
{
    return System::Exists() ? System::Instance()->mPhysicsManager : nullptr;
}

// Unlike Manager, this needs a living System, since Instance is used without asking Exists first.
// Callers still handle a null table.
StringToEnum* EnumNames()
{
    StringToEnum* names = System::Instance()->mStringToEnum;
    NOX_ASSERT(names);
    return names;
}

// Only text that parses to exactly 1 turns a flag on: "0", "2" and text that does not parse all
// give false, so the flag is cleared rather than left as it was.
bool ReadFlag(const std::string& text)
{
    int value = 0;
    return ParseXMLText(text, value) && value == 1;
}

// Writes the value unless the comparison value is another primitive's and equal.
template <typename T>
void WritePrimitiveValue(tinyxml2::XMLElement* parent, tinyxml2::XMLDocument* document, const char* name,
                         const T& value, const T& comparison, bool compareWithSelf)
{
    if (!compareWithSelf && XMLValuesEqual(value, comparison))
        return;
    WriteXMLElement<T>(parent, document, name, value);
}
} // namespace

CollisionDetComponent::CollisionDetComponent()
    : Component(NOX_CT_COLLISION), mStaticFriction(0.0f), mDynamicFriction(0.0f),
      mFlags(NOX_COLL_ENABLED | NOX_COLL_RESOLVE), mPrimitive(nullptr)
{
}

CollisionDetComponent::~CollisionDetComponent()
{
    CollisionPrimitive::NoteHeldShapesChanged();
    ReleasePrimitive();
}

void CollisionDetComponent::ReleasePrimitive()
{
    if (!mPrimitive)
        return;
    // Without a manager the factories, and the primitive's memory with them, are gone.
    if (PhysicsManager* manager = Manager())
        manager->DeletePrimitive(mPrimitive);
    // Cleared on both paths, so a second release does nothing and no pointer into a vanished
    // factory stays behind.
    mPrimitive = nullptr;
}

// The old primitive is released before the new one is requested, so on failure the collider ends
// up with no shape at all and mPrimitive is null.
CollisionPrimitive* CollisionDetComponent::MakePrimitive(int type)
{
    // The held primitive goes back to its factory rather than being lost.
    ReleasePrimitive();
    PhysicsManager* manager = Manager();
    if (!manager)
    {
        NOX_LOG(2) << "CollisionDetComponent::MakePrimitive | No physics manager to make primitive type " << type
                   << std::endl;
        return nullptr;
    }
    mPrimitive = manager->MakePrimitive(type);
    if (!mPrimitive)
        return nullptr;
    // A primitive is constructed with this flag false, so it has to be marked once a collider
    // takes it. The change is then noted here, because the set of held shapes has just grown.
    mPrimitive->mHeldByCollider = true;
    CollisionPrimitive::NoteHeldShapesChanged();
    GameObject* obj = mOwner;
    NOX_ASSERT(obj);
    if (obj)
        mPrimitive->mOwner = GameObjectHandle(obj->GetID(), obj);
    return mPrimitive;
}

// Asking for the type already held still replaces the primitive, so its sizes and offset are lost
// and must be set again.
CollisionPrimitive* CollisionDetComponent::SetPrimitiveType(int type)
{
    return MakePrimitive(type);
}

void CollisionDetComponent::UpdatePrimitive()
{
    if (!mPrimitive)
        return;
    // The same test that CollisionPrimitive::UpdateTransform makes: the handle has an object and
    // that object still carries the remembered ID.
    const GameObjectHandle& owner = mPrimitive->mOwner;
    if (owner.mObject && owner.mID == owner.mObject->GetID())
    {
        mPrimitive->UpdateTransform();
        return;
    }
    // An unbound or stale owner would fail its assertion every step: once is enough.
    PhysicsManager* manager = Manager();
    // The ID reported is that of the component's owner, not the one in the failing handle, and
    // components without an owner share the ID 0. Without a manager nothing remembers earlier
    // reports, so the call goes through every time.
    if (!manager || manager->FirstReport(mOwner ? mOwner->GetID() : 0, NOX_REPORT_STALE_PRIMITIVE_OWNER))
        mPrimitive->UpdateTransform();
}

// Loading or copying fills in a primitive's local values, but its world matrix is composed only by
// an update, so this gives it its first placement.
void CollisionDetComponent::Init()
{
    UpdatePrimitive();
}

void CollisionDetComponent::ReadPrimitive(const tinyxml2::XMLElement* element)
{
    // The type is taken from the first attribute whatever its name, so an attribute put in front
    // of "Type" would be read as the type.
    const tinyxml2::XMLAttribute* attribute = element ? element->FirstAttribute() : nullptr;
    if (!attribute)
    {
        NOX_LOG(2) << "CollisionDetComponent::ParseXMLElement | Primitive without a type; it is skipped" << std::endl;
        return;
    }
    StringToEnum* names = EnumNames();
    const int type = names ? names->GetValue(attribute->Value()) : 0;
    // A primitive of the same kind (an instance's copy of its archetype's) takes the
    // element's values on top of its own, so values a saved level left out keep the
    // archetype's.
    if (!mPrimitive || mPrimitive->GetType() != type)
        MakePrimitive(type);
    if (mPrimitive)
        mPrimitive->Load(element->FirstChildElement());
}

void CollisionDetComponent::ParseXMLElement(const std::string& name, const std::string& text,
                                            const tinyxml2::XMLElement* element)
{
    if (name == "Primitive")
        ReadPrimitive(element);
    else if (name == "StaticFriction")
        ParseXMLText(text, mStaticFriction);
    else if (name == "DynamicFriction")
        ParseXMLText(text, mDynamicFriction);
    else if (name == "Resolve")
        SetFlag(NOX_COLL_RESOLVE, ReadFlag(text));
    else if (name == "Ethereal")
        SetFlag(NOX_COLL_ETHEREAL, ReadFlag(text));
    else if (name == "FakeAngularVelocity")
        SetFlag(NOX_COLL_FAKE_ANGULAR_VELOCITY, ReadFlag(text));
    else
        NOX_LOG(2) << "Incorrect data for collision det component: " << name << std::endl;
}

// The source must be a CollisionDetComponent, as the cast is unchecked. A primitive of the same
// kind is reused and takes the source's values; otherwise a new one is made, bound to this
// component's owner and not to the source's.
void CollisionDetComponent::CopyFrom(const Component* source)
{
    const auto* s = static_cast<const CollisionDetComponent*>(source);
    // The whole byte is copied, the touched bit included.
    mFlags = s->mFlags;
    if (!s->mPrimitive)
    {
        ReleasePrimitive();
    }
    else
    {
        if (!mPrimitive || mPrimitive->GetType() != s->mPrimitive->GetType())
            MakePrimitive(s->mPrimitive->GetType());
        if (mPrimitive)
            mPrimitive->CopyFrom(*s->mPrimitive);
    }
    mStaticFriction = s->mStaticFriction;
    mDynamicFriction = s->mDynamicFriction;
}

// Saving and loading both walk these calls, so their order is the record's layout. The 3 in each
// RecordMask<3> matches the three fields here: a new field needs all four uses changed with it.
// Without a master each field gets a null to compare with.
template <class Record> void CollisionDetComponent::RecordFields(Record& record, const CollisionDetComponent* m)
{
    record.Field(mFlags, m ? &m->mFlags : nullptr);
    record.Field(mStaticFriction, m ? &m->mStaticFriction : nullptr);
    record.Field(mDynamicFriction, m ? &m->mDynamicFriction : nullptr);
}

void CollisionDetComponent::SaveState(MemoryPool* pool, const Component* master, bool delta)
{
    SaveRecord<RecordMask<3>>(*this, *pool, static_cast<const CollisionDetComponent*>(master), delta);
}

void CollisionDetComponent::LoadState(MemoryPool* pool, const Component* master)
{
    LoadRecord<RecordMask<3>>(*this, *pool, static_cast<const CollisionDetComponent*>(master));
    // The record holds nothing of the primitive, so it is placed anew from whatever pose the owner
    // has at this moment.
    UpdatePrimitive();
}

u8* CollisionDetComponent::SaveStateAt(u8* at, const CollisionDetComponent* master, bool delta)
{
    return SaveRecordAt<RecordMask<3>>(*this, at, master, delta);
}

const u8* CollisionDetComponent::LoadStateAt(const u8* at, const CollisionDetComponent* master)
{
    at = LoadRecordAt<RecordMask<3>>(*this, at, master);
    UpdatePrimitive();
    return at;
}

// Writes what differs from the archetype's collider. The result is true only when this component
// is the archetype's own, and false when there is no master or the master has no collider.
bool CollisionDetComponent::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, GameObject* master)
{
    const CollisionDetComponent* archetype = master ? master->mCollisionDetComponent : nullptr;
    if (!archetype)
        return false;
    const bool own = archetype == this;

    WriteXMLElementIfChanged<float>(element, document, "StaticFriction", &CollisionDetComponent::GetStaticFriction,
                                    archetype, this);
    WriteXMLElementIfChanged<float>(element, document, "DynamicFriction", &CollisionDetComponent::GetDynamicFriction,
                                    archetype, this);
    WriteXMLElementIfChanged<bool>(element, document, "Resolve", &CollisionDetComponent::IsResolve, archetype, this);
    WriteXMLElementIfChanged<bool>(element, document, "Ethereal", &CollisionDetComponent::IsEthereal, archetype, this);
    // Written like the other flags so that a level keeps an instance's rolling look.
    WriteXMLElementIfChanged<bool>(element, document, "FakeAngularVelocity",
                                   &CollisionDetComponent::HasFakeAngularVelocity, archetype, this);

    if (!mPrimitive)
        return own;

    // Against the archetype's primitive when it has the same kind; otherwise against
    // itself, so that every value is written.
    const CollisionPrimitive* archetypePrimitive = archetype->mPrimitive;
    const bool sameKind = archetypePrimitive && archetypePrimitive->GetType() == mPrimitive->GetType();
    const CollisionPrimitive& comparison = sameKind ? *archetypePrimitive : *mPrimitive;
    // True in two cases: this is the archetype's own primitive, or the archetype has none of this
    // kind. For example, a sphere on an instance of a box archetype is compared with itself, and
    // the flag makes WritePrimitiveValue write its radius although the values are equal.
    const bool self = &comparison == mPrimitive;

    StringToEnum* names = EnumNames();
    const std::string typeName = names ? names->GetString("NOX_PRIMITIVE_TYPES", mPrimitive->GetType()) : "";
    tinyxml2::XMLElement* child =
        AppendXMLElementWithAttribute(element, document, "Primitive", "Type", typeName.c_str());

    // Only the translation column of the offset matrix is saved, which is also the only part Load
    // reads back.
    WritePrimitiveValue(child, document, "OffsetTrans", glm::vec3(mPrimitive->mOffsetMatrix[3]),
                        glm::vec3(comparison.mOffsetMatrix[3]), self);
    // The comparison is either of the same kind or the primitive itself, so both sides can be cast
    // to the class of the case. A new shape needs its own case here, or its sizes are not saved
    // and the assertion fails.
    switch (mPrimitive->GetType())
    {
    case NOX_PR_PLANE:
    {
        const auto& p = static_cast<const CollisionPlane&>(*mPrimitive);
        const auto& c = static_cast<const CollisionPlane&>(comparison);
        WritePrimitiveValue(child, document, "Normal", p.mNormal, c.mNormal, self);
        WritePrimitiveValue(child, document, "HalfSize", p.mHalfSize, c.mHalfSize, self);
        break;
    }
    case NOX_PR_SPHERE:
    {
        const auto& p = static_cast<const CollisionSphere&>(*mPrimitive);
        const auto& c = static_cast<const CollisionSphere&>(comparison);
        WritePrimitiveValue(child, document, "Radius", p.mRadius, c.mRadius, self);
        break;
    }
    case NOX_PR_BOX:
    {
        const auto& p = static_cast<const CollisionBox&>(*mPrimitive);
        const auto& c = static_cast<const CollisionBox&>(comparison);
        WritePrimitiveValue(child, document, "HalfSize", p.mHalfSize, c.mHalfSize, self);
        break;
    }
    case NOX_PR_CAPSULE:
    {
        const auto& p = static_cast<const CollisionCapsule&>(*mPrimitive);
        const auto& c = static_cast<const CollisionCapsule&>(comparison);
        WritePrimitiveValue(child, document, "HalfHeight", p.mHalfHeight, c.mHalfHeight, self);
        WritePrimitiveValue(child, document, "Radius", p.mRadius, c.mRadius, self);
        break;
    }
    case NOX_PR_HEXAGON:
    {
        const auto& p = static_cast<const CollisionHexagon&>(*mPrimitive);
        const auto& c = static_cast<const CollisionHexagon&>(comparison);
        WritePrimitiveValue(child, document, "HexSide", p.mHexSide, c.mHexSide, self);
        WritePrimitiveValue(child, document, "HexHeight", p.mHexHeight, c.mHexHeight, self);
        break;
    }
    default:
        NOX_ASSERT(false);
        break;
    }
    // No children means that every value equals the archetype's, so the copied primitive already
    // has them. Left in, the empty element would make Load log an invalid element.
    if (!child->FirstChildElement() && !self)
        element->DeleteChild(child);
    return own;
}

// Sets the pointer through which SaveXML finds the archetype's collider in its master.
void CollisionDetComponent::CacheInOwner(GameObject& owner)
{
    owner.mCollisionDetComponent = this;
    mPlainRecord = IsExactly<CollisionDetComponent>();
    CollisionPrimitive::NoteHeldShapesChanged();
}

// Goes straight to the primitive, without UpdatePrimitive's once-per-object reporting.
void CollisionDetComponent::OnOwnerPlaced()
{
    if (mPrimitive)
        mPrimitive->UpdateTransform();
}
} // namespace nox
