// The game's own managers (time rewind, game sound) and the registry through which code
// anywhere reaches "the" manager of a type for the running game state.
//
// The gameplay state creates and deletes its managers and calls their Load, Init, Update
// and Unload from its own; each manager adds itself to the registry and removes itself
// again. The registry does not own them.
#pragma once

#include "core/Assert.h"
#include "core/Singleton.h"

#include "platform/Types.h"

#include <map>

namespace nox
{
class GameManager
{
public:
    // `managerType`: a GAME_MANAGER_TYPES value.
    explicit GameManager(s32 managerType) : mManagerType(managerType) {}
    virtual ~GameManager() {}
    virtual void Load() {}
    virtual void Init() {}
    virtual void Update() {}
    virtual void Unload() {}

    s32 GetManagerType() const { return mManagerType; }

    s32 mManagerType;
};

class GameManagerManager : public Singleton<GameManagerManager>
{
public:
    ~GameManagerManager() override {}

    // Registers the manager under its type; a second manager of a type is refused (level-2
    // entry) and the first stays.
    void AddManager(GameManager* manager);
    // Removes whichever manager is registered under the given manager's type (level-2
    // entry when none is).
    void RemoveManager(GameManager* manager);

    // The registered manager of T's type (T::kManagerType); null after the assertion "0"
    // when there is none.
    template <class T> T* GetManager() const
    {
        T* manager = FindManager<T>();
        if (!manager)
            NOX_ASSERT(0);
        return manager;
    }

    // The same, or null, without assertion.
    template <class T> T* FindManager() const
    {
        auto found = mManagers.find(static_cast<s32>(T::kManagerType));
        return found == mManagers.end() ? nullptr : dynamic_cast<T*>(found->second);
    }

    std::map<s32, GameManager*> mManagers;
};
} // namespace nox
