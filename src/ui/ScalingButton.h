// Grows its object while the cursor rests on it (NOX_BUTTON_SCALE_ON_HOVER).
//
// TargetScale is a factor of the object's scale at Init, reached linearly after Time
// seconds of hovering; when the cursor is elsewhere the scale runs back at the same rate,
// so a short hover unwinds from where it stopped. The depth of the scale is set to 0 (UI
// objects are flat). XML: "Time" (seconds, default 1), "TargetScale" (x y, default 0 0).
#pragma once

#include "ui/BaseButton.h"

#include <glm/vec2.hpp>

namespace nox
{
class ScalingButton : public BaseButton
{
public:
    ScalingButton();

    void OnHover(const glm::vec3& hitPoint) override;
    void OnEnter(const glm::vec3& hitPoint) override;
    void OnLeave(const glm::vec3& hitPoint) override;
    void OnIdle() override;
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document) override;
    void CopyFrom(const BaseButton* source) override;
    void Init() override;
    void Update() override;
    // The scale at Init, its depth included.
    void Rest() override;

    float mTime;
    float mElapsed;
    glm::vec2 mTargetScale;
    glm::vec2 mStartScale;
    // The depth of the scale at Init, which the animation sets to 0.
    float mStartDepth;

private:
    void Animate(bool forward);
};
} // namespace nox
