/*
 * Turns the individual rewind of one object into the end of the level. The update polls the
 * object's rewind component and, while it reports ghost mode, reaches out to two others: the
 * hero's stream gun, whose release flag it clears, and the current game state, which it tells the
 * next level. No step remembers that an earlier one fired, so the calls repeat for as long as the
 * ghost mode lasts.
 */
#include "game/setpieces/CinematicOnRewindComponent.h"

#include "core/System.h"
#include "game/gameplay/GameplayServices.h"
#include "game/rewind/TimeRewindComponent.h"
#include "game/rewind/TimeRewindStreamGunComponent.h"
#include "objects/ComponentSettings.h"
#include "objects/ComponentState.h"
#include "objects/GameObject.h"
#include "states/GameState.h"
#include "states/GameStateManager.h"

CinematicOnRewindComponent::CinematicOnRewindComponent()
    : nox::MessageHandlingComponent<CinematicOnRewindComponent>(kComponentType), mCompleteDelay(0.0f),
      mCinematicState(0)
{
}

CinematicOnRewindComponent::~CinematicOnRewindComponent()
{
}

// Only the state value goes into the record. The settings stay out of it, so loading a moment from
// the history leaves them as they are.
template <class Record>
void CinematicOnRewindComponent::RecordFields(Record& record, const CinematicOnRewindComponent* m)
{
    record.Field(mCinematicState, m ? &m->mCinematicState : nullptr);
}

template <class Settings> void CinematicOnRewindComponent::SettingFields(Settings& s)
{
    s.Field("CinematicCamera", &CinematicOnRewindComponent::mCinematicCamera, nox::kWordText);
    s.Field("TargetLevel", &CinematicOnRewindComponent::mTargetLevel, nox::kWordText);
    s.Field("CompleteDelay", &CinematicOnRewindComponent::mCompleteDelay);
}

void CinematicOnRewindComponent::SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta)
{
    nox::SaveRecord<u8>(*this, *pool, static_cast<const CinematicOnRewindComponent*>(master), delta);
}

void CinematicOnRewindComponent::LoadState(nox::MemoryPool* pool, const nox::Component* master)
{
    nox::LoadRecord<u8>(*this, *pool, static_cast<const CinematicOnRewindComponent*>(master));
}

void CinematicOnRewindComponent::ParseXMLElement(const std::string& name, const std::string& text,
                                                 const tinyxml2::XMLElement*)
{
    nox::ParseSetting(*this, name, text);
}

// Copies the recorded state value along with the settings, so an instance starts with whatever
// value its source holds.
void CinematicOnRewindComponent::CopyFrom(const nox::Component* source)
{
    const auto* s = static_cast<const CinematicOnRewindComponent*>(source);
    mCinematicCamera = s->mCinematicCamera;
    mTargetLevel = s->mTargetLevel;
    mCinematicState = s->mCinematicState;
    mCompleteDelay = s->mCompleteDelay;
}

void CinematicOnRewindComponent::Update()
{
    if (!mOwner || (mOwner->mTypeMask & GAME_GOT_CAN_SINGLE_REWIND) == 0)
        return;
    const TimeRewindComponent* rewind = mOwner->FindComponent<TimeRewindComponent>();
    if (!rewind || !rewind->IsGhost())
        return;

    // Looked up afresh in each firing step, so no handle to the hero is kept that could outlive
    // him.
    const nox::GameObjectHandle hero = FindHero();
    // Nothing in this class sets the flag back to true, so the lock stays on the gun after the
    // ghost mode ends unless other code or a loaded record changes it.
    if (hero.IsValid())
        if (TimeRewindStreamGunComponent* gun = hero->FindComponent<TimeRewindStreamGunComponent>())
            gun->mReleaseOnButtonUp = false;

    // Does not depend on the gun having been found. A missing state manager or an empty state
    // stack just skips the call, and the next step tries again.
    const nox::GameStateManager* states = nox::System::Instance()->mStateManager;
    if (nox::GameState* state = states ? states->GetCurrentState() : nullptr)
        state->OnLevelComplete(mTargetLevel);
}

bool CinematicOnRewindComponent::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document,
                                         nox::GameObject* master)
{
    return nox::SaveSettings(*this, element, document, master);
}
