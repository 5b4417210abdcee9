// The state of the title menu (kind 1), normally on "MenuMain.xml": its level file holds a
// 3D scene and the menu's UI objects, whose buttons change to a level, push option pages
// as sub-menus or quit; among them the button object named "Continue".
//
// On top of the base state it draws the skyboxes its file lists ("Skyboxes", read as the
// levels' are, each entry starting from SkyboxDescription::MenuStart), plays the menu music
// ("BGM_MainMenu.xml") from Init to UnInit, fades in, and offers "Continue" only when the
// progress names a level to continue with: the button then starts that level, otherwise
// it is discarded. After 60 seconds without input it returns to the splash screen, never
// while a page lies over it (a page keeps running its update, but only the top state draws
// the user interface and picks under the mouse).
//
// Debug keys: F shows the renderer's statistics, Shift+O reloads the menu, and in the
// editor-enabled build 0 rewrites the level file's dependencies.
#pragma once

#include "game/states/SkyboxDescription.h"
#include "states/GameState.h"

#include "platform/Audio.h"

#include <glm/vec3.hpp>

#include <string>
#include <vector>

class GamePostPro;
class TimeRewindManager;

class MainMenuState : public nox::GameState
{
public:
    // Idle seconds before the splash screen comes back.
    static constexpr float kIdleLimit = 60.0f;
    // The title menu's file.
    static constexpr const char* kTitleMenuLevel = "MenuMain.xml";

    // The game's answer to a state whose level could not be loaded (the state manager's
    // load-failure handler): a change to the title menu, unless the title menu is what
    // failed, which leaves nothing to go back to.
    static void ReplaceFailedLevel(const std::string& level, int kind);

    explicit MainMenuState(const std::string& levelName);
    ~MainMenuState() override;

    void Load() override;
    void Init() override;
    // The level clock, the objects, the physics, the pick (top state only), the
    // post-update, the skyboxes, the idle timer and the debug keys.
    void Update() override;
    void UnInit() override;
    void Unload() override;
    void Draw() override;
    // "Skyboxes" is read; other elements are ignored.
    void ParseLevelElement(const std::string& name, const std::string& text,
                           const tinyxml2::XMLElement* element) override;
    // A menu level has no exit.
    void OnLevelComplete(const std::string& targetLevel) override;

    // The level the progress continues with: set into the "Continue" button's level
    // behaviour, or the button discarded when there is none.
    void SetUpContinue();

    plat::ChannelHandle mMusicChannel;
    bool mShowStats;
    GamePostPro* mPostPro;
    float mIdleTimer;
    glm::vec3 mPreviousMousePosition;
    glm::vec3 mMousePosition;
    TimeRewindManager* mRewind;
    std::vector<SkyboxDescription> mSkyboxDescriptions;
};
