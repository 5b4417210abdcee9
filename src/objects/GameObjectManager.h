// Owner of every game object: archetype masters, the pool of instances, the active objects
// by ID through which every handle resolves, the name registry, the component factories,
// each archetype's component order and the message dispatchers.
//
// System creates it in Init and deletes it in Shutdown; everything reaches it through
// System::Instance()->mObjectManager (NOX_GAMEOBJ_MANAGER). Destruction is deferred:
// destroyed objects wait on a pending list until RecycleDestroyedObjects, once per step
// after the state manager's update, gives their components back and returns them to the
// pool. Object memory comes in chunks of 256 that live until the manager is deleted, so a
// raw pointer taken during a step stays readable until the step ends.
#pragma once

#include "core/Factory.h"
#include "objects/GameObjectHandle.h"

#include "platform/Types.h"

#include <glm/ext/quaternion_float.hpp>
#include <glm/vec3.hpp>

#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace nox
{
class Component;
class FunctionDispatcherBase;
class GameObject;

class GameObjectManager
{
public:
    static constexpr u32 kChunkSize = 256;

    // Allocates the first chunk of pooled objects.
    GameObjectManager();
    ~GameObjectManager();

    GameObjectManager(const GameObjectManager&) = delete;
    GameObjectManager& operator=(const GameObjectManager&) = delete;

    // The master of an archetype file, loaded on first request. A file that can't be read
    // or parsed is logged and gives a master with only its name, hash and attachment
    // component, registered so the file is not tried again. `keep` false makes it a
    // master of the current state, unloaded by ChangeState.
    GameObject* LoadObject(const std::string& name, bool keep);
    // A new live instance of the archetype (loaded now when needed), not yet initialised.
    GameObject* MakeInstance(const std::string& name);
    // A new instance, placed and initialised: the spawning operation of the game.
    GameObjectHandle MakeInstanceAt(const std::string& name, const glm::vec3& position, const glm::quat& orientation);
    // For the rewind: a new instance with exactly that ID, neither placed nor initialised.
    // Null when no master has the hash or an object with that ID is live.
    GameObject* MakeInstanceWithID(u32 archetypeHash, u32 id);
    // The live object with that ID, or the null handle.
    GameObjectHandle FindObject(u32 id) const;
    // Takes the object out of the live objects, calls its components' OnDestroy and marks
    // it destroyed; its memory and components stay until RecycleDestroyedObjects.
    void DestroyObject(GameObjectHandle handle);
    void DestroyObject(GameObject* object);
    // The same without OnDestroy.
    void DiscardObject(GameObjectHandle handle);
    // Once per step: destroyed objects give their components back and return to the pool.
    void RecycleDestroyedObjects();
    // During a state change: releases pending components and unloads the state's masters.
    void ChangeState();
    void UnloadMaster(const std::string& name);

    // A new component from the factory of its type; null (logged) when there is none.
    Component* MakeComponent(u32 type);
    void DeleteComponent(Component* component);
    // The archetype's component types in the order they were first added (created empty).
    std::vector<u32>& GetComponentOrder(u32 archetypeHash);
    // The master registered under the archetype hash, or null.
    GameObject* FindMaster(u32 archetypeHash) const;

    void RegisterName(const std::string& name, GameObject* object);
    void UnregisterName(const std::string& name, GameObject* object);
    void UnregisterName(u32 nameHash, GameObject* object);
    // The earliest registered object of that name, or the null handle.
    GameObjectHandle FindObjectByName(const std::string& name) const;
    GameObjectHandle FindObjectByNameHash(u32 nameHash) const;
    // The registered names, names of equal hash once, in the registry's order.
    std::vector<std::string> GetObjectNames();

    u32 GenerateObjectID();
    GameObject* AllocateObject();
    // Grows the pool to `newSize` objects with one new chunk.
    void AllocateChunk(u32 newSize);

    u32 mLastObjectID;
    std::map<u32, GameObject*> mMasterObjects;
    std::vector<GameObject*> mStateMasterObjects;
    std::deque<GameObject*> mAllObjects;
    std::vector<GameObject*> mObjectMemoryChunks;
    std::deque<GameObject*> mFreeObjects;
    // Looked up by ID only, never walked.
    std::unordered_map<u32, GameObject*> mActiveObjects;
    std::vector<GameObject*> mDestroyedObjects;
    // Ordered by hash; entries of one hash keep their order of registration.
    std::multimap<u32, GameObject*> mNamedObjects;
    FactoryList<Component> mComponentFactories;
    std::vector<FunctionDispatcherBase*> mFunctionDispatchers;
    std::unordered_map<u32, std::vector<u32>> mComponentOrders;

private:
    void RemoveFromLive(GameObjectHandle handle, bool notify);
    // Destroyed objects give back their components (they stay on the pending list).
    void ReleasePendingComponents();
    GameObject* AddInstance(GameObject* object, GameObject* master);
};
} // namespace nox

#define NOX_GAMEOBJ_MANAGER (::nox::System::Instance()->mObjectManager)
