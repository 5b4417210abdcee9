/*
 * Moves its owner along a sine wave that is a pure function of the object's time. Init captures
 * the base pose; after that Update and the time message both reach OnTimeUpdateMessage, which
 * takes the time from GetObjectTime and rewrites the pose from base plus offset. Nothing
 * accumulates from step to step, so replaying a moment gives the same pose. Init has to run before
 * the first wave, or the offsets apply to the constructor's zero position and identity
 * orientation.
 */
#include "game/gameplay/OscillateComponent.h"

#include "core/FrameRateController.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "core/XMLHelpers.h"
#include "game/rewind/RewindRecords.h"
#include "game/rewind/TimeUpdateMessage.h"
#include "objects/ComponentState.h"
#include "objects/GameObject.h"

#include "platform/Random.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <sstream>

namespace
{
constexpr float kTwoPi = 6.2831855f;
constexpr float kRadiansPerDegree = 0.017453292f;

// A direction as written, normalised; a zero vector stays as it was.
void ReadDirection(const std::string& text, glm::vec3& direction)
{
    // The value starts at zero, so (0, 3, 4) has length 5 and gives (0, 0.6, 0.8), while a zero
    // vector skips the division and leaves the caller's direction in force.
    glm::vec3 value(0.0f);
    std::istringstream in(text);
    nox::ReadVec3(in, value);
    const float length = glm::length(value);
    if (length > 0.0f)
        direction = value / length;
}
} // namespace

OscillateComponent::OscillateComponent()
    : MessageHandlingComponent(kComponentType), mTypeBits(0), mPhaseOffset(1.0f), mFreq(0.0f), mAmplitude(0.0f),
      mBaseOrientation(1.0f, 0.0f, 0.0f, 0.0f), mBasePosition(0.0f), mPositionOffsetDir(0.0f, 1.0f, 0.0f),
      mAxisAngle(0.0f, 1.0f, 0.0f), mRandomPhase(false), mActive(true)
{
}

template <class Record> void OscillateComponent::RecordFields(Record& record, const OscillateComponent* m)
{
    // Only the active flag goes into the record. The pose needs no entry because it is recomputed
    // from the time, and a null m means there is no archetype value to compare with.
    record.Field(mActive, m ? &m->mActive : nullptr);
}

void OscillateComponent::SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta)
{
    nox::SaveRecord<u8>(*this, *pool, static_cast<const OscillateComponent*>(master), delta);
}

void OscillateComponent::LoadState(nox::MemoryPool* pool, const nox::Component* master)
{
    nox::LoadRecord<u8>(*this, *pool, static_cast<const OscillateComponent*>(master));
}

void OscillateComponent::ParseXMLElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement*)
{
    if (name == "OscillateType")
    {
        const nox::StringToEnum* names = nox::System::Instance()->mStringToEnum;
        // The bits are ORed in, so elements with values 1 and 2 give 3, and no element can clear a
        // bit that is already set. Without the name table the element has no effect.
        if (names)
            mTypeBits |= static_cast<u32>(names->GetValue(text));
    }
    else if (name == "OscillateTypeInt")
    {
        unsigned int bits = 0;
        nox::ParseXMLText(text, bits);
        mTypeBits |= bits;
    }
    else if (name == "RandomPhase")
    {
        unsigned int value = 0;
        nox::ParseXMLText(text, value);
        mRandomPhase = value != 0;
    }
    else if (name == "Freq")
        nox::ParseXMLText(text, mFreq);
    else if (name == "Amplitude")
        nox::ParseXMLText(text, mAmplitude);
    else if (name == "PhaseOffset")
        nox::ParseXMLText(text, mPhaseOffset);
    else if (name == "PositionOffsetDir")
        ReadDirection(text, mPositionOffsetDir);
    else if (name == "AxisAngle")
        ReadDirection(text, mAxisAngle);
    else if (name == "Active")
        nox::ParseXMLText(text, mActive);
}

void OscillateComponent::CopyFrom(const nox::Component* source)
{
    // The cast is unchecked: the source must be a non-null OscillateComponent.
    const auto* s = static_cast<const OscillateComponent*>(source);
    mTypeBits = s->mTypeBits;
    mPhaseOffset = s->mPhaseOffset;
    mFreq = s->mFreq;
    mAmplitude = s->mAmplitude;
    mPositionOffsetDir = s->mPositionOffsetDir;
    mAxisAngle = s->mAxisAngle;
    mRandomPhase = s->mRandomPhase;
    mActive = s->mActive;
}

void OscillateComponent::Init()
{
    // Everything later is measured from the pose found here. A second Init after the wave has
    // moved the owner would take the displaced pose as the new base.
    if (!mOwner)
        return;
    mBaseOrientation = mOwner->mOrientation;
    mBasePosition = mOwner->mPosition;
    // The draw replaces any PhaseOffset that was read or copied. A draw of 16384 gives a phase of
    // about 3.14, half a turn, so copies of one archetype need not move in step.
    if (mRandomPhase)
        mPhaseOffset = static_cast<float>(plat::Rand()) * (1.0f / 32767.0f) * kTwoPi;
}

void OscillateComponent::Update()
{
    // The handler doesn't use its message, so null is enough here.
    OnTimeUpdateMessage(nullptr);
}

float OscillateComponent::GetObjectTime() const
{
    const nox::FrameRateController* timing = nox::System::Instance()->mFrameRateController;
    if (!timing)
        return 0.0f;
    // The offset counts steps, so it is scaled by the step length: clock 10 s, offset -30 and a
    // step of 1/60 s give 9.5 s.
    float time = timing->mLevelClock;
    if (mOwner)
        if (const TimeRewindComponent* rewind = FindTimeRewindComponent(*mOwner))
            time += static_cast<float>(rewind->mTimeOffset) * timing->mStep;
    return time;
}

void OscillateComponent::OnTimeUpdateMessage(TimeUpdateMessage*)
{
    // While inactive the owner keeps its last pose, but the time runs on. Once active again, the
    // wave takes the value for the current time instead of continuing from where it stopped.
    if (!mActive || !mOwner)
        return;
    nox::GameObject& owner = *mOwner;
    // Maps the sine from -1..1 to 0..1, so the owner swings to one side of its base only. An angle
    // of 0 gives 0.5, and with Amplitude 4 that is 2 units from the base.
    const float wave = (std::sin(GetObjectTime() * mFreq + mPhaseOffset) + 1.0f) * 0.5f;
    if (mTypeBits & GAME_OSC_POSITION)
    {
        owner.mPosition = mBasePosition + mPositionOffsetDir * (wave * mAmplitude);
        // The position is written directly, so both cached matrices must be marked stale by hand.
        owner.mWorldMatrixValid = 0;
        owner.mInvWorldMatrixValid = 0;
    }
    if (mTypeBits & GAME_OSC_ROTATION)
    {
        // Going back to the base first keeps the turns from adding up over the steps.
        owner.mOrientation = mBaseOrientation;
        // A quaternion takes half the angle, in radians. Amplitude 90 at wave 0.5 is a turn of 45
        // degrees: half is about 0.393, giving w 0.924 and an axis scaled by 0.383. The axis must
        // have unit length for the result to be a pure rotation.
        const float half = wave * mAmplitude * kRadiansPerDegree * 0.5f;
        const glm::vec3 axis = mAxisAngle * std::sin(half);
        owner.Rotate(glm::quat(std::cos(half), axis.x, axis.y, axis.z));
    }
}

bool OscillateComponent::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document,
                                 nox::GameObject* master)
{
    const OscillateComponent* archetype =
        master ? static_cast<const OscillateComponent*>(master->FindComponentByType(kComponentType)) : nullptr;
    // Values are written as differences from the archetype, so without one nothing is written.
    if (!archetype)
        return false;
    nox::WriteXMLElementIfChanged<unsigned int>(element, document, "OscillateTypeInt", &OscillateComponent::GetTypeBits,
                                                archetype, this);
    nox::WriteXMLElementIfChanged<bool>(element, document, "RandomPhase", &OscillateComponent::GetRandomPhase,
                                        archetype, this);
    nox::WriteXMLElementIfChanged<float>(element, document, "Freq", &OscillateComponent::GetFreq, archetype, this);
    nox::WriteXMLElementIfChanged<float>(element, document, "Amplitude", &OscillateComponent::GetAmplitude, archetype,
                                         this);
    nox::WriteXMLElementIfChanged<float>(element, document, "PhaseOffset", &OscillateComponent::GetPhaseOffset,
                                         archetype, this);
    nox::WriteXMLElementIfChanged<glm::vec3>(element, document, "PositionOffsetDir",
                                             &OscillateComponent::GetPositionOffsetDir, archetype, this);
    nox::WriteXMLElementIfChanged<glm::vec3>(element, document, "AxisAngle", &OscillateComponent::GetAxisAngle,
                                             archetype, this);
    nox::WriteXMLElementIfChanged<bool>(element, document, "Active", &OscillateComponent::GetActive, archetype, this);
    // True only when this is the archetype's own component, which has just been compared with
    // itself.
    return archetype == this;
}
