// Ends the level when its object is rewound on its own: in every step in which the stream
// gun holds the object in ghost mode, the gun is locked on it (letting go of the mouse
// button no longer ends the beam) and the top game state is told that the level is complete,
// with TargetLevel as the next level. The gameplay state acts on the first call and ignores
// the others while it fades out.
//
// Only an object typed GAME_GOT_CAN_SINGLE_REWIND that has a TimeRewindComponent ever fires.
// Without an object named "Hero" (or a hero without a stream gun) there is no gun to lock:
// the level is completed all the same.
//
// Settings: "CinematicCamera" and "TargetLevel" (the first word of the text each) and
// "CompleteDelay" (seconds); the camera name and the delay are kept, copied and written
// back but change nothing here. Other tags are ignored. Record: a u8 mask, then 0x1 the
// cinematic state value (u32). The class handles no message: every message is ignored.
#pragma once

#include "game/GameEnums.h"
#include "objects/MessageHandlingComponent.h"

#include "platform/Types.h"

#include <string>

class CinematicOnRewindComponent : public nox::MessageHandlingComponent<CinematicOnRewindComponent>
{
public:
    static constexpr int kComponentType = GAME_CT_CINEONREWIND;

    CinematicOnRewindComponent();
    ~CinematicOnRewindComponent() override;

    void SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta) override;
    void LoadState(nox::MemoryPool* pool, const nox::Component* master) override;
    template <class Record> void RecordFields(Record& record, const CinematicOnRewindComponent* m);
    template <class Settings> void SettingFields(Settings& s);
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    void CopyFrom(const nox::Component* source) override;
    // Locks the gun and completes the level while the object is ghosted (see above).
    void Update() override;
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;

    std::string mCinematicCamera;
    std::string mTargetLevel;
    // Seconds.
    float mCompleteDelay;
    // Recorded and copied; nothing changes it.
    u32 mCinematicState;
};
