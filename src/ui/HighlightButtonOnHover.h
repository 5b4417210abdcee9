// Raises its object's opacity to full while the cursor rests on it and lowers it back to
// the opacity it had at Init otherwise, linearly over Time seconds
// (NOX_BUTTON_HIGHLIGHT_ON_HOVER; the game registers its factory). Only the alpha byte of
// the graphics colour changes; an object without a graphics component fails an assertion
// and gets one. XML: "Time" (seconds, default 1).
#pragma once

#include "ui/BaseButton.h"

namespace nox
{
class HighlightButtonOnHover : public BaseButton
{
public:
    HighlightButtonOnHover();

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
    // The alpha at Init.
    void Rest() override;

    float mElapsed;
    // The alpha at Init, 0 to 1.
    float mBaseOpacity;
    // The same as its byte.
    u8 mBaseAlpha;
    float mTime;

private:
    void Animate(bool forward);
};
} // namespace nox
