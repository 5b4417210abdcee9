/*
 * Drives an object's scale from the level clock and keeps a looping sound alive on it. Update sets
 * the size, starts or restarts the loop, then adjusts its volume through UpdateSoundVolume, which
 * LoadState also calls so that a restored state is heard at the right loudness. mSoundStarted
 * remembers that the loop was once triggered, while mChannel is the current playback and stays out
 * of the record.
 */
#include "game/movers/RandomResizeComponent.h"

#include "game/gameplay/GameplayServices.h"
#include "objects/ComponentSettings.h"
#include "objects/ComponentState.h"
#include "objects/GameObject.h"
#include "physics/ForceGenerator.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace
{
const char* const kLoop = "GobblerLoop.xml";
// The loop's volume is this over the hero's distance...
constexpr float kVolumeDistance = 600.0f;
// ...and silent below this.
constexpr float kQuietest = 0.1f;
// The loop's own 3D distances: full volume right at the object, and no end to the fading,
// so the volume above decides what the hero hears.
constexpr float kLoopMinDistance = 0.5f;
constexpr float kLoopMaxDistance = 10000.0f;
} // namespace

RandomResizeComponent::RandomResizeComponent()
    : nox::Component(kComponentType), mMinSize(0.0f), mMaxSize(0.0f), mFrequency(10.0f), mActive(true),
      mSoundStarted(false), mChannel(0)
{
}

template <class Record> void RandomResizeComponent::RecordFields(Record& record, const RandomResizeComponent* m)
{
    // The order of these calls fixes the mask bits and the layout of the record, so saving and
    // loading must share it.
    record.Field(mActive, m ? &m->mActive : nullptr);
    record.Field(mSoundStarted, m ? &m->mSoundStarted : nullptr);
}

template <class Settings> void RandomResizeComponent::SettingFields(Settings& s)
{
    s.Field("MinSize", &RandomResizeComponent::mMinSize);
    s.Field("MaxSize", &RandomResizeComponent::mMaxSize);
    s.Field("Active", &RandomResizeComponent::mActive);
    s.Field("Frequency", &RandomResizeComponent::mFrequency, nox::kNeverWritten);
}

void RandomResizeComponent::SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta)
{
    nox::SaveRecord<u8>(*this, *pool, static_cast<const RandomResizeComponent*>(master), delta);
}

void RandomResizeComponent::LoadState(nox::MemoryPool* pool, const nox::Component* master)
{
    nox::LoadRecord<u8>(*this, *pool, static_cast<const RandomResizeComponent*>(master));
    UpdateSoundVolume();
}

void RandomResizeComponent::ParseXMLElement(const std::string& name, const std::string& text,
                                            const tinyxml2::XMLElement*)
{
    nox::ParseSetting(*this, name, text);
}

void RandomResizeComponent::CopyFrom(const nox::Component* source)
{
    const auto* s = static_cast<const RandomResizeComponent*>(source);
    mMinSize = s->mMinSize;
    mMaxSize = s->mMaxSize;
    mFrequency = s->mFrequency;
    // A copy must start without a channel; with the source's handle it would change the volume of
    // the source's loop and stop it in OnDestroy.
    mChannel = 0;
}

void RandomResizeComponent::Update()
{
    // While inactive the object keeps its last size, and a loop already playing is left as it is.
    if (!mActive || !mOwner)
        return;
    nox::GameObject& owner = *mOwner;
    // MinSize is the middle of the swing, not its lowest point: with MinSize 2 and MaxSize 3 the
    // size runs from 1 through 2 to 3. Taking the phase from the level clock means no phase of its
    // own has to be recorded.
    const float size = (mMaxSize - mMinSize) * std::sin(mFrequency * LevelClock()) + mMinSize;
    owner.SetScale(glm::vec3(size));
    const nox::GameObjectHandle self(owner.GetID(), &owner);
    // Once triggered, the loop no longer depends on gravity; a channel that has ended or was lost
    // is simply replaced.
    if (mSoundStarted)
    {
        if (!IsChannelPlaying(mChannel))
            mChannel = PlayGameSound(kLoop, self);
    }
    else if (const nox::GravityForceGenerator* gravity = FindGravity(owner))
    {
        if (gravity->mActive)
        {
            mChannel = PlayGameSound(kLoop, self);
            mSoundStarted = true;
        }
    }
    // Done after the start above, so a new loop gets its distance volume in the same step.
    UpdateSoundVolume();
    SetChannel3DMinMaxDistance(mChannel, kLoopMinDistance, kLoopMaxDistance);
}

void RandomResizeComponent::UpdateSoundVolume()
{
    if (mChannel == 0 || !mOwner)
        return;
    const nox::GameObjectHandle hero = FindHero();
    // Without a hero the channel keeps the volume it last had.
    if (!hero.IsValid())
        return;
    const float distance = glm::length(hero->mPosition - mOwner->mPosition);
    float volume = 1.0f;
    // Guards the division; practically on top of the hero the volume stays 1.
    if (distance >= 0.001f)
    {
        // At 1200 units the volume is 0.5 and at 6000 it is 0.1, still audible; at 8000 the
        // quotient 0.075 is cut to silence.
        volume = kVolumeDistance / distance;
        if (volume < kQuietest)
            volume = 0.0f;
    }
    SetChannelVolume(mChannel, volume);
}

void RandomResizeComponent::OnDestroy()
{
    StopChannel(mChannel);
}

bool RandomResizeComponent::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document,
                                    nox::GameObject* master)
{
    return nox::SaveSettings(*this, element, document, master);
}
