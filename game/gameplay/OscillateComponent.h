// Moves its object along a sine wave of the object's own time: its position along a
// direction and its orientation about an axis. The object's time is the level clock
// shifted by its time offset (when it has a TimeRewindComponent), so the same moment
// always gives the same pose: the wave is written in every step and again whenever the
// rewind sets the object's time (TimeUpdateMessage). That is what lets a
// GAME_GOT_CAN_MINIMAL_REWIND object, whose history holds only its time component, follow
// the rewind and the stream gun.
//
// Settings: "OscillateType" (GAME_OSC_POSITION or GAME_OSC_ROTATION; repeatable) or
// "OscillateTypeInt" (the bits), "Freq" (radians per second), "Amplitude" (world units
// for position, degrees for rotation), "PhaseOffset" (radians), "RandomPhase" (non-zero:
// a random phase at Init), "PositionOffsetDir" and "AxisAngle" (vectors, normalised),
// "Active" (0 or 1). Other bits and elements are ignored.
//
// Record: a u8 mask, then 0x01 Active (1 byte) when it differs from the archetype's.
#pragma once

#include "game/GameEnums.h"
#include "objects/MessageHandlingComponent.h"

#include "platform/Types.h"

#include <glm/ext/quaternion_float.hpp>
#include <glm/vec3.hpp>

class TimeUpdateMessage;

class OscillateComponent : public nox::MessageHandlingComponent<OscillateComponent>
{
public:
    static constexpr int kComponentType = GAME_CT_OSCILLATE;

    OscillateComponent();

    void SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta) override;
    void LoadState(nox::MemoryPool* pool, const nox::Component* master) override;
    template <class Record> void RecordFields(Record& record, const OscillateComponent* m);
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    // The settings and Active; the base pose is the new owner's, taken at Init.
    void CopyFrom(const nox::Component* source) override;
    // Takes the base pose from the owner, and draws the phase when RandomPhase is set.
    void Init() override;
    // Writes the wave.
    void Update() override;
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;

    // Writes the wave for the object's time (nothing while inactive); the handler of
    // TimeUpdateMessage.
    void OnTimeUpdateMessage(TimeUpdateMessage* message);
    // Seconds: the level clock plus the time offset in steps times the fixed step.
    float GetObjectTime() const;

    u32 GetTypeBits() const { return mTypeBits; }
    float GetFreq() const { return mFreq; }
    float GetAmplitude() const { return mAmplitude; }
    float GetPhaseOffset() const { return mPhaseOffset; }
    bool GetRandomPhase() const { return mRandomPhase; }
    glm::vec3 GetPositionOffsetDir() const { return mPositionOffsetDir; }
    glm::vec3 GetAxisAngle() const { return mAxisAngle; }
    bool GetActive() const { return mActive; }

    u32 mTypeBits;
    float mPhaseOffset;
    float mFreq;
    float mAmplitude;
    glm::quat mBaseOrientation;
    glm::vec3 mBasePosition;
    glm::vec3 mPositionOffsetDir;
    glm::vec3 mAxisAngle;
    bool mRandomPhase;
    bool mActive;
};
