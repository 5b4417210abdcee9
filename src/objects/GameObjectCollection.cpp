/*
 * Keeps sets of object handles ordered by ID and routes new instances into the collections of the
 * game state on top. A collection registers with the manager while it is constructed, so a state's
 * stack must be pushed before its collections are built, and their destructors must empty it
 * before it is popped. Between the two, the manager's AddObject offers instances to the top stack,
 * and a collection that admits one stores a handle. Stored handles can go stale, so walks and
 * removals call IsValid first, which also refreshes the cached pointer that operator-> asserts on.
 */
#include "objects/GameObjectCollection.h"

#include "core/Assert.h"
#include "core/EngineEnums.h"
#include "core/Logger.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"

#include <algorithm>

namespace nox
{
u64 GameObjectGroup::NextVersion()
{
    // One counter serves all groups, so equal versions never come from two different groups. The
    // first value given is 1, which leaves 0 free to mean "nothing built yet".
    static u64 versions = 0;
    return ++versions;
}

GameObjectGroup& GameObjectGroup::operator=(const GameObjectGroup& other)
{
    // Self-assignment changes no entry, so the version stays and whatever was built from the group
    // remains usable.
    if (this != &other)
    {
        mHandles = other.mHandles;
        Changed();
    }
    return *this;
}

GameObjectHandle& GameObjectGroup::Add(const GameObjectHandle& handle)
{
    GameObject* object = handle.operator->();
    // The key is the ID the object bears now; only a handle without a cached object falls back to
    // its own ID.
    const u32 key = object ? object->GetID() : handle.mID;
    GameObjectHandle& entry = mHandles[key];
    entry = handle;
    Changed();
    return entry;
}

void GameObjectGroup::Add(const GameObjectGroup& other)
{
    // IsValid has to run before Add, because it refreshes the cached pointer that Add
    // dereferences.
    for (const auto& entry : other.mHandles)
        if (entry.second.IsValid())
            Add(entry.second);
}

bool GameObjectGroup::Remove(const GameObjectHandle& handle)
{
    // An entry whose object was destroyed can't be taken out this way; it stays until a walk,
    // Purge or PurgeEntry drops it.
    if (!handle.IsValid())
        return false;
    if (mHandles.erase(handle->GetID()) == 0)
        return false;
    Changed();
    return true;
}

void GameObjectGroup::Remove(const GameObjectGroup& other)
{
    // Copied first: `other` may be this group.
    std::vector<GameObjectHandle> handles;
    handles.reserve(other.mHandles.size());
    for (const auto& entry : other.mHandles)
        handles.push_back(entry.second);
    for (const GameObjectHandle& handle : handles)
        if (handle.IsValid())
            Remove(handle);
}

void GameObjectGroup::Purge()
{
    for (auto it = mHandles.begin(); it != mHandles.end();)
    {
        if (it->second.IsValid())
        {
            ++it;
            continue;
        }
        // erase returns the following entry, so the loop must not advance again here.
        it = mHandles.erase(it);
        Changed();
    }
}

bool GameObjectGroup::PurgeEntry(u32 id)
{
    auto found = mHandles.find(id);
    if (found == mHandles.end() || found->second.IsValid())
        return false;
    mHandles.erase(found);
    Changed();
    return true;
}

// After each visit the walk goes on from the next key, not from an iterator, so a visited
// object may remove any entry (itself included) or add members.
template <typename Call> void GameObjectGroup::Walk(Call call)
{
    for (auto it = mHandles.begin(); it != mHandles.end();)
    {
        if (!it->second.IsValid())
        {
            it = mHandles.erase(it);
            Changed();
            continue;
        }
        // Read before the call, since the visited object may erase its own entry and leave the
        // iterator dangling. With members 3, 5 and 9, if object 5 removes itself and adds 7,
        // upper_bound(5) yields 7 next; an added 4 would wait for the next walk.
        const u32 key = it->first;
        call(*it->second.operator->());
        it = mHandles.upper_bound(key);
    }
}

void GameObjectGroup::UpdateAll()
{
    Walk([](GameObject& object) { object.Update(); });
}

void GameObjectGroup::PostUpdateAll()
{
    Walk([](GameObject& object) { object.PostUpdate(); });
}

GameObjectHandle GameObjectGroup::Find(u32 id) const
{
    auto found = mHandles.find(id);
    // The handle is returned untested, so a caller must still check IsValid.
    return found == mHandles.end() ? GameObjectHandle() : found->second;
}

void GameObjectGroup::Clear()
{
    mHandles.clear();
    Changed();
}

void GameObjectGroup::DiscardObjects()
{
    GameObjectManager* manager = System::Instance()->mObjectManager;
    // This loop holds an iterator across the call, unlike Walk, so DiscardObject must not erase
    // entries from this group.
    if (manager)
        for (auto& entry : mHandles)
            if (entry.second.IsValid())
                manager->DiscardObject(entry.second);
    Clear();
}

GameObjectCollection::GameObjectCollection() : GameObjectCollection(NOX_GOT_ANY, std::vector<s32>())
{
}

GameObjectCollection::GameObjectCollection(u32 typeMask, const std::vector<s32>& componentTypes)
    : mObjectTypeMask(typeMask), mComponentTypes(componentTypes), mRegistered(0)
{
    // Objects that already exist are not looked up here; the collection sees only those offered
    // after this point.
    GameObjectCollectionManager::Instance()->AddCollection(this);
    mRegistered = 1;
}

GameObjectCollection::GameObjectCollection(u32 typeMask, s32 componentType)
    : GameObjectCollection(typeMask, std::vector<s32>(1, componentType))
{
}

GameObjectCollection::~GameObjectCollection()
{
    // At shutdown the manager may be gone already; it is not re-created for this.
    if (mRegistered && GameObjectCollectionManager::Exists())
        GameObjectCollectionManager::Instance()->RemoveCollection(this);
}

void GameObjectCollection::AddObject(GameObject* obj)
{
    NOX_ASSERT(obj && obj->GetID());
    if (!obj)
        return;
    // One shared bit is enough: mask 0x6 admits type bits 0x4 because the result is 0x4. An object
    // with no type bits can enter only through its components, which are examined only when the
    // mask misses.
    bool admitted = (obj->GetTypeMask() & mObjectTypeMask) != 0;
    for (size_t i = 0; !admitted && i < mComponentTypes.size(); ++i)
        admitted = obj->HasComponent(static_cast<u32>(mComponentTypes[i]));
    if (admitted)
        Add(GameObjectHandle(obj->GetID(), obj));
}

GameObjectCollectionManager::~GameObjectCollectionManager()
{
    while (!mCollectionStack.empty())
    {
        NOX_ASSERT(mCollectionStack.back()->empty());
        delete mCollectionStack.back();
        mCollectionStack.pop_back();
    }
}

void GameObjectCollectionManager::PushStack()
{
    CollectionStack* stack = new CollectionStack();
    stack->reserve(16);
    mCollectionStack.push_back(stack);
}

void GameObjectCollectionManager::PopStack()
{
    if (mCollectionStack.empty())
        return;
    NOX_ASSERT(mCollectionStack.back()->empty());
    delete mCollectionStack.back();
    mCollectionStack.pop_back();
}

void GameObjectCollectionManager::RemovePreviousStack()
{
    // With fewer than two stacks there is none below the top. From stacks A, B, C this removes B,
    // and C stays the current one.
    if (mCollectionStack.size() < 2)
        return;
    const auto at = mCollectionStack.end() - 2;
    // The pointer is taken out first because erasing the slot invalidates the iterator.
    CollectionStack* collection = *at;
    NOX_ASSERT(collection->empty());
    mCollectionStack.erase(at);
    delete collection;
}

void GameObjectCollectionManager::RemoveCollection(GameObjectCollection* collection)
{
    if (mCollectionStack.empty())
        return;
    // The top stack first, then the ones below: while a change of state is pending the
    // old states' collections sit just below the top, and a state built for a change that
    // was superseded in the same step has its collections on top.
    for (auto stack = mCollectionStack.rbegin(); stack != mCollectionStack.rend(); ++stack)
    {
        CollectionStack& collections = **stack;
        for (auto it = collections.rbegin(); it != collections.rend(); ++it)
        {
            if (*it != collection)
                continue;
            *it = collections.back();
            // Filling the gap from the back avoids shifting but changes the offering order:
            // removing a from a, b, c leaves c, b. The iterators may be invalid now, hence the
            // immediate return.
            collections.pop_back();
            return;
        }
    }

    // The names first: an unknown one is reported by its own entry.
    std::string types;
    if (StringToEnum* names = System::Instance()->mStringToEnum)
    {
        for (s32 type : collection->mComponentTypes)
        {
            // Type 13 is still looked up among the NOX names, 14 is the first taken from the GAME
            // names.
            if (type > 13)
                types += names->GetString("GAME_COMPONENT_TYPES", type) + " ";
            else
                types += names->GetString("NOX_COMPONENT_TYPES", type);
        }
    }
    NOX_LOG(2) << "Failed to remove game obj collection that is associated with:  " << types << std::endl;
}

void GameObjectCollectionManager::AddObject(GameObject* obj)
{
    NOX_ASSERT(obj && obj->GetID());
    if (mCollectionStack.empty() || !obj)
        return;
    CollectionStack& collections = *mCollectionStack.back();
    // By index: a collection's admission never changes the stack, but stay safe anyway.
    for (size_t i = 0; i < collections.size(); ++i)
        collections[i]->AddObject(obj);
}

void GameObjectCollectionManager::AddCollection(GameObjectCollection* collection)
{
    // back() needs at least one stack, so one is pushed even after the failed assertion.
    if (mCollectionStack.empty())
    {
        NOX_ASSERT(false);
        PushStack();
    }
    mCollectionStack.back()->push_back(collection);
}
} // namespace nox
