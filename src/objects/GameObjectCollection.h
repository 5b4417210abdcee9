// Groups of objects, collections that fill themselves, and the stacks of collections of
// the game states.
//
// A GameObjectGroup is a set of handles keyed by object ID; handles of destroyed objects
// drop out when a walk or a purge reaches them. Walks go in ascending ID order and stay
// sound when the visited objects destroy objects or change the group.
//
// A GameObjectCollection is a group that the object manager offers every new instance of
// the current game state; it takes the object when the object's type bits meet its mask
// or the object owns one of its component types. Membership is decided once, when the
// object is made.
//
// The GameObjectCollectionManager keeps one collection stack per game state on the state
// stack (the current state's last); collections enter the top stack when constructed and
// leave their stack when destroyed. It owns the stacks, not the collections.
#pragma once

#include "core/Singleton.h"
#include "objects/GameObjectHandle.h"

#include "platform/Types.h"

#include <cstddef>
#include <map>
#include <vector>

namespace nox
{
class GameObject;

class GameObjectGroup
{
public:
    GameObjectGroup() : mVersion(NextVersion()) {}
    virtual ~GameObjectGroup() {}

    // A copy has a version of its own.
    GameObjectGroup(const GameObjectGroup& other) : mHandles(other.mHandles), mVersion(NextVersion()) {}
    GameObjectGroup& operator=(const GameObjectGroup& other);

    // Stores the handle under its object's current ID (dereferenced with the handle's
    // assertion), replacing an entry of the same ID; returns the stored entry.
    GameObjectHandle& Add(const GameObjectHandle& handle);
    // Adds every valid handle of the other group.
    void Add(const GameObjectGroup& other);
    // False, changing nothing, for an invalid handle; otherwise removes the object's entry
    // and tells whether there was one.
    bool Remove(const GameObjectHandle& handle);
    void Remove(const GameObjectGroup& other);
    // Removes every entry whose handle is no longer valid.
    void Purge();
    // Removes the entry stored under the ID when its handle is no longer valid; tells
    // whether it did.
    bool PurgeEntry(u32 id);
    // GameObject::Update (resp. PostUpdate) on every valid member; invalid entries are
    // removed when reached.
    void UpdateAll();
    void PostUpdateAll();
    // The member's handle, or the null handle.
    GameObjectHandle Find(u32 id) const;
    void Clear();
    // Discards every valid member (no OnDestroy), then clears the group.
    void DiscardObjects();

    std::size_t Size() const { return mHandles.size(); }
    // Changes, to a value no group had before, whenever the methods add, replace or remove
    // an entry: what was built from the entries (the physics step's member list, the ray
    // casts' tree) stays valid while it is unchanged. The handles' cached pointers are
    // not entries and do not count.
    u64 GetVersion() const { return mVersion; }

    // Ordered by ID: walks never take their order from memory layout. Change it through
    // the methods only, which keep the version.
    std::map<u32, GameObjectHandle> mHandles;

private:
    template <typename Call> void Walk(Call call);
    static u64 NextVersion();
    void Changed() { mVersion = NextVersion(); }

    u64 mVersion;
};

class GameObjectCollection : public GameObjectGroup
{
public:
    // Every object (mask NOX_GOT_ANY), no component types.
    GameObjectCollection();
    GameObjectCollection(u32 typeMask, const std::vector<s32>& componentTypes);
    GameObjectCollection(u32 typeMask, s32 componentType);
    // Leaves its collection stack.
    ~GameObjectCollection() override;

    // A collection is entered in exactly one stack; copies would not be.
    GameObjectCollection(const GameObjectCollection&) = delete;
    GameObjectCollection& operator=(const GameObjectCollection&) = delete;

    // Admits the object when its type bits meet the mask or it owns one of the component
    // types. A null object or one with ID 0 fails the assertion; a null one is ignored.
    void AddObject(GameObject* obj);

    u32 mObjectTypeMask;
    std::vector<s32> mComponentTypes;
    u8 mRegistered;
};

class GameObjectCollectionManager : public Singleton<GameObjectCollectionManager>
{
public:
    using CollectionStack = std::vector<GameObjectCollection*>;

    GameObjectCollectionManager() = default;
    // Deletes the remaining stacks; each should be empty by then (assertion).
    ~GameObjectCollectionManager() override;

    // A new empty collection stack on top (before a state is constructed).
    void PushStack();
    // Deletes the top stack, which should be empty (assertion); nothing without stacks.
    void PopStack();
    // Deletes the stack just below the top (after a change of state deleted its states).
    void RemovePreviousStack();
    // Takes the collection out of the stack holding it, searching from the top stack
    // down; the last entry of that stack fills its place. Not found: a level-2 entry.
    void RemoveCollection(GameObjectCollection* collection);
    // Offers a new instance to every collection of the top stack, in order.
    void AddObject(GameObject* obj);
    // Enters a new collection in the top stack (pushing one, after the assertion, when
    // there is none).
    void AddCollection(GameObjectCollection* collection);

    std::vector<CollectionStack*> mCollectionStack;
};
} // namespace nox
