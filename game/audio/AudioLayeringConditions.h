// The conditions of the music layers (AUDIO_LAYERING_CONDITION_TYPE): time since the level
// started, how far the hero ran lately, a key or mouse button, and the stream gun aiming
// at or holding an object. Made by the factories RegisterAudioLayeringConditions adds to
// the audio-layering manager; evaluated once per logic step by their layer.
#pragma once

#include "audio/AudioLayeringBaseCondition.h"
#include "objects/GameObjectHandle.h"

#include "platform/Types.h"

namespace nox
{
class Component;
class KeyInput;
class StringToEnum;
} // namespace nox

// The name under which the condition types are registered with the enumeration table.
constexpr const char* kAudioLayeringConditionTypes = "AUDIO_LAYERING_CONDITION_TYPE";

enum AUDIO_LAYERING_CONDITION_TYPE
{
    CONDITION_TIME_ELAPSED = 0,
    CONDITION_DISTANCE_MOVED = 1,
    CONDITION_KEY_INPUT = 2,
    CONDITION_HAS_STR_TARGET = 3,
    CONDITION_HAS_STR_OBJECT = 4
};

// True once the level clock reaches TimeToTrigger seconds.
class ConditionTimeElapsed : public nox::AudioLayeringBaseCondition
{
public:
    ConditionTimeElapsed();
    // "TimeToTrigger" (seconds).
    void Load(const std::string& name, const std::string& text, const tinyxml2::XMLElement* element) override;
    bool Evaluate() const override;
    void Save(tinyxml2::XMLDocument& document, tinyxml2::XMLElement& subCondition) const override;

    float mTimeToTrigger;
};

// True while the hero (the first object named "Hero") covered at least Distance within
// the last Time seconds of its travel record.
class ConditionDistanceTravelled : public nox::AudioLayeringBaseCondition
{
public:
    ConditionDistanceTravelled();
    // "Distance" and "Time" (seconds).
    void Load(const std::string& name, const std::string& text, const tinyxml2::XMLElement* element) override;
    bool Evaluate() const override;
    void Save(tinyxml2::XMLDocument& document, tinyxml2::XMLElement& subCondition) const override;

    float mDistance;
    float mTime;
    u32 mHeroNameHash;
};

// Asks a key or mouse button binding whether it is pressed, triggered or released in this
// step (Type, a NOX_INPUT_ACTIVATION_TYPE).
class ConditionKeyInput : public nox::AudioLayeringBaseCondition
{
public:
    ConditionKeyInput();
    // Deletes the binding.
    ~ConditionKeyInput() override;
    // "Key": the binding is named by the first attribute of the condition's first setting
    // element (NOX_KEY_... for a key, NOX_INPUT_MOUSE_... for a mouse button); a second
    // binding, or an element without attribute, is logged and ignored. "Type": the
    // activation type's enumerator name.
    void Load(const std::string& name, const std::string& text, const tinyxml2::XMLElement* element) override;
    bool Evaluate() const override;
    // "Key" first, its "Name" attribute naming the binding (none without a binding), then
    // "Type".
    void Save(tinyxml2::XMLDocument& document, tinyxml2::XMLElement& subCondition) const override;

    nox::KeyInput* mBinding;
    int mActivation;
};

// Reads a stream gun component's aimed-at target (engaged false) or the object it holds
// in its beam (engaged true). Installed by the stream gun; while none is installed the gun
// has no target.
using StreamGunTargetReader = nox::GameObjectHandle (*)(const nox::Component& gun, bool engaged);
void SetStreamGunTargetReader(StreamGunTargetReader reader);

// True while the hero's stream gun aims at an object.
class ConditionSTRTarget : public nox::AudioLayeringBaseCondition
{
public:
    ConditionSTRTarget();
    void Load(const std::string& name, const std::string& text, const tinyxml2::XMLElement* element) override;
    bool Evaluate() const override;
    // No settings of its own.
    void Save(tinyxml2::XMLDocument& document, tinyxml2::XMLElement& subCondition) const override;
};

// True while the hero's stream gun holds an object in its beam.
class ConditionSTRObject : public nox::AudioLayeringBaseCondition
{
public:
    ConditionSTRObject();
    void Load(const std::string& name, const std::string& text, const tinyxml2::XMLElement* element) override;
    bool Evaluate() const override;
    // No settings of its own.
    void Save(tinyxml2::XMLDocument& document, tinyxml2::XMLElement& subCondition) const override;
};

// Adds the five condition factories to the audio-layering manager (8 objects a page).
void AddAudioLayeringConditionFactories();
// Registers AUDIO_LAYERING_CONDITION_TYPE with the enumeration table.
void AddAudioLayeringConditionEnum(nox::StringToEnum& table);
