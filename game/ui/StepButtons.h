// Menu buttons that step a value on each press: ButtonChangeVolume adds VolumeChange to
// the master volume (kept within 0 to 1), ButtonChangeSensitivity adds SensitivityChange
// to the mouse sensitivity (kept within 0.01 to 0.2 by its option). TriggerSound plays
// when the value really changed; at a limit a press changes nothing and plays nothing.
#pragma once

#include "game/ui/MenuButton.h"

class StepButton : public MenuButton
{
public:
    explicit StepButton(int type) : MenuButton(type), mChange(0.0f) {}

    void OnHover(const glm::vec3& hitPoint) override;
    void SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document) override;
    void CopyFrom(const nox::BaseButton* source) override;

    // The stepped value as its owner reports it, and the request to change it.
    virtual float GetValue() const = 0;
    virtual void SetValue(float value) = 0;
    // The XML tag of the step.
    virtual const char* ChangeTag() const = 0;

    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;

    // VolumeChange or SensitivityChange.
    float mChange;
    std::string mTriggerSound;
};

class ButtonChangeVolume : public StepButton
{
public:
    ButtonChangeVolume();
    float GetValue() const override;
    void SetValue(float value) override;
    const char* ChangeTag() const override { return "VolumeChange"; }
};

class ButtonChangeSensitivity : public StepButton
{
public:
    ButtonChangeSensitivity();
    float GetValue() const override;
    void SetValue(float value) override;
    const char* ChangeTag() const override { return "SensitivityChange"; }
};
