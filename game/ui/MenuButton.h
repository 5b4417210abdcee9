// The common ground of the game's menu buttons: empty bodies for the hover slots a button
// does not use, and the click latch.
//
// The click rule: a press that starts while the cursor rests on the object arms the
// latch; a release while it is still there is the click. Leaving the object disarms it,
// so pressing elsewhere and releasing on the object does nothing, and leaving between
// press and release cancels. After a click the latch stays armed until the cursor leaves.
// Without a binding a button is never clicked.
#pragma once

#include "ui/BaseButton.h"

#include <string>

class MenuButton : public nox::BaseButton
{
public:
    explicit MenuButton(int type) : nox::BaseButton(type), mArmed(false) {}

    void OnHover(const glm::vec3& hitPoint) override;
    void OnEnter(const glm::vec3& hitPoint) override;
    // Disarms the latch.
    void OnLeave(const glm::vec3& hitPoint) override;
    void OnIdle() override;
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document) override;
    void CopyFrom(const nox::BaseButton* source) override;
    void Init() override;
    void Update() override;

    // For OnHover: arms on the trigger; true when armed and released in this step.
    bool Clicked();
    // For OnHover of the buttons that act on the press: arms on the trigger and tells it.
    bool Pressed();

    bool mArmed;
};

// Logs (level 2) `logText` followed by the tag: the menu buttons' unrecognised settings.
void LogUnrecognisedTag(const char* logText, const std::string& name);
