/*
 * Creates, finds, destroys and reuses game objects. A name is hashed to find its master, which is
 * read from XML if needed, and MakeInstance copies that master into an object from the free list,
 * which then joins the active map and the collections. Destroying moves an object from the active
 * map to the pending list; RecycleDestroyedObjects later strips its components and puts it at the
 * back of the free list. ChangeState strips pending objects early and unloads the masters loaded
 * for the state. A component factory must be registered before MakeComponent is asked for its
 * type.
 */
#include "objects/GameObjectManager.h"

#include "core/Assert.h"
#include "core/EngineEnums.h"
#include "core/HashString.h"
#include "core/Logger.h"
#include "core/PathManager.h"
#include "core/System.h"
#include "core/XMLHelpers.h"
#include "nox/Config.h"
#include "objects/Component.h"
#include "objects/GameObject.h"
#include "objects/GameObjectCollection.h"
#include "objects/MessageHandlingComponent.h"

#include "platform/Files.h"

#include <algorithm>
#include <tinyxml2.h>

namespace nox
{
GameObjectManager::GameObjectManager() : mLastObjectID(0)
{
    // With 256 entries reserved, that many objects can wait for recycling before the pending list
    // has to reallocate.
    mDestroyedObjects.reserve(kChunkSize);
    AllocateChunk(kChunkSize);
}

GameObjectManager::~GameObjectManager()
{
    // Pending objects give up their components first, while the masters, the factories and the
    // other objects still exist.
    ReleasePendingComponents();

    NOX_LOG(1) << "GameObjectManager::~GameObjectManager | Deleting master objects" << std::endl;
    for (auto& entry : mMasterObjects)
        delete entry.second;
    mMasterObjects.clear();
    mStateMasterObjects.clear();

    mComponentOrders.clear();

    NOX_LOG(1) << "GameObjectManager::~GameObjectManager | Deleting ObjectMemoryChunks" << std::endl;
    // Objects still live now go down together, in memory order: none may reach another
    // through a handle (a parent letting go of its children) once its neighbours are gone.
    for (GameObject* object : mAllObjects)
        object->mID = 0;
    // Their components go first, while every chunk is still there: a component letting go of
    // another object (an attachment its children) reads that object's id through a handle,
    // and the object may stand in a chunk freed before its own.
    for (GameObject* object : mAllObjects)
        object->RemoveAllComponents();
    mActiveObjects.clear();
    for (GameObject* chunk : mObjectMemoryChunks)
        delete[] chunk;
    mObjectMemoryChunks.clear();
    NOX_LOG(1) << "GameObjectManager::~GameObjectManager | Done Deleting ObjectMemoryChunks" << std::endl;
    mAllObjects.clear();
    mFreeObjects.clear();
    mActiveObjects.clear();
    mDestroyedObjects.clear();
    mNamedObjects.clear();

    NOX_LOG(1) << "GameObjectManager::~GameObjectManager | Deleting Component Factories" << std::endl;
    // DeleteComponent needs the factory of a component's type, so the factories outlive the
    // masters and the pooled objects.
    DeleteFactories(mComponentFactories);

    NOX_LOG(1) << "GameObjectManager::~GameObjectManager | Deleting Function Dispatchers" << std::endl;
    for (FunctionDispatcherBase* dispatcher : mFunctionDispatchers)
        delete dispatcher;
    mFunctionDispatchers.clear();
}

u32 GameObjectManager::GenerateObjectID()
{
    // The first ID is 1. After 4294967295 the unsigned counter wraps to 0, the value the
    // destructor gives to objects that no handle should reach, so counting resumes at 1.
    ++mLastObjectID;
    if (mLastObjectID == 0)
    {
        NOX_LOG(1) << "ObjectManager::GenerateObjectID() | WARNING! WRAPAROUND FOR OBJECT ID OCCURRED!" << std::endl;
        mLastObjectID = 1;
    }
    return mLastObjectID;
}

// newSize is the wanted total, not the number to add: with 256 objects, a request for 512
// allocates 256 more. A total already reached changes nothing, which also keeps the unsigned
// subtraction from wrapping.
void GameObjectManager::AllocateChunk(u32 newSize)
{
    const u32 current = static_cast<u32>(mAllObjects.size());
    if (newSize <= current)
        return;
    const u32 count = newSize - current;
    GameObject* chunk = new GameObject[count];
    // A chunk is never moved or resized, so pointers into it survive later growth. The array's
    // start is kept because delete[] needs it.
    mObjectMemoryChunks.push_back(chunk);
    for (u32 i = 0; i < count; ++i)
    {
        mAllObjects.push_back(&chunk[i]);
        mFreeObjects.push_back(&chunk[i]);
    }
}

// Takes the front of the free list while recycled objects join at the back, so a destroyed
// object's memory is reused as late as the pool allows. The object has no new ID yet; the caller
// must assign one before AddInstance.
GameObject* GameObjectManager::AllocateObject()
{
    if (mFreeObjects.empty())
        AllocateChunk(static_cast<u32>(mAllObjects.size()) + kChunkSize);
    GameObject* object = mFreeObjects.front();
    mFreeObjects.pop_front();
    return object;
}

// keep counts on the first load only: a master already registered is returned as it is, so a later
// false does not put it on the state's list and a later true does not take it off.
GameObject* GameObjectManager::LoadObject(const std::string& name, bool keep)
{
    const u32 hash = HashString(name);
    auto found = mMasterObjects.find(hash);
    if (found != mMasterObjects.end())
        return found->second;

    GameObject* master = new GameObject();
    // Name and hash are set before reading, so the file's components are listed in this
    // archetype's component order; a master whose file fails keeps them too, so instances
    // of it can still be recorded, re-created by ID and saved.
    master->mArchetypeHash = hash;
    master->mArchetypeName = name;
    // Registered before the read, so a request for the same name made during Load finds this
    // master instead of parsing the file again.
    mMasterObjects.emplace(hash, master);
    if (!keep)
        mStateMasterObjects.push_back(master);

    tinyxml2::XMLDocument document;
    if (!ReadXMLDocument(PathManager::Instance()->GetPath(NOX_PATH_OBJECTS, name), document))
    {
        NOX_LOG(2) << "GameObjectManager::LoadObject | Failed to load " << name << std::endl;
        master->AddComponent(NOX_CT_ATTACHMENT);
        return master;
    }
    master->Load(document.FirstChildElement());
    return master;
}

GameObject* GameObjectManager::FindMaster(u32 archetypeHash) const
{
    auto found = mMasterObjects.find(archetypeHash);
    return found == mMasterObjects.end() ? nullptr : found->second;
}

// The object must already carry its ID, since the active map is keyed by it. The copy comes first,
// so the object has its master's contents before handles can find it and the collections receive
// it.
GameObject* GameObjectManager::AddInstance(GameObject* object, GameObject* master)
{
    object->CopyFrom(*master);
    mActiveObjects[object->mID] = object;
    GameObjectCollectionManager::Instance()->AddObject(object);
    return object;
}

GameObject* GameObjectManager::MakeInstance(const std::string& name)
{
    GameObject* master = FindMaster(HashString(name));
    if (!master)
    {
        NOX_LOG(1) << "GameObjectManager::MakeInstance | Making instance of non-existing type: " << name
                   << ", loading that type now..." << std::endl;
        // Passing false lists the new master for the current state, so the next ChangeState
        // unloads it. LoadObject returns a master even when the file fails, hence no null check.
        master = LoadObject(name, false);
    }
    GameObject* object = AllocateObject();
    object->mID = GenerateObjectID();
    return AddInstance(object, master);
}

GameObjectHandle GameObjectManager::MakeInstanceAt(const std::string& name, const glm::vec3& position,
                                                   const glm::quat& orientation)
{
    GameObject* object = MakeInstance(name);
    object->SetTransform(position, orientation);
    return GameObjectHandle(object->mID, object);
}

// A missing master is not loaded on demand here, because finding the file takes its name and only
// the hash is given. Both refusals come before AllocateObject, so a failed call takes nothing from
// the pool.
GameObject* GameObjectManager::MakeInstanceWithID(u32 archetypeHash, u32 id)
{
    GameObject* master = FindMaster(archetypeHash);
    if (!master)
    {
        NOX_ASSERT(0);
        return nullptr;
    }
    // Two live objects under one ID would leave one of them unreachable by handles and
    // out of the active map while still updated by its collections.
    NOX_ASSERT(!NOX_GAMEOBJ_MANAGER->FindObject(id));
    if (FindObject(id))
    {
        NOX_LOG(2) << "GameObjectManager::MakeInstanceWithID | An object with ID " << id
                   << " is already live; no second one is made" << std::endl;
        return nullptr;
    }
    GameObject* object = AllocateObject();
    object->mID = id;
    return AddInstance(object, master);
}

// An object stops being found as soon as it is destroyed or discarded, though its memory remains,
// because RemoveFromLive erases its entry at once.
GameObjectHandle GameObjectManager::FindObject(u32 id) const
{
    auto found = mActiveObjects.find(id);
    if (found == mActiveObjects.end())
        return GameObjectHandle();
    return GameObjectHandle(id, found->second);
}

// The common path of destroying and discarding. The object leaves the active map before OnDestroy
// runs, so a lookup of its ID from there finds nothing. It is already on the pending list by then,
// and objects destroyed from within OnDestroy are appended behind it.
void GameObjectManager::RemoveFromLive(GameObjectHandle handle, bool notify)
{
    if (!handle.IsValid())
    {
        NOX_ASSERT(0);
        return;
    }
    GameObject* object = handle.mObject;
    auto ite = mActiveObjects.find(object->mID);
    NOX_ASSERT(ite != mActiveObjects.end());
    if (ite != mActiveObjects.end())
        mActiveObjects.erase(ite);
    mDestroyedObjects.push_back(object);
    if (notify)
        object->OnDestroy();
    object->MarkDestroyed();
}

void GameObjectManager::DestroyObject(GameObjectHandle handle)
{
    RemoveFromLive(handle, true);
}

void GameObjectManager::DestroyObject(GameObject* object)
{
    // A null pointer becomes the null handle and so ends in the same failed assertion and early
    // return as an invalid one.
    RemoveFromLive(object ? GameObjectHandle(object->mID, object) : GameObjectHandle(), true);
}

void GameObjectManager::DiscardObject(GameObjectHandle handle)
{
    RemoveFromLive(handle, false);
}

void GameObjectManager::RecycleDestroyedObjects()
{
    // By index: giving components back may run code that destroys further objects.
    for (size_t i = 0; i < mDestroyedObjects.size(); ++i)
    {
        // The pointer is copied because an append during the release may move the vector's
        // storage. The size is read again on each turn: with two entries, if the second destroys a
        // third object, the loop runs three times.
        GameObject* object = mDestroyedObjects[i];
        // A cleared flag means ReleasePendingComponents has already stripped this object, and only
        // its return to the pool remains.
        if (object->mDestroyPending)
        {
            object->RemoveAllComponents();
            object->mDestroyPending = 0;
        }
        mFreeObjects.push_back(object);
    }
    mDestroyedObjects.clear();

#if NOX_EDITOR
    NOX_LOG(3) << "Obj Pages: " << mObjectMemoryChunks.size() << std::endl;
    NOX_LOG(3) << "Avl Objs: " << mFreeObjects.size() << std::endl;
    NOX_LOG(3) << "Act Objs: " << mActiveObjects.size() << std::endl;
#endif
}

void GameObjectManager::ReleasePendingComponents()
{
    // By index: a released component may discard further objects (a parent's attachments
    // let go of their children), which join the list and are released in the same pass.
    for (size_t i = 0; i < mDestroyedObjects.size(); ++i)
    {
        GameObject* object = mDestroyedObjects[i];
        if (object->mDestroyPending)
        {
            object->RemoveAllComponents();
            // Keeps the later recycling from releasing the same object's components twice.
            object->mDestroyPending = 0;
        }
    }
}

void GameObjectManager::ChangeState()
{
    ReleasePendingComponents();

    NOX_LOG(1) << "GameObjectManager::ChangeState | Freeing Resources created for this state" << std::endl;
    std::vector<GameObject*> stateMasters;
    // UnloadMaster erases from mStateMasterObjects, which would invalidate a loop over that
    // vector, so the loop walks a local list and the member is left empty.
    stateMasters.swap(mStateMasterObjects);
    for (GameObject* master : stateMasters)
        UnloadMaster(master->mArchetypeName);
}

void GameObjectManager::UnloadMaster(const std::string& name)
{
    // ChangeState passes the master's own mArchetypeName, so name may refer into the object
    // deleted below. The hash is taken first and name is not read again.
    const u32 hash = HashString(name);
    auto found = mMasterObjects.find(hash);
    if (found != mMasterObjects.end())
    {
        GameObject* master = found->second;
        mMasterObjects.erase(found);
        // A master unloaded on its own must not stay listed for the next state change.
        mStateMasterObjects.erase(std::remove(mStateMasterObjects.begin(), mStateMasterObjects.end(), master),
                                  mStateMasterObjects.end());
        delete master;
    }
    // Done outside the branch, so an order created through GetComponentOrder goes even when no
    // master is registered.
    mComponentOrders.erase(hash);
}

// An entry holding a null factory counts as missing. DeleteComponent later picks the factory by
// the component's GetType, which must therefore match the type requested here.
Component* GameObjectManager::MakeComponent(u32 type)
{
    auto found = mComponentFactories.find(static_cast<int>(type));
    if (found == mComponentFactories.end() || !found->second)
    {
        NOX_LOG(2) << "GameObjectManager::MakeComponent | Unable to find component factory for component type: " << type
                   << std::endl;
        Logger::Instance()->GetStream() << "Did you forget to register the component?" << std::endl;
        return nullptr;
    }
    return found->second->Create();
}

void GameObjectManager::DeleteComponent(Component* component)
{
    if (!component)
        return;
    auto found = mComponentFactories.find(component->GetType());
    if (found == mComponentFactories.end() || !found->second)
    {
        NOX_ASSERT(0);
        return;
    }
    found->second->Destroy(component);
}

// The reference survives the adding of other archetypes, since unordered_map does not move its
// elements on a rehash. It ends when UnloadMaster erases this entry.
std::vector<u32>& GameObjectManager::GetComponentOrder(u32 archetypeHash)
{
    return mComponentOrders[archetypeHash];
}

void GameObjectManager::RegisterName(const std::string& name, GameObject* object)
{
    // A multimap inserts after the entries of an equal key.
    mNamedObjects.emplace(HashString(name), object);
}

void GameObjectManager::UnregisterName(const std::string& name, GameObject* object)
{
    UnregisterName(HashString(name), object);
}

// Several objects may share a name, so the pointer picks the entry. One call removes one entry,
// the earliest if the object was registered twice, and stops there because erase invalidates the
// iterator. An unknown pair changes nothing.
void GameObjectManager::UnregisterName(u32 nameHash, GameObject* object)
{
    auto range = mNamedObjects.equal_range(nameHash);
    for (auto it = range.first; it != range.second; ++it)
    {
        if (it->second == object)
        {
            mNamedObjects.erase(it);
            return;
        }
    }
}

GameObjectHandle GameObjectManager::FindObjectByName(const std::string& name) const
{
    return FindObjectByNameHash(HashString(name));
}

GameObjectHandle GameObjectManager::FindObjectByNameHash(u32 nameHash) const
{
    // The first entry of the key is the earliest registered.
    auto found = mNamedObjects.lower_bound(nameHash);
    // lower_bound stops at the first key not less than nameHash: with keys 10 and 30, a search for
    // 20 lands on 30, hence the comparison.
    if (found == mNamedObjects.end() || found->first != nameHash || !found->second)
        return GameObjectHandle();
    return GameObjectHandle(found->second->mID, found->second);
}

// Also tidies the registry by erasing entries whose object is null, which is why it is not const.
// Entries of one hash are adjacent, so comparing with the previous name drops repeats: Door, Door,
// Lamp gives Door, Lamp. The text comes from the object because the registry holds only hashes.
std::vector<std::string> GameObjectManager::GetObjectNames()
{
    std::vector<std::string> names;
    std::string last;
    for (auto it = mNamedObjects.begin(); it != mNamedObjects.end();)
    {
        if (!it->second)
        {
            it = mNamedObjects.erase(it);
            continue;
        }
        if (it->second->mName != last)
        {
            last = it->second->mName;
            names.push_back(last);
        }
        ++it;
    }
    return names;
}
} // namespace nox
