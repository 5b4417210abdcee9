#include "game/spawning/FadeOutComponent.h"

#include "core/NOXMath.h"
#include "game/gameplay/GameplayServices.h"
#include "graphics/GraphicsComponent.h"
#include "graphics/LightComponent.h"
#include "objects/ComponentSettings.h"
#include "objects/ComponentState.h"
#include "objects/GameObject.h"

namespace
{
glm::vec4 ColorNumbers(const nox::Color& color)
{
    return glm::vec4(color.r, color.g, color.b, color.a);
}
} // namespace

FadeOutComponent::FadeOutComponent()
    : nox::Component(kComponentType), mFadeOutTime(0.0f), mFadeTime(0.0f), mFadeDelay(0.0f), mDelayTime(0.0f),
      mFadeLight(false), mFadeColor(true), mLightColor(0.0f), mStartColor(0.0f), mTargetColor(0.0f)
{
}

template <class Record> void FadeOutComponent::RecordFields(Record& record, const FadeOutComponent* m)
{
    record.Field(mFadeTime, m ? &m->mFadeTime : nullptr);
    record.Field(mTargetColor, m ? &m->mTargetColor : nullptr);
    record.Field(mDelayTime, m ? &m->mDelayTime : nullptr);
}

template <class Settings> void FadeOutComponent::SettingFields(Settings& s)
{
    s.Field("FadeLight", &FadeOutComponent::mFadeLight, nox::kNonZeroText, nox::kNeverWritten);
    s.Field("FadeColor", &FadeOutComponent::mFadeColor, nox::kNonZeroText, nox::kNeverWritten);
    s.Field("FadeOutTime", &FadeOutComponent::mFadeOutTime, nox::kNeverWritten);
    s.Field("FadeDelay", &FadeOutComponent::mFadeDelay, nox::kNeverWritten);
    s.Field("TargetColor", &FadeOutComponent::mTargetColor, nox::kNeverWritten);
}

void FadeOutComponent::SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta)
{
    nox::SaveRecord<u8>(*this, *pool, static_cast<const FadeOutComponent*>(master), delta);
}

void FadeOutComponent::LoadState(nox::MemoryPool* pool, const nox::Component* master)
{
    nox::LoadRecord<u8>(*this, *pool, static_cast<const FadeOutComponent*>(master));
}

void FadeOutComponent::ParseXMLElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement*)
{
    nox::ParseSetting(*this, name, text);
}

void FadeOutComponent::CopyFrom(const nox::Component* source)
{
    const auto* s = static_cast<const FadeOutComponent*>(source);
    mFadeOutTime = s->mFadeOutTime;
    mFadeTime = s->mFadeTime;
    mFadeDelay = s->mFadeDelay;
    mDelayTime = s->mDelayTime;
    mFadeLight = s->mFadeLight;
    mFadeColor = s->mFadeColor;
    mLightColor = s->mLightColor;
    mStartColor = s->mStartColor;
    mTargetColor = s->mTargetColor;
}

void FadeOutComponent::Init()
{
    if (!mOwner)
        return;
    if (const nox::GraphicsComponent* graphics = mOwner->mGraphicsComponent)
        mStartColor = ColorNumbers(graphics->GetColor());
    if (const auto* light = mOwner->FindComponent<nox::LightComponent>())
        mLightColor = ColorNumbers(light->GetDiffuse());
    mFadeTime = 0.0f;
    mDelayTime = 0.0f;
    if (mTargetColor == glm::vec4(0.0f))
        mTargetColor = mStartColor;
}

void FadeOutComponent::Update()
{
    if (!mOwner)
        return;
    const float dt = StepSeconds();
    mDelayTime = nox::Clamp(mDelayTime + dt, 0.0f, mFadeDelay);
    if (mFadeDelay > mDelayTime)
        return;
    mFadeTime = nox::Clamp(mFadeTime + dt, 0.0f, mFadeOutTime);
    // A fade of no duration has nothing left to do: it is complete.
    const float fraction = mFadeOutTime > 0.0f ? mFadeTime / mFadeOutTime : 1.0f;
    if (nox::GraphicsComponent* graphics = mOwner->mGraphicsComponent)
        if (mFadeColor)
        {
            nox::Color color = nox::EasedColor(mTargetColor, mStartColor, fraction);
            color.a = static_cast<u8>(static_cast<int>((1.0f - fraction) * 255.0f));
            graphics->SetColor(color);
        }
    if (mFadeLight)
        if (auto* light = mOwner->FindComponent<nox::LightComponent>())
        {
            const float remaining = 1.0f - fraction;
            nox::Color diffuse;
            diffuse.r = static_cast<u8>(static_cast<int>(mLightColor.x * remaining));
            diffuse.g = static_cast<u8>(static_cast<int>(mLightColor.y * remaining));
            diffuse.b = static_cast<u8>(static_cast<int>(mLightColor.z * remaining));
            diffuse.a = static_cast<u8>(static_cast<int>(mLightColor.w * remaining));
            light->mDiffuse = diffuse;
        }
}

bool FadeOutComponent::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master)
{
    return nox::SaveSettings(*this, element, document, master);
}
