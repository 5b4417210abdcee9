#include "game/gameplay/OscillateComponent.h"

#include "core/FrameRateController.h"
#include "core/Logger.h"
#include "core/System.h"
#include "game/gameplay/GameplayServices.h"
#include "game/rewind/RewindRecords.h"
#include "game/rewind/TimeUpdateMessage.h"
#include "graphics/GraphicsComponent.h"
#include "graphics/LightComponent.h"
#include "objects/ComponentSettings.h"
#include "objects/ComponentState.h"
#include "objects/GameObject.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace
{
constexpr float kTwoPi = 6.2831855f;
constexpr float kRadiansPerDegree = 0.017453292f;

// The unit vector of `value`, or (0, 1, 0) with a level-1 line naming `setting` when it has
// no direction.
glm::vec3 Direction(const glm::vec3& value, const char* setting)
{
    const float length = glm::length(value);
    if (length > 0.0f && std::isfinite(length))
        return value / length;
    NOX_LOG(1) << "OscillateComponent::" << setting << " | (" << value.x << ", " << value.y << ", " << value.z
               << ") has no direction; (0, 1, 0) is used" << std::endl;
    return glm::vec3(0.0f, 1.0f, 0.0f);
}

// The colour `w` of the way from `base` to `target`: each part scaled on its own and
// truncated, then added channel by channel.
nox::Color Blend(const nox::Color& base, const nox::Color& target, float w)
{
    const nox::Color to = nox::ScaleColor(target, w);
    const nox::Color from = nox::ScaleColor(base, 1.0f - w);
    nox::Color sum;
    sum.r = static_cast<u8>(from.r + to.r);
    sum.g = static_cast<u8>(from.g + to.g);
    sum.b = static_cast<u8>(from.b + to.b);
    sum.a = static_cast<u8>(from.a + to.a);
    return sum;
}

nox::Color Opaque(u8 r, u8 g, u8 b)
{
    nox::Color color;
    color.r = r;
    color.g = g;
    color.b = b;
    color.a = 255;
    return color;
}
} // namespace

OscillateComponent::OscillateComponent()
    : MessageHandlingComponent(kComponentType), mTypeBits(0), mPhaseOffset(1.0f), mFreq(0.0f), mAmplitude(0.0f),
      mBaseColor(Opaque(0, 0, 0)), mBaseOrientation(1.0f, 0.0f, 0.0f, 0.0f), mBasePosition(0.0f),
      mPositionOffsetDir(0.0f, 1.0f, 0.0f), mAxisAngle(0.0f, 1.0f, 0.0f), mColorTarget(Opaque(255, 255, 255)),
      mBaseLightColor(Opaque(0, 0, 0)), mLightColorTarget(Opaque(255, 255, 255)), mBaseLightNear(0.0f),
      mLightAttTarget(50.0f), mRandomPhase(false), mActive(true), mBaseShatter(0.0f), mShatterAmtTarget(0.0f)
{
}

template <class Record> void OscillateComponent::RecordFields(Record& record, const OscillateComponent* m)
{
    record.Field(mActive, m ? &m->mActive : nullptr);
}

template <class Settings> void OscillateComponent::SettingFields(Settings& s)
{
    s.Field("OscillateTypeInt", &OscillateComponent::mTypeBits, nox::kOrText);
    s.Enum("OscillateType", &OscillateComponent::mTypeBits, "GAME_OSCILLATE_TYPES", nox::kOrText, nox::kNeverWritten);
    s.Field("RandomPhase", &OscillateComponent::mRandomPhase, nox::kNonZeroText);
    s.Field("Freq", &OscillateComponent::mFreq);
    s.Field("Amplitude", &OscillateComponent::mAmplitude);
    s.Field("PhaseOffset", &OscillateComponent::mPhaseOffset);
    s.Accessor("PositionOffsetDir", &OscillateComponent::GetPositionOffsetDir,
               &OscillateComponent::SetPositionOffsetDir);
    s.Accessor("AxisAngle", &OscillateComponent::GetAxisAngle, &OscillateComponent::SetAxisAngle);
    s.Field("ColorTarget", &OscillateComponent::mColorTarget);
    s.Field("Active", &OscillateComponent::mActive);
    s.Field("LightColorTarget", &OscillateComponent::mLightColorTarget, nox::kNeverWritten);
    s.Field("LightAttTarget", &OscillateComponent::mLightAttTarget, nox::kNeverWritten);
    s.Field("ShatterAmtTarget", &OscillateComponent::mShatterAmtTarget, nox::kNeverWritten);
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
    nox::ParseSetting(*this, name, text);
}

void OscillateComponent::SetPositionOffsetDir(const glm::vec3& direction)
{
    mPositionOffsetDir = Direction(direction, "SetPositionOffsetDir");
}

void OscillateComponent::SetAxisAngle(const glm::vec3& axis)
{
    mAxisAngle = Direction(axis, "SetAxisAngle");
}

void OscillateComponent::CopyFrom(const nox::Component* source)
{
    const auto* s = static_cast<const OscillateComponent*>(source);
    mTypeBits = s->mTypeBits;
    mPhaseOffset = s->mPhaseOffset;
    mFreq = s->mFreq;
    mAmplitude = s->mAmplitude;
    mPositionOffsetDir = s->mPositionOffsetDir;
    mAxisAngle = s->mAxisAngle;
    mColorTarget = s->mColorTarget;
    mRandomPhase = s->mRandomPhase;
    mLightColorTarget = s->mLightColorTarget;
    mLightAttTarget = s->mLightAttTarget;
    mShatterAmtTarget = s->mShatterAmtTarget;
    mActive = s->mActive;
}

void OscillateComponent::Init()
{
    if (!mOwner)
        return;
    if (const nox::GraphicsComponent* graphics = mOwner->mGraphicsComponent)
    {
        mBaseColor = graphics->GetColor();
        mBaseShatter = graphics->GetShatterAmount();
    }
    mBaseOrientation = mOwner->mOrientation;
    mBasePosition = mOwner->mPosition;
    if (const auto* light = mOwner->FindComponent<nox::LightComponent>())
    {
        mBaseLightColor = light->GetDiffuse();
        mBaseLightNear = light->GetLightNear();
    }
    if (mRandomPhase)
        mPhaseOffset = RandomFraction() * kTwoPi;
}

void OscillateComponent::Update()
{
    OnTimeUpdateMessage(nullptr);
}

float OscillateComponent::GetObjectTime() const
{
    const nox::FrameRateController* timing = nox::System::Instance()->mFrameRateController;
    if (!timing)
        return 0.0f;
    float time = timing->mLevelClock;
    if (mOwner)
        if (const TimeRewindComponent* rewind = FindTimeRewindComponent(*mOwner))
            time += static_cast<float>(rewind->mTimeOffset) * timing->mStep;
    return time;
}

void OscillateComponent::OnTimeUpdateMessage(TimeUpdateMessage*)
{
    if (!mActive || !mOwner)
        return;
    nox::GameObject& owner = *mOwner;
    const float wave = (std::sin(GetObjectTime() * mFreq + mPhaseOffset) + 1.0f) * 0.5f;
    if (mTypeBits & GAME_OSC_POSITION)
    {
        owner.mPosition = mBasePosition + mPositionOffsetDir * (wave * mAmplitude);
        MarkTransformChanged(owner);
    }
    if (mTypeBits & GAME_OSC_ROTATION)
    {
        owner.mOrientation = mBaseOrientation;
        const float half = wave * mAmplitude * kRadiansPerDegree * 0.5f;
        const glm::vec3 axis = mAxisAngle * std::sin(half);
        owner.Rotate(glm::quat(std::cos(half), axis.x, axis.y, axis.z));
    }
    auto* light =
        (mTypeBits & (GAME_OSC_LIGHT_ATT | GAME_OSC_LIGHT_COL)) ? owner.FindComponent<nox::LightComponent>() : nullptr;
    if ((mTypeBits & GAME_OSC_LIGHT_ATT) && light)
    {
        const float lightNear = (1.0f - wave) * mBaseLightNear + mLightAttTarget * wave;
        // The far distance keeps its ratio to the near one; a light without a near
        // distance has no ratio to keep.
        if (light->mLightNear != 0.0f)
            light->mLightFar = light->mLightFar / light->mLightNear * lightNear;
        light->mLightNear = lightNear;
    }
    if ((mTypeBits & GAME_OSC_LIGHT_COL) && light)
    {
        light->mDiffuse = Blend(mBaseLightColor, mLightColorTarget, wave);
        light->mSpecular = light->mDiffuse;
    }
    nox::GraphicsComponent* graphics = owner.mGraphicsComponent;
    if (!graphics)
        return;
    if (mTypeBits & GAME_OSC_COLOR)
    {
        nox::Color color = Blend(mBaseColor, mColorTarget, wave);
        color.a = mBaseColor.a;
        graphics->SetColor(color);
    }
    if (mTypeBits & GAME_OSC_SHATTER)
        graphics->SetShatterAmount(wave * (mShatterAmtTarget - mBaseShatter) + mBaseShatter);
    if (mTypeBits & GAME_OSC_ALPHA)
    {
        nox::Color color = graphics->GetColor();
        color.a = static_cast<u8>(static_cast<int>((1.0f - wave) * static_cast<float>(mBaseColor.a) +
                                                   static_cast<float>(mColorTarget.a) * wave));
        graphics->SetColor(color);
    }
}

bool OscillateComponent::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document,
                                 nox::GameObject* master)
{
    return nox::SaveSettings(*this, element, document, master);
}
