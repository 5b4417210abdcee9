// The hero's control state as the other systems read it: the flags byte (bit 0x10: the
// player controls the hero; on from the start, off while a camera spline plays a
// cinematic, which tells the hero through a BSplineMessage) and the travel record, level time -> distance travelled since
// the level started, which the music layers ask how far the hero ran lately.
//
// Once the level clock passes 0.3 s every Update adds one entry under the present clock:
// the newest distance plus the body's speed x 0.01. Loading a rewind record drops the
// newest entry, so the record shrinks step by step while time goes back.
#pragma once

#include "game/GameEnums.h"
#include "objects/MessageHandlingComponent.h"

#include "platform/Types.h"

#include <map>

namespace nox
{
class BSplineMessage;
} // namespace nox

class HeroControlComponent : public nox::MessageHandlingComponent<HeroControlComponent>
{
public:
    static constexpr int kComponentType = GAME_CT_HEROCONTROL;
    // Set while the player controls the hero.
    static constexpr u8 kPlayerControls = 0x10;

    HeroControlComponent();

    // Record: a mask byte, then the flags byte 0x01 where set.
    void SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta) override;
    // Also drops the newest travel entry.
    void LoadState(nox::MemoryPool* pool, const nox::Component* master) override;
    template <class Record> void RecordFields(Record& record, const HeroControlComponent* m);
    // No settings.
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void CopyFrom(const nox::Component* source) override;
    // Adds this step's travel entry.
    void Update() override;
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;

    // A cinematic starts (code 0): the player loses control; it ended (code 1): the player
    // has it again. Other codes change nothing.
    void OnBSplineMessage(nox::BSplineMessage* message);
    bool HasControl() const { return (mFlags & kPlayerControls) != 0; }

    // Appends the entry of `levelClock` for a body moving at `speed` units per second.
    void AddTravel(float levelClock, float speed);

    u8 mFlags;
    // Level time (s) -> distance travelled since the level started, ordered by time.
    std::map<float, float> mTravelRecord;
};
