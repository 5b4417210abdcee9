// Slides its object while the cursor rests on it (NOX_BUTTON_SLIDE_ON_HOVER).
//
// The object moves from its position at Init by MovingVector, linearly over Time seconds
// of hovering, and back at the same rate when the cursor is elsewhere. XML: "Time"
// (seconds, default 1), "MovingVector" (x y z, default 0 0 0).
#pragma once

#include "ui/BaseButton.h"

namespace nox
{
class SlidingButton : public BaseButton
{
public:
    SlidingButton();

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
    // The position at Init.
    void Rest() override;

    float mTime;
    float mElapsed;
    glm::vec3 mMovingVector;
    glm::vec3 mStartPosition;

private:
    void Animate(bool forward);
};
} // namespace nox
