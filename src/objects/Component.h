// The base of every component: the one contract through which objects, the physics step,
// the level loader, the editor and the rewind talk to a unit of behaviour.
//
// Components are made by type id through the object manager's factories, belong to one
// object (their owner) and are given back to their factory when the object is recycled or
// the component removed. A master's components are loaded from its archetype file and
// never initialised or updated; an instance's are copied from the master's.
//
// Rewind records follow one protocol for every class with state (see ComponentState.h):
// a change mask as narrow as the class's field count allows, then the fields that differ
// from the archetype master's component (every field when delta is off). The master handed
// to SaveState and LoadState is null when the archetype has no component of this type;
// the record is then complete and loading takes every field from it.
#pragma once

#include <string>
#include <typeinfo>

namespace tinyxml2
{
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

namespace nox
{
class GameObject;
class GameObjectHandle;
class MemoryPool;
class Message;
struct TypeKey;

class Component
{
public:
    explicit Component(int type) : mOwner(nullptr), mType(type), mPlainRecord(false) {}
    virtual ~Component() {}

    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Appends the component's record (nothing in the base: a class without state records
    // only the type id its object writes).
    virtual void SaveState(MemoryPool* pool, const Component* master, bool delta);
    // Reads back what SaveState wrote; unrecorded fields come from `master` when given.
    virtual void LoadState(MemoryPool* pool, const Component* master);
    // One setting of the component's XML element.
    virtual void ParseXMLElement(const std::string& name, const std::string& text,
                                 const tinyxml2::XMLElement* element) = 0;
    // After the last setting of a Load.
    virtual void OnLoaded();
    // Takes over the settings and state of `source`, a component of the same class.
    virtual void CopyFrom(const Component* source) = 0;
    virtual void Init();
    // Once per step before the physics.
    virtual void Update();
    // Once per step after the physics.
    virtual void PostUpdate();
    // The object is destroyed (not when it is discarded).
    virtual void OnDestroy();
    // A contact of the physics step; `other` is null when the other object is gone.
    virtual void OnCollision(GameObjectHandle* other);
    // A message delivered to the owner; ignored unless the class registered a handler.
    virtual void HandleMessage(Message* message, const TypeKey& key);
    // Writes the settings that differ from `master`'s component of this type as children
    // of `element`; true when the element must stay even if it has no child.
    virtual bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, GameObject* master) = 0;
    // The attachment manager has just placed the owner outside the physics step: bring
    // what is derived from its transform (a collider's shape) up to date.
    virtual void OnOwnerPlaced();
    // Enters this component into its owner's typed shortcut (mPhysicsComponent and the
    // like) when its class has one; the base class has none. Only the class itself can
    // name its type, so the object model asks it instead of converting.
    virtual void CacheInOwner(GameObject& owner);

    // Reads the settings starting at `first` and its following siblings, then OnLoaded.
    void Load(const tinyxml2::XMLElement* first);

    // Appends a "Component" element named by the type's enumerator and fills it through
    // SaveXML; an element left empty is removed again unless SaveXML asked to keep it.
    void SaveComponentXML(tinyxml2::XMLElement* parent, tinyxml2::XMLDocument* document, GameObject* master);

    GameObject* GetOwner() const { return mOwner; }
    int GetType() const { return mType; }

    GameObject* mOwner;
    int mType;
    // The rewind's step walk may write and read this component's record itself, calling
    // its class directly: set by CacheInOwner of the classes the walk knows, and only when
    // the component is exactly of that class. A subclass (which may record more, or
    // otherwise) keeps it false and is recorded through its own SaveState and LoadState.
    bool mPlainRecord;

protected:
    // For CacheInOwner: whether this component is exactly of class T, not of a subclass.
    template <class T> bool IsExactly() const { return typeid(*this) == typeid(T); }
};
} // namespace nox
