// A menu button that steps the stored screen resolution through the display modes the
// window found at start-up (widths 1024 to 2048, heights of at least 768), and shows the
// choice as "WxH" on the text object named TextName.
//
// A press goes to the next larger mode with "Increase" set (after a width's largest height,
// the smallest height of the next larger width), else to the next smaller one (before a
// width's smallest height, the smallest height of the next smaller width); past the last
// mode nothing changes and nothing plays. A stored size that is not listed only plays
// TriggerSound. The choice is stored as "Width" and "Height" and takes effect at the next
// start: the running display mode does not change.
//
// XML: "Increase" ("1" or "0"), "TriggerSound", "TextName".
#pragma once

#include "game/ui/MenuButton.h"
#include "objects/GameObjectHandle.h"

#include <map>
#include <set>

class ButtonChangeResolution : public MenuButton
{
public:
    // Width to the ascending heights of every listed mode.
    using ModeList = std::map<int, std::set<int>>;

    enum StepResult
    {
        kUnlisted, // the size is not a listed mode
        kAtEnd,    // no mode lies further in that direction
        kStepped   // width and height hold the next mode
    };

    ButtonChangeResolution();

    void OnHover(const glm::vec3& hitPoint) override;
    // Stores and shows the stored size again when it is a listed mode.
    void Init() override;
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document) override;
    // The settings; the text object is looked up again by the copy.
    void CopyFrom(const nox::BaseButton* source) override;

    // The mode after (or before) width x height in `modes`.
    static StepResult StepMode(const ModeList& modes, bool increase, unsigned int& width, unsigned int& height);

    bool mIncrease;
    std::string mTriggerSound;
    nox::GameObjectHandle mText;
    std::string mTextName;

private:
    // The stored "Width" and "Height", the window's mode size by default.
    static void StoredSize(unsigned int& width, unsigned int& height);
    static void StoreSize(unsigned int width, unsigned int height);
    // Writes "WxH" into the text object's text component, found by TextName when needed.
    void ShowSize(unsigned int width, unsigned int height);
};
