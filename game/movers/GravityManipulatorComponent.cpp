#include "game/movers/GravityManipulatorComponent.h"

#include "game/gameplay/GameplayServices.h"
#include "game/rewind/TimeRewindManager.h"
#include "objects/ComponentSettings.h"
#include "objects/GameManager.h"
#include "objects/GameObject.h"
#include "physics/ForceGenerator.h"
#include "physics/PhysicsComponent.h"

GravityManipulatorComponent::GravityManipulatorComponent()
    : MessageHandlingComponent(kComponentType), mGravityFactor(0.0f), mBaseGravity(0.0f)
{
}

template <class Settings> void GravityManipulatorComponent::SettingFields(Settings& s)
{
    s.Field("GravityFactor", &GravityManipulatorComponent::mGravityFactor);
}

void GravityManipulatorComponent::ParseXMLElement(const std::string& name, const std::string& text,
                                                  const tinyxml2::XMLElement*)
{
    nox::ParseSetting(*this, name, text);
}

void GravityManipulatorComponent::CopyFrom(const nox::Component* source)
{
    const auto* s = static_cast<const GravityManipulatorComponent*>(source);
    mGravityFactor = s->mGravityFactor;
    mBaseGravity = s->mBaseGravity;
}

void GravityManipulatorComponent::Init()
{
    const nox::GameObjectHandle hero = FindHero();
    if (hero.IsValid())
        if (const nox::GravityForceGenerator* gravity = FindGravity(*hero.mObject))
            mBaseGravity = gravity->mGravity;
    if (auto* rewind = nox::GameManagerManager::Instance()->FindManager<TimeRewindManager>())
        rewind->SetRewindAllowed(true);
}

void GravityManipulatorComponent::Update()
{
    const nox::GameObjectHandle hero = FindHero();
    if (!hero.IsValid() || !hero->mPhysicsComponent)
        return;
    if (nox::GravityForceGenerator* gravity = FindGravity(*hero.mObject))
        gravity->mGravity = mGravityFactor * mBaseGravity;
    hero->mPhysicsComponent->mFreezePosition[0] = 1;
    hero->mPhysicsComponent->mFreezePosition[2] = 1;
}

bool GravityManipulatorComponent::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document,
                                          nox::GameObject* master)
{
    return nox::SaveSettings(*this, element, document, master);
}

void GravityManipulatorComponent::OnTriggerRegionMessage(nox::TriggerRegionMessage*)
{
}
