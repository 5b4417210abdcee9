// Menu buttons that act behind a fade: a click makes a "FadeOut.xml" object over the
// screen (at z 2, in the top state's UI group) and switches UI input off, so no button
// reacts any more; once the fade object's alpha is exactly 255 the button acts:
// ButtonChangeGameplayState changes to a level, ButtonChangeMainMenuState to a main menu
// ("Level" names the level file), ButtonQuitGame ends the main loop.
//
// While its fade object lives a button ignores further clicks. UI input stays off until a
// gameplay, menu or splash-screen state ends (their UnInit), and a fade object whose alpha
// never reaches 255 never completes the change.
#pragma once

#include "game/ui/MenuButton.h"
#include "objects/GameObjectHandle.h"

class FadeOutButton : public MenuButton
{
public:
    // The archetype and place of the fade object.
    static constexpr const char* kFadeArchetype = "FadeOut.xml";
    static constexpr float kFadeDepth = 2.0f;

    explicit FadeOutButton(int type) : MenuButton(type) {}

    // Arms on the trigger; a click while no fade is under way starts one.
    void OnHover(const glm::vec3& hitPoint) override;
    // Acts in the step the fade object's alpha is 255.
    void Update() override;

    // What the click leads to, once the screen has faded.
    virtual void Act() = 0;

    // The fade object of the last click.
    nox::GameObjectHandle mFade;
};

class ButtonChangeGameplayState : public FadeOutButton
{
public:
    ButtonChangeGameplayState();
    void Act() override;
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document) override;
    void CopyFrom(const nox::BaseButton* source) override;

    // The level file the new gameplay state plays.
    std::string mLevel;
};

class ButtonChangeMainMenuState : public FadeOutButton
{
public:
    ButtonChangeMainMenuState();
    void Act() override;
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document) override;
    void CopyFrom(const nox::BaseButton* source) override;

    // The menu's level file.
    std::string mLevel;
};

class ButtonQuitGame : public FadeOutButton
{
public:
    ButtonQuitGame();
    void Act() override;
};
