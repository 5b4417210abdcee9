// The colour behaviours: they ease their object's graphics colour from its colour at Init
// to MidColor at half of Time and on to EndColor at Time, and back along the same path.
//
// Each half eases out (fast first, slow at its end). ColorButtonOnHover runs forwards
// while hovered and back otherwise (NOX_BUTTON_COLOR_ON_HOVER); ColorButtonOnUpdate runs
// forwards from its first step on, hovered or not, and stays at EndColor
// (NOX_BUTTON_COLOR_ON_UPDATE); ColorButtonOnGrab also runs forwards while the object is
// held by its binding, even after the cursor left it, and back only once it is released
// and the cursor is elsewhere (NOX_BUTTON_COLOR_ON_GRAB). An object without a graphics
// component fails an assertion and gets one.
//
// XML: "Time" (seconds, default 1), "MidColor" and "EndColor" (r g b a on the 0 to 255
// scale, default 0 0 0 0).
#pragma once

#include "ui/BaseButton.h"

#include <glm/vec4.hpp>

namespace nox
{
class ColorButton : public BaseButton
{
public:
    explicit ColorButton(int type);

    void OnEnter(const glm::vec3& hitPoint) override;
    void OnLeave(const glm::vec3& hitPoint) override;
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document) override;
    void CopyFrom(const BaseButton* source) override;
    void Init() override;
    // The colour at Init.
    void Rest() override;

    // One step of the animation forwards or back, written to the owner's colour.
    void Animate(bool forward);

    float mElapsed;
    glm::vec4 mStartColor;
    float mTime;
    glm::vec4 mMidColor;
    glm::vec4 mEndColor;
};

class ColorButtonOnHover : public ColorButton
{
public:
    ColorButtonOnHover();
    void OnHover(const glm::vec3& hitPoint) override;
    void OnIdle() override;
    void Update() override;
};

class ColorButtonOnUpdate : public ColorButton
{
public:
    ColorButtonOnUpdate();
    void OnHover(const glm::vec3& hitPoint) override;
    void OnIdle() override;
    void Update() override;
};

class ColorButtonOnGrab : public ColorButton
{
public:
    ColorButtonOnGrab();
    void OnHover(const glm::vec3& hitPoint) override;
    void OnIdle() override;
    void Update() override;

    bool mGrabbed;
};
} // namespace nox
