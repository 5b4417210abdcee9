// The base of every button behaviour: one small reaction of a UI object to the mouse
// (grow, slide, fade its colour, raise its opacity, or a menu action on a click).
//
// A UIComponent holds its behaviours in order and, once per step after the pick, calls
// exactly one of OnHover, OnEnter, OnLeave or OnIdle on each, then its Update. Behaviours
// are made by type id through the UI manager's factories (the engine's NOX_BUTTON_TYPE
// values, the game's GAME_BUTTON_TYPE values) and given back to them when their component
// goes. The owner handle is set by UIComponent::Init just before the behaviour's Init.
//
// A behaviour's input binding (the "Key" setting) is what counts as clicking it; without
// one it never counts as clicked. Each behaviour decides itself whether it asks for the
// binding being pressed, triggered or released.
#pragma once

#include "core/EngineEnums.h"
#include "objects/GameObjectHandle.h"

#include <glm/vec3.hpp>

#include <string>

namespace tinyxml2
{
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

namespace nox
{
class KeyInput;

class BaseButton
{
public:
    explicit BaseButton(int type) : mType(type), mInput(nullptr) {}
    // Deletes the binding.
    virtual ~BaseButton();

    BaseButton(const BaseButton&) = delete;
    BaseButton& operator=(const BaseButton&) = delete;

    // Hovered in this step and the previous one; `hitPoint` is where the pick met the
    // object, in UI space.
    virtual void OnHover(const glm::vec3& hitPoint) = 0;
    // Hovered in this step, not in the previous one.
    virtual void OnEnter(const glm::vec3& hitPoint) = 0;
    // Hovered in the previous step, not in this one (the last hit point).
    virtual void OnLeave(const glm::vec3& hitPoint) = 0;
    // Hovered in neither step.
    virtual void OnIdle() = 0;
    // One setting other than "Key".
    virtual void ParseXMLElement(const std::string& name, const std::string& text,
                                 const tinyxml2::XMLElement* element) = 0;
    // Appends the behaviour's settings as children of `element`.
    virtual void SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document) = 0;
    // Takes the settings of `source`, a behaviour of the same class; run-time state
    // (elapsed time, captured start values, grabs, latches) is not copied.
    virtual void CopyFrom(const BaseButton* source) = 0;
    // Captures the start values from the owner, which is laid out by now.
    virtual void Init() = 0;
    // Every step, after the hover call.
    virtual void Update() = 0;
    // Puts back what the behaviour animates of its owner as Init found it, as the object
    // rests with no pointer over it: the look its level file gives it, which the editor
    // writes when it saves the level. Nothing for a behaviour that animates nothing.
    virtual void Rest() {}

    // One child element of an "AddButton" element: "Key" makes the binding, any other tag
    // goes to ParseXMLElement. A second "Key" is refused (level 2) and the first binding
    // stays; a "Key" naming neither a key ("NOX_KEY_") nor a mouse button
    // ("NOX_INPUT_MOUSE_") is ignored.
    void Load(const std::string& name, const std::string& text, const tinyxml2::XMLElement* element);
    // Appends "Key" (when bound) and then the settings as children of `element`.
    void Save(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document);
    // Clones the binding of `source` (a behaviour of the same class) and its settings. A
    // behaviour that already has a binding keeps it (assertion).
    void CopyInput(const BaseButton* source);

    // The binding's queries for this step; false without a binding.
    bool IsTriggered() const;
    bool IsPressed() const;
    bool IsReleased() const;

    // The fixed step of the frame-rate controller, in seconds (1/60 without one).
    static float StepSeconds();

    // The NOX_BUTTON_TYPE or GAME_BUTTON_TYPE value of the class.
    int mType;
    // Owned; null when no "Key" was given.
    KeyInput* mInput;
    GameObjectHandle mOwner;

private:
    void MakeBinding(int kind, int code);
};

// A hover animation's progress over `time` seconds: `elapsed` moves by one step forwards
// or backwards and stays within [0, time]; the result is elapsed / time. A time that is
// not positive (or not a number) has no duration: the animation jumps to its end, 1
// forwards and 0 backwards.
float StepAnimation(float& elapsed, float time, bool forward);
} // namespace nox
