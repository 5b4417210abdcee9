// Menu buttons that switch an option on and off and show its state with one of two
// materials: "ActiveMaterial" while the option is on, "InActiveMaterial" while it is off
// (set on the owner's graphics component every step, so the button follows changes made
// elsewhere, such as Alt+Enter).
//
// ButtonToggleFullscreen switches fullscreen on the click's release; ButtonToggleSound
// mutes and unmutes on the press. ButtonToggleParticles (id 20) switches and shows the
// post-processing option, and ButtonTogglePostProcessing (id 21) the particles option:
// the two ids are crossed, and stored menus rely on it. Both act on the press, without the
// latch.
#pragma once

#include "game/ui/MenuButton.h"

class ToggleButton : public MenuButton
{
public:
    explicit ToggleButton(int type) : MenuButton(type) {}

    // Shows the option's state.
    void Update() override;
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document) override;
    void CopyFrom(const nox::BaseButton* source) override;

    // Whether the option this button switches is on.
    virtual bool IsOn() const = 0;

    std::string mActiveMaterial;
    std::string mInActiveMaterial;
};

class ButtonToggleFullscreen : public ToggleButton
{
public:
    ButtonToggleFullscreen();
    void OnHover(const glm::vec3& hitPoint) override;
    bool IsOn() const override;
};

class ButtonToggleSound : public ToggleButton
{
public:
    ButtonToggleSound();
    void OnHover(const glm::vec3& hitPoint) override;
    // Sound is on while the master output is not muted.
    bool IsOn() const override;
};

class ButtonToggleParticles : public ToggleButton
{
public:
    ButtonToggleParticles();
    // Switches the post-processing option.
    void OnHover(const glm::vec3& hitPoint) override;
    bool IsOn() const override;
};

class ButtonTogglePostProcessing : public ToggleButton
{
public:
    ButtonTogglePostProcessing();
    // Switches the particles option.
    void OnHover(const glm::vec3& hitPoint) override;
    bool IsOn() const override;
};
