/*
 * Turns a touch into a meal. OnCollision filters the touched object through IsVictim, has
 * SpawnEatenCopy swap it for a copy, then plays the sound and aims the copy at the owner. The two
 * type masks that steer the filter are both settings and recorded state, while the two flags are
 * settings only.
 */
#include "game/hazards/EatOnTouchComponent.h"

#include "core/Logger.h"
#include "game/gameplay/GameplayServices.h"
#include "game/hazards/Victims.h"
#include "game/movers/RollAndChaseTargetComponent.h"
#include "objects/ComponentSettings.h"
#include "objects/ComponentState.h"
#include "objects/GameObject.h"

EatOnTouchComponent::EatOnTouchComponent()
    : nox::Component(kComponentType), mKillObjectType(GAME_GOT_DYNAMIC_ACTOR), mExcludeObjectType(0), mPlaySound(false),
      mOnlyOutside(false)
{
}

template <class Record> void EatOnTouchComponent::RecordFields(Record& record, const EatOnTouchComponent* m)
{
    // The order fixes the mask bits, KillObjectType first, so swapping the lines would misread
    // existing records. The two flags are not recorded and keep their current values through a
    // load.
    record.Field(mKillObjectType, m ? &m->mKillObjectType : nullptr);
    record.Field(mExcludeObjectType, m ? &m->mExcludeObjectType : nullptr);
}

template <class Settings> void EatOnTouchComponent::SettingFields(Settings& s)
{
    s.EnumBits("KillObjectType", &EatOnTouchComponent::mKillObjectType, kVictimTypeEnums, nox::kOrText);
    s.EnumBits("ExcludeObjectType", &EatOnTouchComponent::mExcludeObjectType, kVictimTypeEnums, nox::kOrText);
    // This flag and OnlyOutside are read from XML but never written back, so SaveXML leaves them
    // out even where they differ from the archetype.
    s.Field("PlaySound", &EatOnTouchComponent::mPlaySound, nox::kNonZeroText, nox::kNeverWritten);
    s.Field("OnlyOutside", &EatOnTouchComponent::mOnlyOutside, nox::kNonZeroText, nox::kNeverWritten);
}

void EatOnTouchComponent::SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta)
{
    nox::SaveRecord<u8>(*this, *pool, static_cast<const EatOnTouchComponent*>(master), delta);
}

void EatOnTouchComponent::LoadState(nox::MemoryPool* pool, const nox::Component* master)
{
    nox::LoadRecord<u8>(*this, *pool, static_cast<const EatOnTouchComponent*>(master));
}

void EatOnTouchComponent::ParseXMLElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement*)
{
    nox::ParseSetting(*this, name, text);
}

void EatOnTouchComponent::CopyFrom(const nox::Component* source)
{
    const auto* s = static_cast<const EatOnTouchComponent*>(source);
    mKillObjectType = s->mKillObjectType;
    mExcludeObjectType = s->mExcludeObjectType;
    mPlaySound = s->mPlaySound;
    mOnlyOutside = s->mOnlyOutside;
}

void EatOnTouchComponent::OnCollision(nox::GameObjectHandle* other)
{
    // The handle may be null or may no longer refer to an object, so both are checked before
    // mObject is dereferenced.
    if (!other || !mOwner || !other->IsValid())
        return;
    if (!IsVictim(*mOwner, *other->mObject, mKillObjectType, mExcludeObjectType, mOnlyOutside))
        return;
    // Logged before the copy is made, because the victim is destroyed by that call and its name is
    // needed here.
    NOX_LOG(0) << "EatOnTouchComponent::OnCollision | " << mOwner->GetLogName() << " eats "
               << other->mObject->GetLogName() << std::endl;
    const nox::GameObjectHandle copy = SpawnEatenCopy(*other);
    if (mPlaySound)
        PlayGameSound("GobbleObject.xml", copy);
    // The spawn can fail, and not every copy has a chase component; in either case the victim is
    // still gone and only the chase is skipped.
    if (copy.IsValid())
        if (auto* chaser = copy->FindComponent<RollAndChaseTargetComponent>())
            chaser->mTarget = nox::GameObjectHandle(mOwner->GetID(), mOwner);
}

nox::GameObjectHandle EatOnTouchComponent::SpawnEatenCopy(const nox::GameObjectHandle& victim)
{
    return SpawnChasingCopy(victim);
}

bool EatOnTouchComponent::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document,
                                  nox::GameObject* master)
{
    return nox::SaveSettings(*this, element, document, master);
}
