// The manager template behind every resource type, and the folder listing of the editor.
//
// A manager owns its resources and keys them by the HashString of their name, so a name is
// hashed once per request and never compared as text (two names with one hash are one
// resource). A miss loads the resource through the type's CreateResource, which always
// returns one: a missing or broken file is reported by the loader and gives a fallback.
//
// Lifetime: a resource loaded without keep belongs to the current game state and is freed
// by the next ChangeState, which the state manager calls on every state change; a resource
// loaded with keep, or later requested with keep, lives until it is unloaded explicitly or
// its manager is destroyed. Main thread only.
#pragma once

#include "core/HashString.h"
#include "core/Logger.h"

#include "platform/Types.h"

#include <algorithm>

#include <string>
#include <unordered_map>
#include <vector>

namespace nox
{
template <class T> class ResourceManager
{
public:
    explicit ResourceManager(const std::string& managerName) : mManagerName(managerName) {}
    // Destroys every resource. Only the template's DestroyResource runs here; a manager
    // with its own DestroyResource calls UnloadAll in its own destructor first.
    virtual ~ResourceManager() { UnloadAll(); }

    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Finds or loads `name`. A resource found keeps its standing; with `keep`, a per-state
    // resource becomes kept. Never null while CreateResource never returns null.
    virtual T* LoadResource(const std::string& name, bool keep)
    {
        const u32 hash = HashString(name);
        auto it = mResources.find(hash);
        if (it == mResources.end())
        {
            T* resource = CreateResource(name, keep);
            return resource ? EnterResource(name, resource, keep) : nullptr;
        }
        if (keep && RemoveFromState(it->second))
            OnKept(it->second);
        return it->second;
    }

    // Destroys one resource now, kept or not. False (logged at level 2) when it is not loaded.
    virtual bool UnloadResource(const std::string& name)
    {
        auto it = mResources.find(HashString(name));
        if (it == mResources.end())
        {
            NOX_LOG(2) << mManagerName << "::"
                       << "Cant find resource: " << name << std::endl;
            return false;
        }
        T* resource = it->second;
        RemoveFromState(resource);
        mResources.erase(it);
        DestroyResource(resource);
        return true;
    }

    // Creates and loads a new resource named `name`; never null.
    virtual T* CreateResource(const std::string& name, bool keep) = 0;

    // Told when a resource of the current state becomes kept, because it was requested
    // again with keep. A resource that holds others of its state keeps them here too.
    virtual void OnKept(T*) {}

    virtual void DestroyResource(T*& resource)
    {
        delete resource;
        resource = nullptr;
    }

    // The usual way to get a resource: a miss is logged and loaded as a per-state resource.
    T* GetResource(const std::string& name)
    {
        auto it = mResources.find(HashString(name));
        if (it != mResources.end())
            return it->second;
        NOX_LOG(1) << mManagerName << "::"
                   << "GetResource| Getting non-existing type: " << name << ", loading that type now..." << std::endl;
        return LoadResource(name, false);
    }

    // True when a resource is loaded under the hash of `name`; loads nothing.
    bool HasResource(const std::string& name) const { return mResources.count(HashString(name)) > 0; }

    // The resource loaded under the name hash `hash`, or null; loads nothing. Rewind
    // records name resources by hash, which stays meaningful when a resource is reloaded.
    T* FindResource(u32 hash) const
    {
        auto it = mResources.find(hash);
        return it == mResources.end() ? nullptr : it->second;
    }

    // Frees every resource loaded without keep since the last state change, in load order.
    void ChangeState()
    {
        NOX_LOG(1) << mManagerName << "::"
                   << "ChangeState | Freeing Resources created for this state" << std::endl;
        std::size_t next = 0;
        while (next < mStateResources.size())
        {
            // A successful unload takes the entry out of the list, so the same index
            // now holds the next one.
            if (!UnloadResource(mStateResources[next]->mResourceName))
                ++next;
        }
        mStateResources.clear();
    }

    // Destroys every resource, in the order of their name hashes.
    void UnloadAll()
    {
        std::vector<u32> keys;
        keys.reserve(mResources.size());
        for (const auto& entry : mResources)
            keys.push_back(entry.first);
        std::sort(keys.begin(), keys.end());
        for (u32 key : keys)
        {
            T* resource = mResources[key];
            DestroyResource(resource);
        }
        mResources.clear();
        mStateResources.clear();
    }

    // The per-state resources in load order (the level writer lists them as dependencies).
    const std::vector<T*>& GetStateResources() const { return mStateResources; }
    u32 GetResourceCount() const { return static_cast<u32>(mResources.size()); }
    const std::string& GetManagerName() const { return mManagerName; }

protected:
    // Enters a resource made by the manager itself under `name`, which must not be loaded
    // yet: kept, or one of the current state's. Returns it.
    T* EnterResource(const std::string& name, T* resource, bool keep)
    {
        // The key must stay the hash of the stored name, or the resource could never be
        // found again by name to be freed.
        resource->mResourceName = name;
        mResources.emplace(HashString(name), resource);
        if (!keep)
            mStateResources.push_back(resource);
        return resource;
    }

    // Enters a resource that belongs to no state (built-ins), named `name`. False, and the
    // resource is destroyed, when the name is taken.
    bool AddKeptResource(const std::string& name, T* resource)
    {
        resource->mResourceName = name;
        if (!mResources.emplace(HashString(name), resource).second)
        {
            DestroyResource(resource);
            return false;
        }
        return true;
    }

private:
    // True when the resource was one of the current state's.
    bool RemoveFromState(T* resource)
    {
        auto it = std::find(mStateResources.begin(), mStateResources.end(), resource);
        if (it == mStateResources.end())
            return false;
        mStateResources.erase(it);
        return true;
    }

    std::unordered_map<u32, T*> mResources;
    std::vector<T*> mStateResources;
    std::string mManagerName;
};

// The sorted names (byte-wise) of the entries of `folder` matching `pattern` ("*" and "?"
// wildcards; every entry when null), files and folders alike, without "." and "..".
// `folder` ends with its separator; backslashes are fine. Empty when the folder is missing.
void ListFiles(const std::string& folder, std::vector<std::string>& names, const char* pattern = nullptr);
} // namespace nox
