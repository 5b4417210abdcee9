// A "memory" object that breaks apart while a voice clip plays and is put back together by
// rewinding it with the hero's stream gun, which plays a second clip. An activator on the
// same object starts it (SetState(1)). The machine:
//   0 idle
//   1 start: the music drops to 0.3, the object may not be single-rewound, VoiceClip plays
//   2 shattering: the shatter value rises 208.3125 a step (1 to 10000) until the clip ends
//   3 shattered: the object may be single-rewound again, the music comes back
//   4 waiting until the stream gun holds the object (its ghost mode): the gun is kept on it
//   5 the music drops, ForwardVoice plays
//   6 reassembling: the value falls until that clip ends; then the left button's press is
//     ended, the music comes back and the gun may let go again; back to 0
// Another state logs "Invalid shattered memory state" at level 2 in every step.
//
// The graphics shatter amount follows the value: ln(value) x 180 / ln(10000), so a whole
// object (1) shows 0 and a shattered one (10000) 180; a value below 1 (a memory that never
// ran) counts as 1. The music is the audio layers' master volume factor. Without an object
// named "Hero" only the gun is left alone; the machine goes on.
//
// The global rewind (Q) plays the value and the state back with the history; while the gun
// rewinds the object alone, the machine keeps its state and value and runs the reassembly.
//
// Settings: "VoiceClip", "ForwardVoice" (sound descriptor names, whole text).
//
// Record: a u16 mask, then 0x1 the shatter value (float), 0x2 the state (32-bit integer).
#pragma once

#include "game/GameEnums.h"
#include "objects/Component.h"

#include "platform/Audio.h"
#include "platform/Types.h"

#include <string>

class ShatteredMemoryComponent : public nox::Component
{
public:
    static constexpr int kComponentType = GAME_CT_SHATTEREDMEMORY;
    static constexpr float kShatterStep = 208.3125f;
    static constexpr float kWhole = 1.0f;
    static constexpr float kShattered = 10000.0f;

    ShatteredMemoryComponent();

    void SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta) override;
    void LoadState(nox::MemoryPool* pool, const nox::Component* master) override;
    template <class Record> void RecordFields(Record& record, const ShatteredMemoryComponent* m);
    template <class Settings> void SettingFields(Settings& s);
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    // The clips and the shatter value; no channel, and the state stays.
    void CopyFrom(const nox::Component* source) override;
    // The object may not be single-rewound until its memory has played; idle.
    void Init() override;
    // One step of the machine, then the shatter amount.
    void Update() override;
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;

    // The activator starts the memory with 1; a start while running begins again.
    void SetState(s32 state) { mState = state; }
    // The graphics shatter amount for the present value.
    void ApplyShatterAmount();

    std::string mVoiceClip;
    std::string mForwardVoice;
    plat::ChannelHandle mVoiceChannel;
    plat::ChannelHandle mForwardChannel;
    float mShatterValue;
    s32 mState;

private:
    void SetMusicFactor(float factor);
    void SetCannotSingleRewind(bool on);
    // The stream gun of the hero may end its beam when the button is let go (or not).
    void SetGunReleaseAllowed(bool allowed);
    bool IsGhost() const;
};
