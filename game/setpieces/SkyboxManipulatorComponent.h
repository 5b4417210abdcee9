// Blends the colour of one of the level's skyboxes to a target colour once a trigger region
// has fired for its object: a level darkens or tints its sky when the player reaches a place.
//
// The skybox is the entry SkyboxIndex (from 0) of the renderer's skybox list. Init takes that
// entry's colour as the start colour; the blend runs for InterpolationTime seconds from the
// first trigger (later triggers change nothing), each channel being truncate(target x t) +
// truncate(start x (1 - t)) with t limited to 1, so a channel never passes its target; then,
// from the last thousandth of a second of the time on, the target colour is held (written
// again every step). A zero time sets the target at once.
//
// The entry is looked up by index in every update, bounds-checked: the list may be rebuilt
// under the component (the editor's File bar, a restart), and an index that names no entry
// makes the component do nothing.
//
// The skybox colour itself is not recorded: a rewound component sets it again from its
// elapsed time while active, and one rewound to before its trigger leaves the colour as it
// was last set.
//
// Settings: "SkyboxIndex" (integer), "InterpolationTime" (seconds), "TargetColor" (r g b a,
// the low 8 bits of each). Other tags are ignored. Record: a u32 mask, then 0x1 active (u8),
// 0x2 elapsed (float).
#pragma once

#include "core/NOXMath.h"
#include "game/GameEnums.h"
#include "objects/MessageHandlingComponent.h"

#include "platform/Types.h"

namespace nox
{
class TriggerRegionMessage;
struct Skybox;
} // namespace nox

class SkyboxManipulatorComponent : public nox::MessageHandlingComponent<SkyboxManipulatorComponent>
{
public:
    static constexpr int kComponentType = GAME_CT_SKYMANIP;

    SkyboxManipulatorComponent();

    void SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta) override;
    void LoadState(nox::MemoryPool* pool, const nox::Component* master) override;
    template <class Record> void RecordFields(Record& record, const SkyboxManipulatorComponent* m);
    template <class Settings> void SettingFields(Settings& s);
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    // The settings; a copy starts inactive.
    void CopyFrom(const nox::Component* source) override;
    // Inactive; the start colour from the skybox, when the list has the entry.
    void Init() override;
    // One blending step while active.
    void Update() override;
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;

    // Starts the blend; the message's contents are not looked at.
    void OnTriggerRegionMessage(nox::TriggerRegionMessage* message);

    // The renderer's skybox at SkyboxIndex, or null when there is none.
    nox::Skybox* FindSkybox() const;

    bool mActive;
    // Seconds.
    float mInterpolationTime;
    float mElapsed;
    s32 mSkyboxIndex;
    nox::Color mTargetColor;
    nox::Color mStartColor;
};
