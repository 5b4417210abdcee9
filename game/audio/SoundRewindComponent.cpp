/*
 * Saves and restores the values from which a sound can be played again, using one field walk for
 * both directions. Settings and copying do nothing, so a component keeps the constructor's zeros
 * until its fields are filled from outside or a record is loaded.
 */
#include "game/audio/SoundRewindComponent.h"

#include "objects/ComponentState.h"
#include "objects/GameObject.h"

namespace
{
// Counts the Handle call in RecordFields as well as the Field calls; a new recorded value must
// raise it.
const int kRecordedFields = 7;
}

SoundRewindComponent::SoundRewindComponent()
    : Component(GAME_CT_SOUNDREWIND), mNameHash(0), mKey(0), mPosition(0), mVolume(0.0f), mAttachedID(0), mChannel(0)
{
}

template <class Record> void SoundRewindComponent::RecordFields(Record& record, const SoundRewindComponent* m)
{
    record.Field(mNameHash, m ? &m->mNameHash : nullptr);
    record.Field(mKey, m ? &m->mKey : nullptr);
    record.Field(mPosition, m ? &m->mPosition : nullptr);
    record.Field(mVolume, m ? &m->mVolume : nullptr);
    record.Handle(mAttached, this, m);
    record.Field(mAttachedID, m ? &m->mAttachedID : nullptr);
    record.Field(mChannel, m ? &m->mChannel : nullptr);
}

void SoundRewindComponent::SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta)
{
    nox::SaveRecord<nox::RecordMask<kRecordedFields>>(*this, *pool, static_cast<const SoundRewindComponent*>(master),
                                                      delta);
}

void SoundRewindComponent::LoadState(nox::MemoryPool* pool, const nox::Component* master)
{
    nox::LoadRecord<nox::RecordMask<kRecordedFields>>(*this, *pool, static_cast<const SoundRewindComponent*>(master));
}

void SoundRewindComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

// Takes nothing from the source: key, position and channel belong to one sound and must not pass
// to another.
void SoundRewindComponent::CopyFrom(const nox::Component*)
{
}

bool SoundRewindComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject* master)
{
    return master && master->FindComponentByType(GAME_CT_SOUNDREWIND) == this;
}
