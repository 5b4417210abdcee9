/*
 * Turns a collision into a kill. A touching object is tested by IsVictim against the owner and the
 * settings held here; a victim is handed to SpawnDeadObject, and the handle that comes back serves
 * as the place of the kill sound. The settings are listed once in SettingFields, which serves both
 * the XML reader and the writer.
 */
#include "game/hazards/KillOnTouchComponent.h"

#include "core/Logger.h"
#include "game/gameplay/DeathSpawns.h"
#include "game/gameplay/GameplayServices.h"
#include "game/hazards/Victims.h"
#include "objects/ComponentSettings.h"
#include "objects/GameObject.h"

#include <bitset>

KillOnTouchComponent::KillOnTouchComponent()
    : nox::Component(kComponentType), mKillObjectType(GAME_GOT_DYNAMIC_ACTOR), mExcludeObjectType(0), mPlaySound(true),
      mOnlyOutside(false)
{
}

template <class Settings> void KillOnTouchComponent::SettingFields(Settings& s)
{
    s.EnumBits("KillObjectType", &KillOnTouchComponent::mKillObjectType, kVictimTypeEnums);
    s.EnumBits("ExcludeObjectType", &KillOnTouchComponent::mExcludeObjectType, kVictimTypeEnums, nox::kOrText);
    s.Field("PlaySound", &KillOnTouchComponent::mPlaySound, nox::kNonZeroText, nox::kNeverWritten);
    s.Field("OnlyOutside", &KillOnTouchComponent::mOnlyOutside, nox::kNonZeroText, nox::kNeverWritten);
}

void KillOnTouchComponent::ParseXMLElement(const std::string& name, const std::string& text,
                                           const tinyxml2::XMLElement*)
{
    nox::ParseSetting(*this, name, text);
}

void KillOnTouchComponent::CopyFrom(const nox::Component* source)
{
    // The cast is unchecked, so the source must be a component of this same class.
    const auto* s = static_cast<const KillOnTouchComponent*>(source);
    mKillObjectType = s->mKillObjectType;
    mExcludeObjectType = s->mExcludeObjectType;
    mPlaySound = s->mPlaySound;
    mOnlyOutside = s->mOnlyOutside;
}

void KillOnTouchComponent::OnCollision(nox::GameObjectHandle* other)
{
    // The owner is needed from here on: its position and scale go into the victim test and its
    // name into the log.
    if (!other || !mOwner || !other->IsValid())
        return;
    if (!IsVictim(*mOwner, *other->mObject, mKillObjectType, mExcludeObjectType, mOnlyOutside))
        return;
    // Logged before the spawn, while the victim's handle still leads to the object whose name is
    // printed.
    NOX_LOG(0) << "KillOnTouchComponent::OnCollision | " << mOwner->GetLogName() << " kills "
               << other->mObject->GetLogName() << std::endl;
    // OnlyOutside has a second effect here: besides narrowing the victims it selects the copy with
    // beams.
    const nox::GameObjectHandle copy = SpawnDeadObject(*other, DeadCopyMotion::kKeepsMoving,
                                                       mOnlyOutside ? DeadCopyBeams::kWith : DeadCopyBeams::kWithout);
    // The sound is attached to the copy because the victim itself has just been replaced.
    if (mPlaySound)
        PlayGameSound("DoorOpen.xml", copy);
}

bool KillOnTouchComponent::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document,
                                   nox::GameObject* master)
{
    const auto* archetype = master ? master->FindComponent<KillOnTouchComponent>() : nullptr;
    // Warns when the archetype itself is being saved, or an instance whose types differ from it,
    // so an instance that merely inherits a type of several bits stays quiet. A mask of 0x6 counts
    // two bits and warns, 0x4 counts one and does not. Without an archetype there is no warning.
    if (archetype && (archetype == this || archetype->mKillObjectType != mKillObjectType) &&
        std::bitset<32>(mKillObjectType).count() > 1)
        NOX_LOG(1) << "KillOnTouchComponent::SaveXML | KillObjectType " << mKillObjectType
                   << " has several bits; a killer reads back only the last one written" << std::endl;
    return nox::SaveSettings(*this, element, document, master);
}
