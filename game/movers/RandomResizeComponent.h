// Pulses its object's size with a sine of the level clock, size = (MaxSize - MinSize) x
// sin(Frequency x clock) + MinSize (so from 2 x MinSize - MaxSize to MaxSize), and plays a
// looping gobble ("GobblerLoop.xml") whose volume falls with the distance to the hero: 600 /
// distance, silent below 0.1. The loop starts once the object's gravity is switched on (a
// devourer that drops in) and is restarted whenever it has stopped. The activator toggles
// Active.
//
// Settings: "MinSize", "MaxSize" (0 unless set), "Frequency" (radians per second, default
// 10; read only), "Active" (0 or 1). Written: "MinSize", "MaxSize", "Active".
//
// Record: a u8 mask, then 0x1 Active (u8), 0x2 whether the loop has started (u8).
#pragma once

#include "game/GameEnums.h"
#include "objects/Component.h"

#include "platform/Audio.h"

class RandomResizeComponent : public nox::Component
{
public:
    static constexpr int kComponentType = GAME_CT_RANDOMRESIZE;

    RandomResizeComponent();

    void SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta) override;
    // Also sets the loop's volume for the hero's present distance.
    void LoadState(nox::MemoryPool* pool, const nox::Component* master) override;
    template <class Record> void RecordFields(Record& record, const RandomResizeComponent* m);
    template <class Settings> void SettingFields(Settings& s);
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    // The sizes and the frequency; the loop and Active are the instance's own.
    void CopyFrom(const nox::Component* source) override;
    void Update() override;
    // Stops the loop.
    void OnDestroy() override;
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;

    // The loop's volume for the hero's distance; nothing without a loop or a hero.
    void UpdateSoundVolume();

    float mMinSize;
    float mMaxSize;
    float mFrequency;
    bool mActive;
    bool mSoundStarted;
    plat::ChannelHandle mChannel;
};
