// The button behaviours of the level editor's key-frame timeline strip:
//
// - ButtonSliderTimeLine: the current-time slider; a press grabs it and it follows the
//   mouse along the time bar, scrolling the visible part while the mouse is beyond an end
//   of the bar; released, it stands at the current time (hidden outside the visible part).
// - ButtonScrollBarTimeLine: the time bar; a press sets the current time there.
// - ButtonSliderAnimation: the scroll bar's slider; a press grabs it and it moves the
//   visible part of the time line; released, it stands where the visible part begins.
// - ButtonScrollBarAnimation: the scroll bar; a press moves the visible part there.
// - ButtonChangeEditorAnimationRange: the scroll bar's arrows; a press moves the visible
//   part by half the ratio of the whole length to the visible length, back or, with
//   "Increase" set, forward.
//
// Each finds the timeline of the top game state's level editor in its Init
// (TimelineEditor.h). Registered in both builds so that timeline objects the editor made
// load in the shipping build: there they find no timeline and touch none; the sliders
// still note a grab (set on the press, cleared on the release or a copy) and the arrows
// still read and write "Increase".
//
// XML: the arrows read "Increase" ("0" or "1") and always write it; the sliders and the
// arrows log any other setting at level 2; the bars read and write nothing.
#pragma once

#include "game/ui/GameButtonTypes.h"
#include "ui/BaseButton.h"

class TimelineEditor;

// What the five share: empty reactions, and the timeline found at Init.
class TimelineButton : public nox::BaseButton
{
public:
    explicit TimelineButton(int type) : nox::BaseButton(type), mEditor(nullptr) {}

    void OnHover(const glm::vec3& hitPoint) override;
    void OnEnter(const glm::vec3& hitPoint) override;
    void OnLeave(const glm::vec3& hitPoint) override;
    void OnIdle() override;
    // Reads no setting and says nothing.
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document) override;
    void CopyFrom(const nox::BaseButton* source) override;
    // Finds the timeline of the top state's editor (null without one).
    void Init() override;
    void Update() override;

    // Null in the shipping build and outside the editor.
    TimelineEditor* mEditor;
};

class ButtonChangeEditorAnimationRange : public TimelineButton
{
public:
    ButtonChangeEditorAnimationRange();

    void OnHover(const glm::vec3& hitPoint) override;
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document) override;
    void CopyFrom(const nox::BaseButton* source) override;

    // Forward (true) or back.
    bool mIncrease;
};

class ButtonSliderAnimation : public TimelineButton
{
public:
    ButtonSliderAnimation();

    void OnHover(const glm::vec3& hitPoint) override;
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void CopyFrom(const nox::BaseButton* source) override;
    void Update() override;

    bool mDragging;
};

class ButtonScrollBarAnimation : public TimelineButton
{
public:
    ButtonScrollBarAnimation();

    void OnHover(const glm::vec3& hitPoint) override;
};

class ButtonSliderTimeLine : public TimelineButton
{
public:
    ButtonSliderTimeLine();

    void OnHover(const glm::vec3& hitPoint) override;
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void CopyFrom(const nox::BaseButton* source) override;
    // Also puts the slider at the left end of the bar.
    void Init() override;
    void Update() override;

    bool mDragging;
};

class ButtonScrollBarTimeLine : public TimelineButton
{
public:
    ButtonScrollBarTimeLine();

    void OnHover(const glm::vec3& hitPoint) override;
};
