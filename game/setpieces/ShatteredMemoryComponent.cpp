#include "game/setpieces/ShatteredMemoryComponent.h"

#include "audio/AudioLayeringManager.h"
#include "core/Input.h"
#include "core/Logger.h"
#include "core/NOXMath.h"
#include "core/System.h"
#include "game/gameplay/GameplayServices.h"
#include "game/rewind/TimeRewindComponent.h"
#include "game/rewind/TimeRewindManager.h"
#include "game/rewind/TimeRewindStreamGunComponent.h"
#include "graphics/GraphicsComponent.h"
#include "objects/ComponentSettings.h"
#include "objects/ComponentState.h"
#include "objects/GameManager.h"
#include "objects/GameObject.h"

#include <algorithm>

#include <cmath>

namespace
{
constexpr float kDuckedMusic = 0.3f;
constexpr float kFullMusic = 1.0f;
constexpr float kFullShatterAmount = 180.0f;
} // namespace

ShatteredMemoryComponent::ShatteredMemoryComponent()
    : nox::Component(kComponentType), mVoiceChannel(0), mForwardChannel(0), mShatterValue(0.0f), mState(0)
{
}

template <class Record> void ShatteredMemoryComponent::RecordFields(Record& record, const ShatteredMemoryComponent* m)
{
    record.Field(mShatterValue, m ? &m->mShatterValue : nullptr);
    record.Field(mState, m ? &m->mState : nullptr);
}

template <class Settings> void ShatteredMemoryComponent::SettingFields(Settings& s)
{
    s.Field("VoiceClip", &ShatteredMemoryComponent::mVoiceClip);
    s.Field("ForwardVoice", &ShatteredMemoryComponent::mForwardVoice);
}

void ShatteredMemoryComponent::SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta)
{
    nox::SaveRecord<u16>(*this, *pool, static_cast<const ShatteredMemoryComponent*>(master), delta);
}

void ShatteredMemoryComponent::LoadState(nox::MemoryPool* pool, const nox::Component* master)
{
    const float heldValue = mShatterValue;
    const s32 heldState = mState;
    nox::LoadRecord<u16>(*this, *pool, static_cast<const ShatteredMemoryComponent*>(master));
    // Only the global rewind plays the value back: a single-object rewind leaves it to the
    // machine, and so does the object's own ghost mode for the state.
    const auto* rewind = nox::GameManagerManager::Instance()->FindManager<TimeRewindManager>();
    if (rewind && !rewind->IsRewinding())
        mShatterValue = heldValue;
    if (IsGhost())
        mState = heldState;
    ApplyShatterAmount();
}

void ShatteredMemoryComponent::ParseXMLElement(const std::string& name, const std::string& text,
                                               const tinyxml2::XMLElement*)
{
    nox::ParseSetting(*this, name, text);
}

void ShatteredMemoryComponent::CopyFrom(const nox::Component* source)
{
    const auto* s = static_cast<const ShatteredMemoryComponent*>(source);
    mVoiceClip = s->mVoiceClip;
    mForwardVoice = s->mForwardVoice;
    mShatterValue = s->mShatterValue;
    mVoiceChannel = 0;
    mForwardChannel = 0;
}

void ShatteredMemoryComponent::Init()
{
    SetCannotSingleRewind(true);
    mState = 0;
}

void ShatteredMemoryComponent::Update()
{
    switch (mState)
    {
    case 0:
        break;
    case 1:
        SetMusicFactor(kDuckedMusic);
        SetCannotSingleRewind(true);
        mVoiceChannel = PlayGameSound(mVoiceClip, nox::GameObjectHandle(), true, mVoiceChannel);
        mState = 2;
        break;
    case 2:
        mShatterValue = nox::Clamp(mShatterValue + kShatterStep, kWhole, kShattered);
        if (!IsChannelPlaying(mVoiceChannel))
            mState = 3;
        break;
    case 3:
        SetCannotSingleRewind(false);
        SetMusicFactor(kFullMusic);
        mState = 4;
        break;
    case 4:
        if (IsGhost())
        {
            SetGunReleaseAllowed(false);
            mState = 5;
        }
        break;
    case 5:
        SetMusicFactor(kDuckedMusic);
        mForwardChannel = PlayGameSound(mForwardVoice, nox::GameObjectHandle(), true, mForwardChannel);
        mState = 6;
        break;
    case 6:
        mShatterValue = nox::Clamp(mShatterValue - kShatterStep, kWhole, kShattered);
        if (!IsChannelPlaying(mForwardChannel))
        {
            if (nox::Input* input = nox::System::Instance()->mInput)
                input->ForceMouseRelease(NOX_INPUT_MOUSE_1);
            SetMusicFactor(kFullMusic);
            SetGunReleaseAllowed(true);
            mState = 0;
        }
        break;
    default:
        NOX_LOG(2) << "Invalid shattered memory state" << std::endl;
        break;
    }
    ApplyShatterAmount();
}

void ShatteredMemoryComponent::ApplyShatterAmount()
{
    if (!mOwner || !mOwner->mGraphicsComponent)
        return;
    // A value below the machine's range (a memory that never ran) shows a whole object.
    const float value = std::max(mShatterValue, kWhole);
    mOwner->mGraphicsComponent->SetShatterAmount(std::log(value) * kFullShatterAmount / std::log(kShattered));
}

bool ShatteredMemoryComponent::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document,
                                       nox::GameObject* master)
{
    return nox::SaveSettings(*this, element, document, master);
}

void ShatteredMemoryComponent::SetMusicFactor(float factor)
{
    if (nox::AudioLayeringManager* layers = nox::System::Instance()->mAudioLayeringManager)
        layers->mMasterFactor = factor;
}

void ShatteredMemoryComponent::SetCannotSingleRewind(bool on)
{
    if (!mOwner)
        return;
    mOwner->mFlags =
        on ? (mOwner->mFlags | GAME_GOF_CANNOT_SINGLE_REWIND) : (mOwner->mFlags & ~GAME_GOF_CANNOT_SINGLE_REWIND);
}

void ShatteredMemoryComponent::SetGunReleaseAllowed(bool allowed)
{
    const nox::GameObjectHandle hero = FindHero();
    if (!hero.IsValid())
        return;
    if (auto* gun = hero->FindComponent<TimeRewindStreamGunComponent>())
        gun->mReleaseOnButtonUp = allowed;
}

bool ShatteredMemoryComponent::IsGhost() const
{
    const TimeRewindComponent* time = mOwner ? mOwner->FindComponent<TimeRewindComponent>() : nullptr;
    return time && time->IsGhost();
}
