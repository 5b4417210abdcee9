// The whole engine for the fuzz targets that read files through the level loader: System::Init
// on the scripted platform once, then one game state per input, loaded and initialised by a
// state manager of its own and deleted with it, so every input starts from the same engine.
#pragma once

#include "FuzzSupport.h"

#include "core/System.h"
#include "objects/GameObjectCollection.h"
#include "states/GameState.h"
#include "states/GameStateManager.h"

#include <fstream>
#include <initializer_list>
#include <string>

namespace fuzz
{
class FuzzState : public nox::GameState
{
public:
    explicit FuzzState(const std::string& level) : nox::GameState(level, kGameplay) {}
    void OnLevelComplete(const std::string&) override {}
};

// Starts the engine in a scratch folder holding the project's archetypes and the files of
// the other asset folders named.
inline void StartEngine(std::initializer_list<const char*> assetFolders = {})
{
    StartScratch(true);
    for (const char* folder : assetFolders)
        LinkProjectAssets(folder);
    std::ofstream("assets/levels/Empty.xml") << "<Level/>";
    nox::GameObjectCollectionManager::Instance()->PushStack();
    nox::System::Instance()->Init(new FuzzState("Empty.xml"));
}

inline void WriteFile(const std::string& path, const void* data, std::size_t size)
{
    std::ofstream(path, std::ios::binary).write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Replaces the engine's state manager by one whose first state is the level file `name`
// (in the levels folder), loaded and initialised; the old one is deleted with its states.
// Null when the file could not be loaded: the manager then removed the state unstarted.
inline FuzzState* StartLevel(const std::string& name)
{
    nox::System* system = nox::System::Instance();
    delete system->mStateManager;
    // A failed level of the input before ended the run; every input starts a running one.
    system->mRunning = true;
    system->mExitCode = 0;
    // A state's collections join the top stack in its constructor.
    nox::GameObjectCollectionManager::Instance()->PushStack();
    system->mStateManager = new nox::GameStateManager(new FuzzState(name));
    system->mStateManager->Update();
    return static_cast<FuzzState*>(system->mStateManager->GetCurrentState());
}
} // namespace fuzz
