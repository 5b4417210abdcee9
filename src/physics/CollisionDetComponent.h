// The collider of an object (component type NOX_CT_COLLISION): one collision primitive that
// follows the object, two friction coefficients and the flags that decide whether the
// object takes part in contact generation, whether contact resolution may move it and
// whether it is only a sensor.
//
// The physics step clears and sets the touched flag and refreshes the primitive every step;
// the pair tests read the primitive; the contact resolver reads the frictions and flags.
// The component owns its primitive: it comes from the PhysicsManager's primitive factories
// and goes back to them when the component is destroyed or changes its shape.
#pragma once

#include "core/EngineEnums.h"
#include "objects/Component.h"

#include "platform/Types.h"

#include <string>

namespace nox
{
class CollisionPrimitive;

// Flag bits of a collider.
enum CollisionFlags : u8
{
    NOX_COLL_ENABLED = 0x01,              // takes part in contact generation and queries
    NOX_COLL_TOUCHED = 0x02,              // in a contact of the last step
    NOX_COLL_RESOLVE = 0x04,              // resolution may move the object
    NOX_COLL_ETHEREAL = 0x08,             // contacts are reported, never resolved
    NOX_COLL_FAKE_ANGULAR_VELOCITY = 0x10 // the object rolls its look with its speed
};

class CollisionDetComponent : public Component
{
public:
    static constexpr int kComponentType = NOX_CT_COLLISION;

    // Enabled with Resolve, no friction, no primitive.
    CollisionDetComponent();
    // Gives the primitive back to its factory.
    ~CollisionDetComponent() override;

    void SaveState(MemoryPool* pool, const Component* master, bool delta) override;
    void LoadState(MemoryPool* pool, const Component* master) override;
    // The record's fields in order, walked by SaveState and LoadState alike.
    template <class Record> void RecordFields(Record& record, const CollisionDetComponent* m);
    // The record written at `at` and read from there with no ring around it, for the
    // rewind's walk over a step: the bytes of SaveState and LoadState. Each returns where
    // the record ends.
    u8* SaveStateAt(u8* at, const CollisionDetComponent* master, bool delta);
    const u8* LoadStateAt(const u8* at, const CollisionDetComponent* master);
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void CopyFrom(const Component* source) override;
    void CacheInOwner(GameObject& owner) override;
    // Moves the primitive with its owner.
    void OnOwnerPlaced() override;
    // Places the primitive on the owner.
    void Init() override;
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, GameObject* master) override;

    // A new primitive of that type from the PhysicsManager, bound to the owner (assertion
    // "obj" without an owner: the primitive stays unbound). Any primitive held before is
    // given back first. Returns the new primitive (null when none could be made).
    CollisionPrimitive* MakePrimitive(int type);
    // Gives the current primitive back and makes one of another type.
    CollisionPrimitive* SetPrimitiveType(int type);
    // Brings the primitive up to date with the owner; nothing without a primitive. An
    // owner handle that does not name its object is reported once per object.
    void UpdatePrimitive();

    CollisionPrimitive* GetPrimitive() const { return mPrimitive; }
    float GetStaticFriction() const { return mStaticFriction; }
    float GetDynamicFriction() const { return mDynamicFriction; }
    bool IsEnabled() const { return (mFlags & NOX_COLL_ENABLED) != 0; }
    bool IsTouched() const { return (mFlags & NOX_COLL_TOUCHED) != 0; }
    bool IsResolve() const { return (mFlags & NOX_COLL_RESOLVE) != 0; }
    bool IsEthereal() const { return (mFlags & NOX_COLL_ETHEREAL) != 0; }
    bool HasFakeAngularVelocity() const { return (mFlags & NOX_COLL_FAKE_ANGULAR_VELOCITY) != 0; }
    void SetFlag(u8 flag, bool on) { mFlags = static_cast<u8>(on ? (mFlags | flag) : (mFlags & ~flag)); }

    float mStaticFriction;
    float mDynamicFriction;
    u8 mFlags;
    CollisionPrimitive* mPrimitive;

private:
    void ReleasePrimitive();
    void ReadPrimitive(const tinyxml2::XMLElement* element);
};
} // namespace nox
