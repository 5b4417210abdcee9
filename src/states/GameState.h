// Base of every game state: one level file and the phases the state manager drives (load,
// init, one update per step, uninit, unload, and a draw per frame).
//
// A state keeps its objects in collections that fill themselves as objects are made while
// the state's collection stack is the top one: so the state must be constructed right
// after its stack is pushed (the state manager and the program entry see to it). Its level
// loader reads the level file, preloads what it lists and makes its initial objects into
// mLevelObjects.
#pragma once

#include "objects/GameObjectCollection.h"
#include "world/LevelLoader.h"

#include <string>

namespace tinyxml2
{
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

namespace nox
{
class GameState : public LevelElementHandler
{
public:
    enum Kind
    {
        kGameplay = 0,
        kMainMenu = 1,
        kSubMenu = 2,
        kSplashScreen = 3
    };

    GameState(const std::string& levelName, int stateKind);
    // Deletes the loader (and its level document), then the collections, which leave their
    // collection stack.
    virtual ~GameState();

    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;

    // Reads the level file and preloads what it lists. A level file that cannot be read
    // (missing, malformed, outside the levels folder) loads nothing and marks the load
    // failed: the state manager then never starts the state, unless the state starts empty.
    virtual void Load();
    // True after a Load whose level file could not be read.
    bool LoadFailed() const { return mLoadFailed; }
    // Whether the state is started all the same, empty, after such a Load. By default it is
    // not: the state manager removes it and its load-failure handler says what comes instead.
    virtual bool StartsEmptyWhenLoadFails() const { return false; }
    // Makes the level's initial objects and resets the level clock.
    virtual void Init();
    // One fixed step of the world: the level clock, StepObjects, then the tiles.
    virtual void Update();
    // The objects' part of a step: every object's Update, the physics step, the UI pick,
    // every object's PostUpdate, then the attachments.
    void StepObjects();
    // Empties the collections and discards the state's objects.
    virtual void UnInit();
    // Releases the sounds the level file listed.
    virtual void Unload();
    // Adds the colour buffer to the active camera's clear, then draws the scene.
    virtual void Draw();
    virtual void DrawScene();
    // The renderer's passes over the state's collections: shadow map, scene (`fullScene`:
    // on a cleared G-buffer with skyboxes, else over the window's image), debug drawing,
    // then the user interface.
    void DrawWorld(bool fullScene);
    // A level-file element that the loader leaves to the state; `text` is empty when the
    // element has none.
    void ParseLevelElement(const std::string& name, const std::string& text,
                           const tinyxml2::XMLElement* element) override;
    virtual void OnLevelComplete(const std::string& targetLevel) = 0;
    virtual bool IsLeavingLevel();
    // The state's own elements when its level is written back.
    void SaveLevelElements(tinyxml2::XMLDocument& document, tinyxml2::XMLElement& root) override;

    // Moves every object owning a UI component from the drawables to the UI objects, so it
    // is drawn only by the UI pass.
    void SortUIObjects();
    // A UI object made after Init: into the UI objects, out of the drawables.
    void AddUIObject(const GameObjectHandle& handle);

    // The "Particles" option: while off, the states hand the renderer no emitters, so no
    // particle is evaluated. Process-wide; on at start.
    static void SetParticlesShown(bool shown);
    static bool GetParticlesShown();

    const std::string& GetLevelName() const { return mLevelName; }
    int GetStateKind() const { return mStateKind; }
    LevelLoader* GetLevelLoader() const { return mLevelLoader; }

    std::string mLevelName;
    LevelLoader* mLevelLoader;
    // Declared in construction order: the collections join the top stack in this order and
    // leave it in the reverse one.
    GameObjectGroup mLevelObjects;
    GameObjectCollection mStateObjects;
    GameObjectCollection mDrawables;
    GameObjectCollection mEmitters;
    GameObjectCollection mPhysicsObjects;
    GameObjectCollection mLights;
    GameObjectGroup mUIObjects;
    GameObjectCollection mTexts;
    int mStateKind;
    // Set by Load when the level file could not be read; a state that reads its level in
    // a Load of its own sets it as well.
    bool mLoadFailed;
};
} // namespace nox
