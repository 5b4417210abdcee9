// The button behaviours of the level editor's key-frame timeline: the animation range
// steps, the animation slider and its scroll bar, the time-line slider and its scroll bar.
//
// Registered in both builds so that timeline objects the editor made load in the shipping
// build, where they do nothing. Not built yet: each stands under its final name and type
// id, reads no setting, reacts to nothing and writes nothing.
#pragma once

#include "game/ui/GameButtonTypes.h"
#include "ui/BaseButton.h"

// What the five behaviours share until they are built: every operation does nothing.
class TimelineButton : public nox::BaseButton
{
public:
    explicit TimelineButton(int type) : nox::BaseButton(type) {}

    void OnHover(const glm::vec3& hitPoint) override;
    void OnEnter(const glm::vec3& hitPoint) override;
    void OnLeave(const glm::vec3& hitPoint) override;
    void OnIdle() override;
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document) override;
    void CopyFrom(const nox::BaseButton* source) override;
    void Init() override;
    void Update() override;
};

class ButtonChangeEditorAnimationRange : public TimelineButton
{
public:
    ButtonChangeEditorAnimationRange() : TimelineButton(NOX_GAME_BUTTON_CHANGE_EDITOR_ANIMATION_RANGE) {}
};

class ButtonSliderAnimation : public TimelineButton
{
public:
    ButtonSliderAnimation() : TimelineButton(NOX_GAME_BUTTON_EDITOR_ANIMATION_SLIDER) {}
};

class ButtonScrollBarAnimation : public TimelineButton
{
public:
    ButtonScrollBarAnimation() : TimelineButton(NOX_GAME_BUTTON_EDITOR_SCROLL_BAR) {}
};

class ButtonSliderTimeLine : public TimelineButton
{
public:
    ButtonSliderTimeLine() : TimelineButton(NOX_GAME_BUTTON_EDITOR_ANIMATION_TIME_LINE_SLIDER) {}
};

class ButtonScrollBarTimeLine : public TimelineButton
{
public:
    ButtonScrollBarTimeLine() : TimelineButton(NOX_GAME_BUTTON_EDITOR_TIME_LINE_BAR) {}
};
