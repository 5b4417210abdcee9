#include "game/spawning/LifeTimeComponent.h"

#include "core/Logger.h"
#include "game/gameplay/GameplayServices.h"
#include "objects/ComponentSettings.h"
#include "objects/ComponentState.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"

LifeTimeComponent::LifeTimeComponent() : nox::Component(kComponentType), mLifeTime(0.0f), mActive(true)
{
}

template <class Record> void LifeTimeComponent::RecordFields(Record& record, const LifeTimeComponent* m)
{
    record.Field(mLifeTime, m ? &m->mLifeTime : nullptr);
    record.Field(mActive, m ? &m->mActive : nullptr);
}

template <class Settings> void LifeTimeComponent::SettingFields(Settings& s)
{
    s.Field("LifeTime", &LifeTimeComponent::mLifeTime);
    s.Field("Active", &LifeTimeComponent::mActive, nox::kNonZeroText, nox::kNeverWritten);
}

void LifeTimeComponent::SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta)
{
    nox::SaveRecord<u8>(*this, *pool, static_cast<const LifeTimeComponent*>(master), delta);
}

void LifeTimeComponent::LoadState(nox::MemoryPool* pool, const nox::Component* master)
{
    nox::LoadRecord<u8>(*this, *pool, static_cast<const LifeTimeComponent*>(master));
}

void LifeTimeComponent::ParseXMLElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement*)
{
    if (!nox::ParseSetting(*this, name, text))
        NOX_LOG(2) << "LifeTimeComponent::ParseXMLElement| Incorrect data for LifeTime Component" << std::endl;
}

void LifeTimeComponent::CopyFrom(const nox::Component* source)
{
    const auto* s = static_cast<const LifeTimeComponent*>(source);
    mLifeTime = s->mLifeTime;
    mActive = s->mActive;
}

void LifeTimeComponent::Update()
{
    if (mLifeTime <= 0.0f || !mActive || !mOwner)
        return;
    mLifeTime -= StepSeconds();
    if (mLifeTime <= 0.0f)
        if (nox::GameObjectManager* objects = Objects())
            objects->DestroyObject(mOwner);
}

bool LifeTimeComponent::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master)
{
    return nox::SaveSettings(*this, element, document, master);
}
