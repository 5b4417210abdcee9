// Moves properties of its object along a sine wave of the object's own time: its position
// along a direction, its orientation about an axis, its graphics colour, alpha and shatter
// amount, and the near distance and colour of its light. The object's time is the level
// clock shifted by its time offset (when it has a TimeRewindComponent), so the same moment
// always gives the same pose: the wave is written in every step and again whenever the
// rewind sets the object's time (TimeUpdateMessage). That is what lets a
// GAME_GOT_CAN_MINIMAL_REWIND object, whose history holds only its time component, follow
// the rewind and the stream gun. A door pauses and resumes the wave; an activator toggles it.
//
// The wave w = (sin(time x Freq + PhaseOffset) + 1) / 2 runs from 0 to 1; each property
// goes from its base (taken at Init) at w = 0 to its target at w = 1: position by
// Amplitude units along PositionOffsetDir, rotation by Amplitude degrees about AxisAngle,
// colour to ColorTarget, alpha to ColorTarget's alpha, shatter to ShatterAmtTarget, the
// light's near distance to LightAttTarget (its far distance keeping their ratio) and its
// colour to LightColorTarget.
//
// Settings: "OscillateType" (a GAME_OSCILLATE_TYPES name; repeatable, the bits add up) or
// "OscillateTypeInt" (bits, added), "Freq" (radians per second), "Amplitude", "PhaseOffset"
// (radians), "RandomPhase" (non-zero: a random phase at Init), "PositionOffsetDir" and
// "AxisAngle" (normalised; a zero vector gives (0, 1, 0) with a level-1 line),
// "ColorTarget" and "LightColorTarget" (r g b a), "LightAttTarget", "ShatterAmtTarget",
// "Active" (0 or 1). The light and shatter targets are read only.
//
// Record: a u8 mask, then 0x01 Active (1 byte) when it differs from the archetype's.
#pragma once

#include "core/NOXMath.h"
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
    template <class Settings> void SettingFields(Settings& s);
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    // The settings and Active; the bases are the new owner's, taken at Init.
    void CopyFrom(const nox::Component* source) override;
    // Takes the bases from the owner (colour and shatter, pose, light), then draws the
    // phase when RandomPhase is set.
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
    bool GetRandomPhase() const { return mRandomPhase; }
    glm::vec3 GetPositionOffsetDir() const { return mPositionOffsetDir; }
    glm::vec3 GetAxisAngle() const { return mAxisAngle; }
    // Normalised; a zero (or not finite) direction gives (0, 1, 0) after a level-1 line.
    void SetPositionOffsetDir(const glm::vec3& direction);
    void SetAxisAngle(const glm::vec3& axis);
    const nox::Color& GetColorTarget() const { return mColorTarget; }
    bool GetActive() const { return mActive; }

    u32 mTypeBits;
    float mPhaseOffset;
    float mFreq;
    float mAmplitude;
    nox::Color mBaseColor;
    glm::quat mBaseOrientation;
    glm::vec3 mBasePosition;
    glm::vec3 mPositionOffsetDir;
    glm::vec3 mAxisAngle;
    nox::Color mColorTarget;
    nox::Color mBaseLightColor;
    nox::Color mLightColorTarget;
    float mBaseLightNear;
    float mLightAttTarget;
    bool mRandomPhase;
    bool mActive;
    float mBaseShatter;
    float mShatterAmtTarget;
};
