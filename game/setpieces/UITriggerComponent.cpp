/*
 * Drives the alpha of its object's graphics colour from trigger messages through a small state
 * machine. The message handler only changes the wanted state and loads timers; Update waits out
 * those timers, moves a single fade timer up or down and derives the alpha from it. The current
 * state follows the wanted one only when a fade has finished, so a difference between the two
 * means a wait or a fade is under way.
 */
#include "game/setpieces/UITriggerComponent.h"

#include "core/HashString.h"
#include "core/Logger.h"
#include "game/gameplay/GameplayServices.h"
#include "graphics/GraphicsComponent.h"
#include "objects/ComponentSettings.h"
#include "objects/ComponentState.h"
#include "objects/GameObject.h"

#include <algorithm>

#include <string>

namespace
{
// The alpha `timer` seconds into a fade of `duration` seconds (timer below duration).
u8 FadeAlpha(float timer, float duration)
{
    // The duration must be above zero, which both callers make sure of. 0.5 s into a 2 s fade
    // gives 63.75, cut to 63.
    return static_cast<u8>(nox::Clamp(timer / duration * 255.0f, 0.0f, 255.0f));
}
} // namespace

UITriggerComponent::UITriggerComponent()
    : nox::MessageHandlingComponent<UITriggerComponent>(kComponentType), mTriggerHash(0), mStartAlpha(0), mEndAlpha(0),
      mFadeInTime(0.0f), mFadeOutTime(0.0f), mFadeTimer(0.0f), mTriggerDelay(0.0f), mDelayTimer(0.0f),
      mCloseDelay(0.0f), mCloseTimer(0.0f), mTriggerUIType(GAME_TRIGGERUI_TOGGLE), mTarget(kHidden), mCurrent(kHidden)
{
}

UITriggerComponent::~UITriggerComponent()
{
}

template <class Record> void UITriggerComponent::RecordFields(Record& record, const UITriggerComponent* m)
{
    record.Field(mFadeTimer, m ? &m->mFadeTimer : nullptr);
    record.Field(mDelayTimer, m ? &m->mDelayTimer : nullptr);
    record.Field(mCloseTimer, m ? &m->mCloseTimer : nullptr);
    record.Field(mTarget, m ? &m->mTarget : nullptr);
    record.Field(mCurrent, m ? &m->mCurrent : nullptr);
}

template <class Settings> void UITriggerComponent::SettingFields(Settings& s)
{
    // Goes through the setter so that the hash is renewed together with the text.
    s.Accessor("TriggerName", &UITriggerComponent::GetTriggerName, &UITriggerComponent::SetTriggerName, nox::kWordText);
    s.Enum("TriggerUIType", &UITriggerComponent::mTriggerUIType, "GAME_TRIGGERUI_TYPES");
    // The alphas pass through int accessors that keep one byte, so 300 would be stored as 44.
    s.Accessor("StartAlpha", &UITriggerComponent::GetStartAlpha, &UITriggerComponent::SetStartAlpha);
    s.Accessor("EndAlpha", &UITriggerComponent::GetEndAlpha, &UITriggerComponent::SetEndAlpha);
    s.Field("FadeInTime", &UITriggerComponent::mFadeInTime);
    s.Field("FadeOutTime", &UITriggerComponent::mFadeOutTime);
    s.Field("TriggerDelay", &UITriggerComponent::mTriggerDelay);
    s.Field("CloseDelay", &UITriggerComponent::mCloseDelay);
}

void UITriggerComponent::SetTriggerName(const std::string& name)
{
    mTriggerName = name;
    mTriggerHash = HashString(mTriggerName);
}

void UITriggerComponent::SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta)
{
    nox::SaveRecord<u8>(*this, *pool, static_cast<const UITriggerComponent*>(master), delta);
}

void UITriggerComponent::LoadState(nox::MemoryPool* pool, const nox::Component* master)
{
    nox::LoadRecord<u8>(*this, *pool, static_cast<const UITriggerComponent*>(master));
}

void UITriggerComponent::ParseXMLElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement*)
{
    if (!nox::ParseSetting(*this, name, text))
        NOX_LOG(2) << "UITriggerComponent::ParseXMLElement| Invalid data" << std::endl;
}

void UITriggerComponent::CopyFrom(const nox::Component* source)
{
    const auto* s = static_cast<const UITriggerComponent*>(source);
    mTriggerName = s->mTriggerName;
    mTriggerHash = s->mTriggerHash;
    mStartAlpha = s->mStartAlpha;
    mEndAlpha = s->mEndAlpha;
    mFadeInTime = s->mFadeInTime;
    mFadeOutTime = s->mFadeOutTime;
    mTriggerDelay = s->mTriggerDelay;
    mCloseDelay = s->mCloseDelay;
    mTriggerUIType = s->mTriggerUIType;
}

void UITriggerComponent::Init()
{
    mTriggerHash = HashString(mTriggerName);
    mFadeTimer = mDelayTimer = mCloseTimer = 0.0f;
    mTarget = kHidden;
    mCurrent = kHidden;
    nox::GraphicsComponent* graphics = mOwner ? mOwner->mGraphicsComponent : nullptr;
    // The state and timers are already reset at this point, so an object without graphics still
    // starts as hidden.
    if (!graphics)
        return;
    nox::Color color = graphics->GetColor();
    color.a = mStartAlpha;
    graphics->SetColor(color);
    // A time-limited plate keeps the visibility it was loaded with.
    if ((mTriggerUIType & 1) == 0)
        graphics->SetVisible(true);
}

void UITriggerComponent::OnTriggerRegionMessage(nox::TriggerRegionMessage*)
{
    // A region sends its message every step something stands in it: only a change of
    // target is told.
    if (mOwner && mTarget == kHidden && mCurrent == kHidden)
        NOX_LOG(1) << "UITriggerComponent::OnTriggerRegionMessage | \"" << mOwner->GetLogName() << "\" fades in"
                   << std::endl;
    // The first two kinds act only on a settled state. In the middle of a fade they leave the
    // target alone, but while it is kShown they still reach the delay at the end, which pauses a
    // running fade-in without losing its progress.
    switch (mTriggerUIType)
    {
    case GAME_TRIGGERUI_TOGGLE:
        if (mTarget == kHidden && mCurrent == kHidden)
        {
            mFadeTimer = 0.0f;
            mTarget = kShown;
        }
        else if (mTarget == kShown && mCurrent == kShown)
        {
            mCloseTimer = mCloseDelay;
            mTarget = kHidden;
        }
        break;
    case GAME_TRIGGERUI_TIMELIMIT:
        if (mTarget == kHidden && mCurrent == kHidden)
        {
            mFadeTimer = 0.0f;
            mTarget = kShown;
        }
        break;
    case GAME_TRIGGERUI_FULLPERSIST:
        if (mCurrent == kShown)
        {
            // The fade-out's progress carried over into the fade-in; a fade-out of no time
            // has none to carry: the object still counts as fully shown.
            const float shown = mFadeOutTime > 0.0f ? mFadeTimer / mFadeOutTime : 1.0f;
            // Rescaling keeps the alpha from jumping. With 0.5 s left of a 2 s fade-out the share
            // is 0.25; for a 4 s fade-in the timer becomes 1 s, and both give alpha 63.
            mFadeTimer = shown * mFadeInTime;
        }
        mCurrent = kHidden;
        mTarget = kShown;
        // Returning here skips the trigger delay. A close delay still running needs no reset,
        // because Update clears it once the target is no longer kHidden.
        return;
    default:
        return;
    }
    // Even a zero delay holds the fade back by one step.
    if (mTarget == kShown)
        mDelayTimer = mTriggerDelay + 0.001f;
}

void UITriggerComponent::Update()
{
    const float dt = StepSeconds();
    // Delays last whole steps. With steps of 0.02 s, a delay of 0.051 s falls to 0.031, 0.011 and
    // -0.009, so three steps are waited and the fade moves in the fourth.
    if (mDelayTimer > 0.0f)
    {
        mDelayTimer -= dt;
        return;
    }
    // Drops the negative remainder, so that it is not carried into the record or a later wait.
    mDelayTimer = 0.0f;
    if (mTarget == kHidden && mCurrent == kShown && mCloseTimer > 0.0f)
    {
        mCloseTimer -= dt;
        return;
    }
    mCloseTimer = 0.0f;

    if ((mTriggerUIType == GAME_TRIGGERUI_TIMELIMIT || mTriggerUIType == GAME_TRIGGERUI_FULLPERSIST) &&
        mTarget == kShown && mCurrent == kShown)
    {
        // The shown object starts its close delay on its own; the fade-out below takes its
        // first step before the delay is waited out.
        mTarget = kHidden;
        mCloseTimer = mCloseDelay;
    }

    if (mTarget == kShown && mCurrent == kHidden)
        mFadeTimer = std::min(mFadeTimer + dt, mFadeInTime);
    else if (mTarget == kHidden && mCurrent == kShown)
        mFadeTimer = std::max(mFadeTimer - dt, 0.0f);

    nox::GraphicsComponent* graphics = mOwner ? mOwner->mGraphicsComponent : nullptr;
    // Without graphics the fade timer still moves, but the current state cannot advance, as that
    // happens only below.
    if (!graphics)
        return;
    nox::Color color = graphics->GetColor();
    if (mTarget == kShown && mCurrent != kShown)
    {
        // A fade-in time of zero ends here in its first step: the timer was capped at 0, which is
        // not below 0.
        if (!(mFadeTimer < mFadeInTime))
        {
            color.a = 255;
            // The fade-out counts the same timer down, so it has to be loaded with the full
            // fade-out time now.
            mFadeTimer = mFadeOutTime;
            mCurrent = kShown;
        }
        else
        {
            color.a = FadeAlpha(mFadeTimer, mFadeInTime);
        }
    }
    else if (mTarget == kHidden && mCurrent != kHidden)
    {
        // The second test keeps a fade-out time of zero or less away from the division in
        // FadeAlpha.
        if (!(mFadeTimer > 0.0f) || !(mFadeOutTime > 0.0f))
        {
            color.a = 0;
            // FULLPERSIST does not clear the timer when it shows a hidden object, so its next
            // fade-in depends on this zero.
            mFadeTimer = 0.0f;
            mCurrent = kHidden;
        }
        else
        {
            color.a = FadeAlpha(mFadeTimer, mFadeOutTime);
        }
    }
    // In a settled state the colour goes back unchanged, so the alpha set by Init lasts until the
    // first fade-in step replaces it.
    graphics->SetColor(color);
}

void UITriggerComponent::PostUpdate()
{
}

bool UITriggerComponent::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document,
                                 nox::GameObject* master)
{
    return nox::SaveSettings(*this, element, document, master);
}
