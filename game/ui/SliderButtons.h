// Sliders and bars for the master volume and the mouse sensitivity.
//
// A slider's owner object is the knob: it moves along x between MinPosX and MaxPosX, which
// stand for ValMin and ValMax (x = value * slope + intercept). A press on the knob grabs
// it: the cursor is hidden and held at the grab point, and the knob follows the
// horizontal mouse motion times Sensitivity (sub-pixel motion is collected until it makes
// a whole unit) until the binding is released anywhere. While not grabbed the knob stands
// where the value puts it, so it follows changes made by other buttons. A bar is the
// track: a press on it jumps the value of the slider object named SliderName to the
// pressed point.
//
// A slider whose range is empty (ValMin equal to ValMax, MinPosX equal to MaxPosX, or a
// bound that is not a number) says so once at Init and stays inert, and so does a bar on
// it: no value that is not a finite number is ever set.
//
// XML (sliders): "MinPosX", "MaxPosX", "ValMin" (0), "ValMax" (1), "Sensitivity" (1); the
// sensitivity slider's range is the option's 0.01 to 0.2 and its XML cannot change it.
// XML (bars): "SliderName".
#pragma once

#include "game/ui/MenuButton.h"
#include "objects/GameObjectHandle.h"

class SliderButton : public MenuButton
{
public:
    explicit SliderButton(int type);
    // Gives the cursor back when the knob goes while it is held.
    ~SliderButton() override;

    // Computes slope and intercept, or finds the range empty.
    void Init() override;
    // The knob where the menu's file put it; the value puts it elsewhere at the next step.
    void Rest() override;
    // Grabs on the press.
    void OnHover(const glm::vec3& hitPoint) override;
    // Releases, places the knob or drags it.
    void Update() override;
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document) override;
    void CopyFrom(const nox::BaseButton* source) override;

    // The value as its owner reports it, and the request to change it.
    virtual float GetValue() const = 0;
    virtual void SetValue(float value) = 0;
    // Whether the XML may set ValMin and ValMax.
    virtual bool HasOwnRange() const { return true; }

    // Sets the value that the knob position `x` stands for. Nothing for an inert slider or
    // a value that is not a finite number.
    void SetValueAtX(float x);
    bool IsInert() const { return mInert; }

    bool mGrabbed;
    // Drag motion not yet turned into knob movement, in knob units.
    float mAccumulated;
    float mMinPosX;
    float mMaxPosX;
    float mValMin;
    float mValMax;
    float mSlope;
    float mIntercept;
    float mSensitivity;

private:
    void Release();
    bool mInert;
    // The knob's x at Init.
    float mRestX;
};

class ButtonSliderVolume : public SliderButton
{
public:
    ButtonSliderVolume();
    float GetValue() const override;
    void SetValue(float value) override;
};

class ButtonSlideSensitivity : public SliderButton
{
public:
    ButtonSlideSensitivity();
    float GetValue() const override;
    void SetValue(float value) override;
    bool HasOwnRange() const override { return false; }
};

class BarButton : public MenuButton
{
public:
    // `sliderType`: the slider behaviour the bar drives.
    BarButton(int type, int sliderType) : MenuButton(type), mSliderType(sliderType) {}

    // Jumps the slider's value to the pressed point.
    void OnHover(const glm::vec3& hitPoint) override;
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document) override;
    void CopyFrom(const nox::BaseButton* source) override;

    // The slider object, found by SliderName on the first press.
    nox::GameObjectHandle mSlider;
    std::string mSliderName;

private:
    int mSliderType;
};

class ButtonBarSensitivity : public BarButton
{
public:
    ButtonBarSensitivity();
};

class ButtonBarVolume : public BarButton
{
public:
    ButtonBarVolume();
};
