// The user-interface service: once per step it finds the UI object under the mouse and
// marks its UI component hovered; it owns the factories of every button behaviour and the
// switch that turns UI input off.
//
// Created by System::Init after the AI manager, deleted by System::Shutdown. The engine
// registers the button types 0 to 4 of NOX_BUTTON_TYPE, the game 5 and its menu buttons.
// Each game state's update calls Update with its UI group after the physics step and
// before the components' PostUpdate, which turns the mark into hover calls.
#pragma once

#include "core/Factory.h"
#include "objects/GameObjectHandle.h"

namespace nox
{
class BaseButton;
class GameObjectGroup;

class UIManager
{
public:
    // Half the depth of UI space that the pick ray spans: pickable UI objects lie within
    // z = -kPickDepth to +kPickDepth.
    static constexpr float kPickDepth = 100.0f;
    // The pick ray's thickness: colliders count as hit this far around the cursor.
    static constexpr float kPickRadius = 2.0f;

    UIManager();
    // Deletes every factory, and with them every behaviour still taken from them.
    ~UIManager();
    UIManager(const UIManager&) = delete;
    UIManager& operator=(const UIManager&) = delete;

    // The pick of one step over `group`: nothing while input is off or the window is not
    // the active application. Otherwise a ray through the cursor along z (from -100 to
    // +100) finds the nearest member whose collider it hits; its UI component is marked
    // hovered with the hit point. A hit object without a UI component fails an assertion
    // and nothing is marked.
    void Update(const GameObjectGroup& group);

    // The result of the last ray cast; cleared once the hit reached its UI component.
    GameObjectHandle mPicked;
    // One factory per button type id; owned.
    FactoryList<BaseButton> mButtonFactories;
    // UI input: while false nothing is picked, so every UI component sees no hover. The
    // fading menu buttons and the level's completion clear it; the menu, gameplay and
    // splash-screen states set it again when they end.
    bool mInputEnabled;
};
} // namespace nox
