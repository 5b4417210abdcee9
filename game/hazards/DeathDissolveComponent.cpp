#include "game/hazards/DeathDissolveComponent.h"

#include "core/NOXMath.h"
#include "game/gameplay/GameplayServices.h"
#include "graphics/GraphicsComponent.h"
#include "objects/ComponentSettings.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"

DeathDissolveComponent::DeathDissolveComponent()
    : nox::Component(kComponentType), mMinDissolveRate(0.0f), mMaxDissolveRate(0.0f)
{
}

template <class Settings> void DeathDissolveComponent::SettingFields(Settings& s)
{
    s.Field("MinDissolveRate", &DeathDissolveComponent::mMinDissolveRate, nox::kNeverWritten);
    s.Field("MaxDissolveRate", &DeathDissolveComponent::mMaxDissolveRate, nox::kNeverWritten);
}

void DeathDissolveComponent::ParseXMLElement(const std::string& name, const std::string& text,
                                             const tinyxml2::XMLElement*)
{
    nox::ParseSetting(*this, name, text);
}

void DeathDissolveComponent::CopyFrom(const nox::Component* source)
{
    const auto* s = static_cast<const DeathDissolveComponent*>(source);
    mMinDissolveRate = s->mMinDissolveRate;
    mMaxDissolveRate = s->mMaxDissolveRate;
}

void DeathDissolveComponent::Update()
{
    if (!mOwner || !mOwner->mGraphicsComponent)
        return;
    nox::GraphicsComponent& graphics = *mOwner->mGraphicsComponent;
    const float rate = RandomFraction() * (mMaxDissolveRate - mMinDissolveRate) + mMinDissolveRate;
    const float dissolve = graphics.GetDissolveFactor() - rate;
    if (dissolve < 0.0f)
    {
        if (nox::GameObjectManager* objects = Objects())
            objects->DestroyObject(mOwner);
        return;
    }
    graphics.SetDissolveFactor(nox::Clamp(dissolve, 0.0f, 1.0f));
}

bool DeathDissolveComponent::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document,
                                     nox::GameObject* master)
{
    return nox::SaveSettings(*this, element, document, master);
}
