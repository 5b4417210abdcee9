// What a game sound leaves in the world so that the rewind can take it back: the
// component of the sound object ("SoundObject.xml") that the game sound manager makes for
// every sound it plays.
//
// While time runs, the manager copies the sound's position and volume into it every step;
// the rewind history records it with its object. When the history brings the object back,
// the manager finds no live sound under its key and plays the sound again from the
// recorded millisecond. It has no settings and no behaviour of its own.
#pragma once

#include "game/GameEnums.h"
#include "objects/Component.h"
#include "objects/GameObjectHandle.h"

#include "platform/Audio.h"
#include "platform/Types.h"

class SoundRewindComponent : public nox::Component
{
public:
    static constexpr int kComponentType = GAME_CT_SOUNDREWIND;

    SoundRewindComponent();

    // Record: a mask byte, then the fields whose bit is set, in declaration order (name
    // hash 0x01, key 0x02, position 0x04, volume 0x08, attached handle 0x10, attached ID
    // 0x20, channel 0x40).
    void SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta) override;
    void LoadState(nox::MemoryPool* pool, const nox::Component* master) override;
    // The recorded fields, in record order; walked by saving and loading alike.
    template <class Record> void RecordFields(Record& record, const SoundRewindComponent* m);
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void CopyFrom(const nox::Component* source) override;
    // Writes nothing; true only for the archetype's own component, so the archetype keeps
    // its empty element and instances write none.
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;

    // HashString of the sound descriptor name, registered in the string table.
    u32 mNameHash;
    s32 mKey;
    // Milliseconds.
    u32 mPosition;
    float mVolume;
    nox::GameObjectHandle mAttached;
    u32 mAttachedID;
    // The channel to reuse on a replay, when the sound was played to keep it; else 0.
    plat::ChannelHandle mChannel;
};
