// What makes a game object part of a user interface (component type NOX_CT_UI): its
// ordered list of button behaviours, its enter and click sounds and the window edge its
// layout keeps its distance to.
//
// Objects owning one sit in their game state's UI group. Each step the UI manager's pick
// marks at most one of them hovered (after the physics step); PostUpdate then turns the
// hovered flags of this step and the previous one into one call per behaviour: OnHover
// (hovered in both), OnEnter (only now), OnLeave (only before) or OnIdle (neither),
// followed by the behaviour's Update. A click is never seen in the step the cursor
// enters: that step calls OnEnter, OnHover follows from the next step on.
//
// XML settings: "SoundEnter", "SoundOnClick" (sound descriptor names), "FlushType" (a
// UI_FLUSH_TYPE name) and "AddButton" (a NOX_BUTTON_TYPE or GAME_BUTTON_TYPE name whose
// child elements are the behaviour's settings, "Key" among them); other elements are
// ignored. Nothing is recorded in the rewind.
#pragma once

#include "core/EngineEnums.h"
#include "objects/Component.h"

#include <glm/vec3.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace nox
{
class BaseButton;

class UIComponent : public Component
{
public:
    static constexpr int kComponentType = NOX_CT_UI;

    UIComponent();
    // Gives every behaviour back to the factory of its type.
    ~UIComponent() override;

    // "SoundEnter", "SoundOnClick", "FlushType" and "AddButton"; "AddButton" elements past
    // limits::kMaxButtonBehaviours are ignored unread (one level-1 line per component).
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    // Appends clones of the master's behaviours (each with its own binding) to the ones
    // already held, then takes the sounds and the flush type.
    void CopyFrom(const Component* source) override;
    // Lays the owner out for the display mode, then gives each behaviour its owner and
    // calls its Init.
    void Init() override;
    // The hover calls and sounds of this step, then the hovered flag moves into history.
    void PostUpdate() override;
    // Every behaviour puts back what it animates (BaseButton::Rest); the next step's hover
    // calls take the animations on from where they stood.
    void Rest();
    // Writes "FlushType", "SoundEnter" and "SoundOnClick" where they differ from the
    // archetype's (all of them for the archetype itself), then one "AddButton" element per
    // behaviour the archetype does not give: every behaviour for the archetype, those
    // after the archetype's own for an instance (an instance starts with clones of the
    // archetype's behaviours, and reading appends). False, writing nothing, when the
    // archetype has no UI component; true only for the archetype's own component.
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, GameObject* master) override;

    // A new behaviour of that type from the UI manager's factories, appended; null (after
    // an assertion) when the type has no factory. The owner is set later, by Init.
    BaseButton* AddButton(int type);

    const std::string& GetSoundEnter() const { return mSoundEnter; }
    const std::string& GetSoundOnClick() const { return mSoundOnClick; }
    int GetFlushType() const { return mFlushType; }

    // Empty: silent.
    std::string mSoundEnter;
    std::string mSoundOnClick;
    // Set by the UI manager's pick of this step, cleared by PostUpdate.
    bool mHovered;
    bool mHoveredBefore;
    // In the order they were added; owned.
    std::vector<BaseButton*> mButtons;
    // UI-space point where the last pick met the object.
    glm::vec3 mHitPoint;
    // UI_FLUSH_TYPE.
    int mFlushType;

private:
    // "AddButton" elements read; past limits::kMaxButtonBehaviours they are ignored.
    std::size_t mButtonElements;
};

// Plays a sound descriptor the way the user interface plays its sounds: on a free
// channel, not paused, at the descriptor's own volume. An empty name plays nothing.
void PlayUISound(const std::string& name);
} // namespace nox
