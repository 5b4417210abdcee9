// One thing in the world: its components (at most one per type id), its transform, its
// identity (ID, optional name, archetype) and two words of type and flag bits.
//
// Behaviour lives in the components; the object caches its world matrix, forwards the
// per-step calls to its components in its archetype's component order, reads its archetype
// file, copies itself from a master and writes and reads its rewind record.
//
// Every object belongs to the GameObjectManager: masters (ID 0, one per archetype file)
// are loaded once, instances are copied from them and given fresh IDs. Objects are never
// deleted directly: they are destroyed into the manager's pending list and reused. Code
// that keeps an object across steps keeps a GameObjectHandle.
//
// The transform fields are public for the physics, gameplay and the editor; whoever
// changes mPosition, mOrientation or mScale clears both matrix-valid flags, and mScale and
// mMaxScale always change together (SetScale).
#pragma once

#include "core/Assert.h"
#include "objects/GameObjectHandle.h"
#include "objects/Message.h"

#include "platform/Types.h"

#include <glm/ext/quaternion_float.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <string>
#include <typeinfo>
#include <vector>

namespace tinyxml2
{
class XMLElement;
} // namespace tinyxml2

namespace nox
{
class Component;
class MemoryPool;
class PhysicsComponent;
class CollisionDetComponent;
class GraphicsComponent;
class AttachmentComponent;

// The rewind record's mask bits, in the order the fields follow the mask.
enum GameObjectRecordBits : u16
{
    NOX_REC_POSITION_X = 0x0001,
    NOX_REC_POSITION_Y = 0x0002,
    NOX_REC_POSITION_Z = 0x0004,
    NOX_REC_ORIENTATION_W = 0x0008,
    NOX_REC_ORIENTATION_X = 0x0010,
    NOX_REC_ORIENTATION_Y = 0x0020,
    NOX_REC_ORIENTATION_Z = 0x0040,
    NOX_REC_SCALE_X = 0x0080,
    NOX_REC_SCALE_Y = 0x0100,
    NOX_REC_SCALE_Z = 0x0200,
    NOX_REC_FLAGS = 0x0400,
    NOX_REC_NAME_HASH = 0x0800,
    NOX_REC_ALL = 0x0FFF
};

class alignas(64) GameObject
{
public:
    // One entry of the component map; entries are kept sorted by type id, which is the
    // order of copying, message delivery and the rewind record.
    struct ComponentEntry
    {
        u32 mType;
        // The component's mPlainRecord, kept here so that the rewind's walk tells whether it
        // may record the object itself without touching every component first.
        bool mPlainRecord;
        Component* mComponent;
    };
    using ComponentMap = std::vector<ComponentEntry>;

    GameObject();
    // Gives every component back to its factory.
    ~GameObject();

    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    u32 GetID() const { return mID; }
    glm::vec3 GetPosition() const { return mPosition; }
    u32 GetFlags() const { return mFlags; }
    u32 GetTypeMask() const { return mTypeMask; }
    const std::string& GetName() const { return mName; }
    // The master's archetype name, or the object's own when it has no master.
    const std::string& GetArchetypeName() const;
    // How a log line names the object: its name, or its archetype file when it has none.
    const std::string& GetLogName() const { return mName.empty() ? GetArchetypeName() : mName; }
    bool HasComponent(u32 type) const { return FindComponentByType(type) != nullptr; }
    const ComponentMap& GetComponents() const { return mComponents; }

    // The component of that type, or null; never adds.
    Component* FindComponentByType(u32 type) const
    {
        for (const ComponentEntry& entry : mComponents)
            if (entry.mType == type)
                return entry.mComponent;
        return nullptr;
    }

    // The component of T's type id (T::kComponentType) as a T, or null; never adds.
    template <class T> T* FindComponent() const
    {
        return dynamic_cast<T*>(FindComponentByType(static_cast<u32>(T::kComponentType)));
    }

    // The component of that type; a missing one is logged, fails the assertion "0" and is
    // added. Null only when no component of that type can be made.
    Component* GetComponent(u32 type);

    // The component of T's type; a missing one is logged (without assertion) and added.
    // When none can be made, or it is not a T, the assertion fails and a detached default
    // T stands in so the caller still gets a reference.
    template <class T> T& GetComponent()
    {
        const u32 type = static_cast<u32>(T::kComponentType);
        Component* component = FindComponentByType(type);
        if (!component)
        {
            LogMissingComponent(type);
            component = AddComponent(type);
        }
        T* converted = dynamic_cast<T*>(component);
        NOX_ASSERT(converted);
        if (!converted)
        {
            static T detached;
            return detached;
        }
        return *converted;
    }

    // The cached components; a missing one fails the assertion "0" and is added (null
    // only when it cannot be made).
    PhysicsComponent* GetPhysicsComponent();
    CollisionDetComponent* GetCollisionDetComponent();
    GraphicsComponent* GetGraphicsComponent();
    AttachmentComponent* GetAttachmentComponent();

    // Returns the component of that type, adding one (and listing the type in the
    // archetype's component order) when there is none; null when none can be made.
    Component* AddComponent(u32 type);
    void RemoveComponent(u32 type);
    void RemoveAllComponents();

    // Delivers `message` to every component, in the order of the component map.
    template <class M> void SendMessage(M& message) { DeliverMessage(&message, TypeKey(typeid(M))); }

    // Per-step forwarding, in the archetype's component order.
    void Init();
    void Update();
    // Also renormalises the orientation when its length drifted from 1.
    void PostUpdate();
    void OnDestroy();
    void OnCollision(GameObjectHandle* other);

    // Places the object (previous transform equal to it) and initialises it.
    void SetTransform(const glm::vec3& position, const glm::quat& orientation);
    void SetScale(const glm::vec3& scale);
    // Orientation from an axis (used as given) and an angle in degrees, not normalised.
    void SetRotation(const glm::vec3& axis, float degrees);
    // Turns the orientation by the rotation after the current one, normalised.
    void Rotate(const glm::vec3& axis, float degrees);
    void Rotate(const glm::quat& rotation);
    glm::vec3 GetUp() const;
    const glm::mat4& GetWorldMatrix();
    const glm::mat4& GetInverseWorldMatrix();

    // Becomes a copy of `source` (a master, or another instance); keeps the ID, the
    // destroy flag and the archetype name.
    void CopyFrom(const GameObject& source);
    // Renames the object and moves its entry in the manager's name registry.
    void SetName(const std::string& name);
    // ID 0 (every handle turns invalid), out of the name registry, destroy pending.
    void MarkDestroyed();

    // Reads an archetype file's root element, then adds the attachment component.
    void Load(const tinyxml2::XMLElement* root);
    void ParseValue(const std::string& name, const std::string& text, const tinyxml2::XMLElement* element);

    // Appends the object's rewind record (ID, archetype hash, masked transform, flags and
    // name hash, then every component's record) against the master registered under the
    // archetype hash; with `delta` off the record is complete.
    void SaveState(MemoryPool* pool, bool delta);
    // The same against `master`, which the caller found registered under the archetype
    // hash (null: none); for the rewind's walk over every object of a step.
    void SaveState(MemoryPool* pool, bool delta, const GameObject* master);
    // Reads a record from its mask on (the caller has read the ID and archetype hash).
    void LoadState(MemoryPool* pool);
    void LoadState(MemoryPool* pool, const GameObject* master);
    // The transform fields of the record in order, walked by SaveState and LoadState alike.
    template <class Record> void RecordFields(Record& record, const GameObject* m);
    // The transform part of the record (mask and fields) written at `at` and read from
    // there with no ring around it, for the rewind's walk over a step: the bytes SaveState
    // writes after the ID and archetype hash (`master` null for a record without delta),
    // and loading also does what LoadState does after them. Each returns where the part
    // ends.
    u8* SaveTransformAt(u8* at, const GameObject* master);
    const u8* LoadTransformAt(const u8* at, const GameObject* master);
    // The master's component that SaveState and LoadState take for the instance's
    // component `index` of `type` (null without a master, or when it has none).
    static const Component* MasterComponentOf(const GameObject* master, std::size_t index, u32 type)
    {
        if (!master)
            return nullptr;
        const ComponentMap& components = master->mComponents;
        // An instance has its archetype's components in the same order, unless it gained
        // or lost one.
        if (index < components.size() && components[index].mType == type)
            return components[index].mComponent;
        for (const ComponentEntry& entry : components)
            if (entry.mType == type)
                return entry.mComponent;
        return nullptr;
    }
    // The same two with vector instructions (where the processor has AVX-512), for the
    // tests that hold them to the same bytes.
    u8* SaveTransformWide(u8* at, const GameObject* master);
    const u8* LoadTransformWide(const u8* at, const GameObject* master);

    // Laid out for the passes that walk thousands of objects every step (physics, scene
    // preparation): the component list, the typed shortcuts, the ID and the archetype fill
    // the first cache line, the pose the second; names and matrices come after.
    ComponentMap mComponents;
    PhysicsComponent* mPhysicsComponent;
    CollisionDetComponent* mCollisionDetComponent;
    GraphicsComponent* mGraphicsComponent;
    AttachmentComponent* mAttachmentComponent;
    u32 mID;
    u32 mArchetypeHash;
    // Second line.
    u8 mDestroyPending;
    u8 mWorldMatrixValid;
    u8 mInvWorldMatrixValid;
    glm::vec3 mPosition;
    glm::quat mOrientation;
    glm::vec3 mScale;
    float mMaxScale;
    glm::vec3 mPrevPosition;
    u32 mTypeMask;
    // The rest.
    glm::quat mPrevOrientation;
    u32 mFlags;
    u32 mNameHash;
    GameObject* mMaster;
    glm::mat4 mWorldMatrix;
    glm::mat4 mInvWorldMatrix;
    std::string mName;
    std::string mArchetypeName;

private:
    void InsertComponent(u32 type, Component* component);
    void CacheComponent(u32 type, Component* component);
    void ClearCachedComponents();
    void RecomputeMaxScale();
    // The pose's floats, and the flags and name hash, lie side by side as the vector
    // instructions take them.
    bool FieldsSideBySide() const;
    void LogMissingComponent(u32 type) const;
    void DeliverMessage(Message* message, const TypeKey& key);
};
} // namespace nox
