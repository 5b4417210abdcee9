// The collision sounds of a physical object: an impact sound when it touches something
// after having been in the air long enough, and a moving sound that plays while it
// touches something fast enough and stops on the first step without such a contact.
//
// Needs the object's physics component (awake state, velocity) and plays through the game
// sound manager, so its sounds follow the object in 3D and go back with the rewind. Per
// step it sees Update, then OnCollision once per contact of the physics step, then
// PostUpdate.
#pragma once

#include "game/GameEnums.h"
#include "objects/Component.h"

#include "platform/Audio.h"

#include <string>

class SFXEffectComponent : public nox::Component
{
public:
    static constexpr int kComponentType = GAME_CT_SFXEFFECT;

    SFXEffectComponent();

    // Record: a mask byte, then the air timer 0x01, AirTime 0x02, moving 0x04 and
    // SpeedTime 0x08 where set. The sound names and the channel are not recorded.
    void SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta) override;
    void LoadState(nox::MemoryPool* pool, const nox::Component* master) override;
    // The recorded fields, in record order; walked by saving and loading alike.
    template <class Record> void RecordFields(Record& record, const SFXEffectComponent* m);
    // "AirTime" and "SpeedTime" (numbers), "ImpactSFX" and "MovingSFX" (descriptor names).
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    // Everything but the air timer, which starts at 0.
    void CopyFrom(const nox::Component* source) override;
    // Gathers air time while the body is awake.
    void Update() override;
    // Stops the moving sound when no fast contact asked for it this step.
    void PostUpdate() override;
    void OnDestroy() override;
    void OnCollision(nox::GameObjectHandle* other) override;
    // Writes no setting; true only for the archetype's own component.
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;

    // Seconds since the last contact while awake.
    float mAirTimer;
    // Seconds in the air after which a contact plays the impact sound (strictly more).
    float mAirTime;
    std::string mImpactSFX;
    std::string mMovingSFX;
    // A contact of this step asked for the moving sound.
    bool mMoving;
    plat::ChannelHandle mMovingChannel;
    // A squared speed (units² per s²): contacts faster than its root play the moving sound.
    float mSpeedTime;
};
