// Menu buttons that change the state stack on a click, at once and without a fade:
// ButtonPushSubMenuState pushes an option page ("Level", the page's level file),
// ButtonPopState closes the top page, ButtonRestartState restarts the bottom state. The
// state manager carries the request out at the start of the next step.
#pragma once

#include "game/ui/MenuButton.h"

class ButtonPushSubMenuState : public MenuButton
{
public:
    ButtonPushSubMenuState();
    void OnHover(const glm::vec3& hitPoint) override;
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document) override;
    void CopyFrom(const nox::BaseButton* source) override;

    std::string mLevel;
};

class ButtonPopState : public MenuButton
{
public:
    ButtonPopState();
    void OnHover(const glm::vec3& hitPoint) override;
};

class ButtonRestartState : public MenuButton
{
public:
    ButtonRestartState();
    void OnHover(const glm::vec3& hitPoint) override;
};

// Reads the "Level" setting of the level buttons into `level`; other tags are logged
// with `logText`.
void ParseLevelSetting(const std::string& name, const std::string& text, std::string& level, const char* logText);
