// Base of every game state: one level file and the phases the state manager drives (load,
// init, one update per step, uninit, unload, and a draw per frame).
#pragma once

#include <string>

namespace tinyxml2
{
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

namespace nox
{
class GameState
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
    virtual ~GameState();

    virtual void Load();
    // Resets the level clock.
    virtual void Init();
    // One fixed step: the level clock advances by the step.
    virtual void Update();
    virtual void UnInit();
    virtual void Unload();
    // Adds the colour buffer to the active camera's clear, then draws the scene.
    virtual void Draw();
    virtual void DrawScene();
    // A level-file element that the loader leaves to the state; `text` is empty when the
    // element has none.
    virtual void ParseLevelElement(const std::string& name, const std::string& text,
                                   const tinyxml2::XMLElement* element);
    virtual void OnLevelComplete(const std::string& targetLevel) = 0;
    virtual bool IsLeavingLevel();
    virtual void SaveLevelElements(tinyxml2::XMLDocument& document, tinyxml2::XMLElement& root);

    const std::string& GetLevelName() const { return mLevelName; }
    int GetStateKind() const { return mStateKind; }

protected:
    std::string mLevelName;
    int mStateKind;
};
} // namespace nox
