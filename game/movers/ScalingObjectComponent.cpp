#include "game/movers/ScalingObjectComponent.h"

#include "game/gameplay/GameplayServices.h"
#include "graphics/GraphicsComponent.h"
#include "objects/ComponentSettings.h"
#include "objects/ComponentState.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"

ScalingObjectComponent::ScalingObjectComponent()
    : nox::Component(kComponentType), mRemainingLife(0.0f), mLifeTime(0.0f), mKillOnEnd(true), mScaleRate(1.0f),
      mScaleAlpha(false)
{
}

template <class Record> void ScalingObjectComponent::RecordFields(Record& record, const ScalingObjectComponent* m)
{
    record.Field(mRemainingLife, m ? &m->mRemainingLife : nullptr);
}

template <class Settings> void ScalingObjectComponent::SettingFields(Settings& s)
{
    s.Field("KillOnEnd", &ScalingObjectComponent::mKillOnEnd);
    s.Field("ScaleRate", &ScalingObjectComponent::mScaleRate);
    s.Accessor("LifeTime", &ScalingObjectComponent::GetRemainingLife, &ScalingObjectComponent::SetLifeTime);
    s.Field("ScaleAlpha", &ScalingObjectComponent::mScaleAlpha, nox::kNeverWritten);
}

void ScalingObjectComponent::SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta)
{
    nox::SaveRecord<u8>(*this, *pool, static_cast<const ScalingObjectComponent*>(master), delta);
}

void ScalingObjectComponent::LoadState(nox::MemoryPool* pool, const nox::Component* master)
{
    nox::LoadRecord<u8>(*this, *pool, static_cast<const ScalingObjectComponent*>(master));
}

void ScalingObjectComponent::ParseXMLElement(const std::string& name, const std::string& text,
                                             const tinyxml2::XMLElement*)
{
    nox::ParseSetting(*this, name, text);
}

void ScalingObjectComponent::SetLifeTime(float seconds)
{
    mLifeTime = seconds;
    mRemainingLife = seconds;
}

void ScalingObjectComponent::CopyFrom(const nox::Component* source)
{
    const auto* s = static_cast<const ScalingObjectComponent*>(source);
    mRemainingLife = s->mRemainingLife;
    mKillOnEnd = s->mKillOnEnd;
    mScaleRate = s->mScaleRate;
    mScaleAlpha = s->mScaleAlpha;
    mLifeTime = s->mLifeTime;
}

void ScalingObjectComponent::Update()
{
    if (!mOwner)
        return;
    if (mRemainingLife > 0.0f)
    {
        mOwner->SetScale(mOwner->mScale + mScaleRate);
        if (mScaleAlpha && mOwner->mGraphicsComponent && mLifeTime > 0.0f)
        {
            nox::Color color = mOwner->mGraphicsComponent->GetColor();
            color.a = static_cast<u8>(static_cast<int>(mRemainingLife / mLifeTime * 255.0f));
            mOwner->mGraphicsComponent->SetColor(color);
        }
        mRemainingLife -= StepSeconds();
    }
    else if (mKillOnEnd)
    {
        if (nox::GameObjectManager* objects = Objects())
            objects->DestroyObject(mOwner);
    }
}

bool ScalingObjectComponent::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document,
                                     nox::GameObject* master)
{
    return nox::SaveSettings(*this, element, document, master);
}
