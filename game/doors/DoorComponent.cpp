/*
 * Moves or dissolves its object between a closed and an open end when trigger-region messages
 * arrive. Motion runs while mTargetState, the end being headed for, differs from mCurrentState,
 * the end being left. OnTriggerRegionMessage sets these states and the timers; Update waits out
 * the delays, advances mMoveTimer and turns its progress into a position or dissolve factor;
 * PostUpdate stops the sliding sound and rearms the opening one. mMoveTimer counts up to
 * mTimeTakenToOpen while opening and down from mTimeTakenToClose while closing. Init must run
 * first, since it settles the states and the sound manager.
 */
#include "game/doors/DoorComponent.h"

#include "ai/TriggerRegionMessage.h"
#include "core/HashString.h"
#include "core/Logger.h"
#include "core/NOXMath.h"
#include "game/audio/GameSoundManager.h"
#include "game/gameplay/GameplayServices.h"
#include "game/gameplay/OscillateComponent.h"
#include "graphics/GraphicsComponent.h"
#include "objects/ComponentSettings.h"
#include "objects/ComponentState.h"
#include "objects/GameManager.h"
#include "objects/GameObject.h"
#include "physics/CollisionDetComponent.h"

namespace
{
// Must equal the number of values RecordFields lists: ten single fields, three axes each for the
// target offset and the original position, then the door type and mTriggered, which makes 10 + 3 +
// 3 + 2 = 18.
constexpr int kRecordedFields = 18;
// The distortion scale of a dissolving door that distorts, at its closed end.
constexpr float kDissolveDistortion = 3.0f;
// Below this a door's dissolve factor counts as gone.
constexpr float kDissolvedBelow = 0.025f;
// Added to a trigger delay so that a zero delay still plays the opening sound one Update
// before the motion starts.
constexpr float kTriggerDelayMargin = 0.001f;

// How far a motion of `duration` has come at `timer`; a motion of no duration has no
// progress to show and ends in the step it starts.
float Progress(float timer, float duration)
{
    return duration > 0.0f ? timer / duration : 0.0f;
}

bool IsPersisting(u8 doorType)
{
    return doorType == GAME_DOOR_PERSIST || doorType == GAME_DOOR_FULLPERSIST;
}
} // namespace

// Both durations default to zero, which makes a motion finish in the step it starts, and the zero
// offset leaves the open end at the closed position.
DoorComponent::DoorComponent()
    : MessageHandlingComponent(kComponentType), mOriginalPosition(0.0f), mTargetOffset(0.0f), mStartOffset(0.0f),
      mTimeTakenToOpen(0.0f), mTimeTakenToClose(0.0f), mMoveTimer(0.0f), mDoorTriggerDelay(0.0f), mDoorCloseDelay(0.0f),
      mCloseTimer(0.0f), mTriggerTimer(0.0f), mOpenTimeMin(0.1f), mOpenTimeMax(1.0f), mTriggerTimeMin(0.0f),
      mTriggerTimeMax(1.0f), mTriggered(false), mIsDissolve(false), mIsButton(false), mRandomizeOpenTime(false),
      mRandomizeTriggerTime(false), mDissolveDistorts(false), mForceInitialPosition(false),
      mDoorType(GAME_DOOR_TRIGGER), mTargetState(0), mCurrentState(0), mTriggerNameHash(0), mStartState(0),
      mSoundManager(nullptr), mSlideChannel(0), mOpenSoundPlayed(false)
{
}

// Saving and loading both go through this list, so its order is the layout of the record. m is the
// master to compare with and may be null, in which case each field is given a null counterpart.
template <class Record> void DoorComponent::RecordFields(Record& record, const DoorComponent* m)
{
    record.Field(mMoveTimer, m ? &m->mMoveTimer : nullptr);
    record.Field(mCloseTimer, m ? &m->mCloseTimer : nullptr);
    record.Field(mTriggerTimer, m ? &m->mTriggerTimer : nullptr);
    record.Field(mTargetState, m ? &m->mTargetState : nullptr);
    record.Field(mCurrentState, m ? &m->mCurrentState : nullptr);
    record.Field(mTriggerNameHash, m ? &m->mTriggerNameHash : nullptr);
    record.Field(mTimeTakenToOpen, m ? &m->mTimeTakenToOpen : nullptr);
    record.Field(mTimeTakenToClose, m ? &m->mTimeTakenToClose : nullptr);
    record.Field(mDoorTriggerDelay, m ? &m->mDoorTriggerDelay : nullptr);
    record.Field(mDoorCloseDelay, m ? &m->mDoorCloseDelay : nullptr);
    nox::RecordEachAxis(record, mTargetOffset, m ? &m->mTargetOffset : nullptr);
    nox::RecordEachAxis(record, mOriginalPosition, m ? &m->mOriginalPosition : nullptr);
    record.Field(mDoorType, m ? &m->mDoorType : nullptr);
    record.Field(mTriggered, m ? &m->mTriggered : nullptr);
}

template <class Settings> void DoorComponent::SettingFields(Settings& s)
{
    s.Enum("DoorType", &DoorComponent::mDoorType, "GAME_DOOR_TYPES");
    s.Field("ForceInitialPosition", &DoorComponent::mForceInitialPosition);
    s.Field("IsDissolve", &DoorComponent::mIsDissolve);
    s.Field("IsButton", &DoorComponent::mIsButton);
    s.Accessor("StartState", &DoorComponent::GetStartState, &DoorComponent::SetStartState);
    s.Field("RandomizeOpenTime", &DoorComponent::mRandomizeOpenTime);
    s.Field("RandomizeTriggerTime", &DoorComponent::mRandomizeTriggerTime);
    s.Field("OriginalPosition", &DoorComponent::mOriginalPosition);
    s.Field("TargetOffset", &DoorComponent::mTargetOffset);
    // A randomized opening time is drawn again by Init, so the drawn value is kept out of the
    // saved settings; the trigger delay below follows the same rule.
    s.Field("TimeTakenToOpen", &DoorComponent::mTimeTakenToOpen, nox::WrittenIf(!mRandomizeOpenTime));
    s.Field("TimeTakenToClose", &DoorComponent::mTimeTakenToClose);
    s.Field("DoorTriggerDelay", &DoorComponent::mDoorTriggerDelay, nox::WrittenIf(!mRandomizeTriggerTime));
    s.Field("DoorCloseDelay", &DoorComponent::mDoorCloseDelay);
    s.Field("TriggerName", &DoorComponent::mTriggerName, nox::kWordText);
    s.Field("OpenTimeMin", &DoorComponent::mOpenTimeMin);
    s.Field("OpenTimeMax", &DoorComponent::mOpenTimeMax);
    s.Field("TriggerTimeMin", &DoorComponent::mTriggerTimeMin);
    s.Field("TriggerTimeMax", &DoorComponent::mTriggerTimeMax);
}

void DoorComponent::SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta)
{
    nox::SaveRecord<nox::RecordMask<kRecordedFields>>(*this, *pool, static_cast<const DoorComponent*>(master), delta);
}

void DoorComponent::LoadState(nox::MemoryPool* pool, const nox::Component* master)
{
    // The mask type has to be the one SaveState uses, or the record would be read with a different
    // layout.
    nox::LoadRecord<nox::RecordMask<kRecordedFields>>(*this, *pool, static_cast<const DoorComponent*>(master));
}

void DoorComponent::ParseXMLElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement*)
{
    if (!nox::ParseSetting(*this, name, text))
        NOX_LOG(2) << "DoorComponent::ParseXMLElement| Invalid data" << std::endl;
}

void DoorComponent::SetStartState(char state)
{
    // The check only logs. The value is stored either way, and Init later casts it unchanged into
    // both states.
    if (state != 0 && state != kOpen && state != kClosed)
        NOX_LOG(1) << "DoorComponent::SetStartState | StartState is the character code " << static_cast<int>(state)
                   << ", no door state (codes 1 open, 2 closed, 0 closed); the door keeps it and ignores its trigger"
                   << std::endl;
    mStartState = state;
}

// Copies settings and mMoveTimer but neither the two states nor the delay timers. Init derives
// those, so it has to run on a copy before the door is used.
void DoorComponent::CopyFrom(const nox::Component* source)
{
    const auto* s = static_cast<const DoorComponent*>(source);
    mTargetOffset = s->mTargetOffset;
    mMoveTimer = s->mMoveTimer;
    mTimeTakenToOpen = s->mTimeTakenToOpen;
    mTimeTakenToClose = s->mTimeTakenToClose;
    mDoorTriggerDelay = s->mDoorTriggerDelay;
    mDoorCloseDelay = s->mDoorCloseDelay;
    mDoorType = s->mDoorType;
    mIsDissolve = s->mIsDissolve;
    mIsButton = s->mIsButton;
    mOpenTimeMin = s->mOpenTimeMin;
    mOpenTimeMax = s->mOpenTimeMax;
    mTriggerTimeMin = s->mTriggerTimeMin;
    mTriggerTimeMax = s->mTriggerTimeMax;
    mRandomizeOpenTime = s->mRandomizeOpenTime;
    mRandomizeTriggerTime = s->mRandomizeTriggerTime;
    mForceInitialPosition = s->mForceInitialPosition;
    mStartState = s->mStartState;
}

void DoorComponent::Init()
{
    mSoundManager = nox::GameManagerManager::Instance()->FindManager<GameSoundManager>();
    mTriggerNameHash = HashString(mTriggerName);
    mCloseTimer = 0.0f;
    mTriggerTimer = 0.0f;
    // Zero means that no start state was given and counts as closed. Both states get the same
    // value, so the door begins at rest.
    mTargetState = mStartState != 0 ? static_cast<u8>(mStartState) : kClosed;
    mCurrentState = mTargetState;
    mTriggered = false;
    if (mOwner)
    {
        // Either the configured origin moves the object, or the object's placement becomes the
        // origin. Every later position is computed from mOriginalPosition, so this must be settled
        // before the first Update.
        if (mForceInitialPosition)
            SetPosition(mOriginalPosition);
        else
            mOriginalPosition = mOwner->mPosition;
    }
    // The draw is linear between the limits: with 0.1 and 1.0, a fraction of 0.5 gives 0.5 * 0.9 +
    // 0.1 = 0.55 seconds.
    if (mRandomizeOpenTime)
        mTimeTakenToOpen = RandomFraction() * (mOpenTimeMax - mOpenTimeMin) + mOpenTimeMin;
    if (mRandomizeTriggerTime)
        mDoorTriggerDelay = RandomFraction() * (mTriggerTimeMax - mTriggerTimeMin) + mTriggerTimeMin;
    // The distortion type is checked once, here; Update then scales the distortion only for doors
    // that passed this test.
    if (mIsDissolve && mOwner && mOwner->mGraphicsComponent &&
        mOwner->mGraphicsComponent->GetDistortionType() == NOX_DT_VORTEX_RANDOM)
    {
        mDissolveDistorts = true;
        mOwner->mGraphicsComponent->SetDistortionScale(kDissolveDistortion);
    }
}

void DoorComponent::OnTriggerRegionMessage(nox::TriggerRegionMessage*)
{
    switch (mDoorType)
    {
    // Neither this handler nor Update ever sends a GAME_DOOR_TRIGGER door back to closed, so it
    // stays open once opened. A GAME_DOOR_TIMELIMIT door is turned round by Update when it is
    // open.
    case GAME_DOOR_TRIGGER:
    case GAME_DOOR_TIMELIMIT:
        if (IsClosed())
        {
            mMoveTimer = 0.0f;
            mTargetState = kOpen;
        }
        break;
    case GAME_DOOR_TOGGLE:
        if (IsClosed())
        {
            mMoveTimer = 0.0f;
            mTargetState = kOpen;
        }
        else if (IsOpen())
        {
            // The wait before closing is counted down by Update; mMoveTimer already holds the full
            // closing time from the end of the opening.
            mCloseTimer = mDoorCloseDelay;
            mTargetState = kClosed;
        }
        break;
    case GAME_DOOR_PERSIST:
    case GAME_DOOR_FULLPERSIST:
        // Open or closing: the progress carries over into the opening.
        if (mCurrentState == kOpen)
            mMoveTimer = Progress(mMoveTimer, mTimeTakenToClose) * mTimeTakenToOpen;
        mTargetState = kOpen;
        // Marking the door closed makes Update treat it as opening even if it was open. With
        // mMoveTimer at its full value the progress is 1, so the next Update lands it open again
        // at once.
        mCurrentState = kClosed;
        if (!mOpenSoundPlayed)
        {
            mOpenSoundPlayed = true;
            PlayOpeningSound();
        }
        break;
    default:
        // An unknown door type leaves before mTriggered is set, so the message has no effect.
        return;
    }
    mTriggered = true;
    // Persisting doors have no trigger delay; their sound has been handled above and they move in
    // the next Update. For the others a delay of 0.5 becomes 0.501.
    if (mTargetState == kOpen && !IsPersisting(mDoorType))
        mTriggerTimer = mDoorTriggerDelay + kTriggerDelayMargin;
    // Oscillation may have carried the object away from its origin. Update blends from this offset
    // to mTargetOffset instead of starting at the origin.
    if (mOwner && mCurrentState == kClosed && mOwner->FindComponent<OscillateComponent>())
        mStartOffset = mOwner->mPosition - mOriginalPosition;
}

void DoorComponent::Update()
{
    const float dt = StepSeconds();
    // While the delay runs nothing else in the door advances. The step that ends it plays the
    // sound and returns, so motion begins one Update later.
    if (mTriggerTimer > 0.0f)
    {
        mTriggerTimer -= dt;
        if (mTriggerTimer > 0.0f)
            return;
        if (!mOpenSoundPlayed)
            PlayOpeningSound();
        return;
    }
    mTriggerTimer = 0.0f;
    // Holds an open door before it closes. The closing sound belongs to the step in which the wait
    // ends, again one Update ahead of the motion.
    if (mTargetState == kClosed && mCurrentState == kOpen && mCloseTimer > 0.0f)
    {
        mCloseTimer -= dt;
        if (mCloseTimer > 0.0f)
            return;
        PlayClosingSound();
        return;
    }
    mCloseTimer = 0.0f;
    // These types close by themselves, so reaching the open end is enough to turn the target
    // round.
    if ((mDoorType == GAME_DOOR_TIMELIMIT || IsPersisting(mDoorType)) && IsOpen())
    {
        mCloseTimer = mDoorCloseDelay;
        mTargetState = kClosed;
    }
    // A persisting door whose region stopped firing counts as open from its progress on,
    // so that the next Update closes it from where it is.
    if (mDoorType == GAME_DOOR_PERSIST && !mTriggered && mCloseTimer <= 0.0f && mTargetState == kOpen)
    {
        mCloseTimer = mDoorCloseDelay;
        // The opposite rescaling to the one in the message handler: 1 second into a 4 second
        // opening is progress 0.25, which leaves 0.5 seconds of a 2 second closing.
        mMoveTimer = Progress(mMoveTimer, mTimeTakenToOpen) * mTimeTakenToClose;
        mCurrentState = kOpen;
    }

    // Evaluated after the state changes above, so a persisting door just marked open has equal
    // states and does not move in this step.
    const bool opening = mTargetState == kOpen && mCurrentState == kClosed;
    const bool closing = mTargetState == kClosed && mCurrentState == kOpen;
    // Clamping to the ends keeps the progress within 0 and 1 and lets the arrival tests below
    // compare directly with the limit.
    if (opening)
        mMoveTimer = std::min(mMoveTimer + dt, mTimeTakenToOpen);
    else if (closing)
        mMoveTimer = std::max(mMoveTimer - dt, 0.0f);

    if (!mOwner)
        return;
    nox::GraphicsComponent* graphics = mOwner->mGraphicsComponent;
    nox::CollisionDetComponent* collision = mOwner->mCollisionDetComponent;
    if (!graphics && !collision)
        return;

    if (mTargetState == kOpen && mCurrentState != kOpen)
    {
        const float t = Progress(mMoveTimer, mTimeTakenToOpen);
        if (!mIsDissolve)
        {
            // At t = 0 this is the offset position and at t = 1 the open end. On one axis, a start
            // offset of 0.5 and a target offset of 4 give 0.5 + 3.5 * 0.5 = 2.25 halfway.
            SetPosition(mOriginalPosition + mStartOffset + (mTargetOffset - mStartOffset) * t);
            // A running oscillator must not compete with the door for the position; it is switched
            // on again when the door has closed.
            SetOscillatorActive(false);
        }
        else
        {
            if (graphics)
            {
                graphics->SetDissolveFactor(nox::Clamp(1.0f - t, 0.0f, 1.0f));
                if (mDissolveDistorts)
                    graphics->SetDistortionScale((1.0f - t) * kDissolveDistortion);
            }
            // A dissolving door becomes ethereal from the first step of opening and stays so until
            // it has fully closed, not merely while it is invisible.
            if (collision)
                collision->SetFlag(nox::NOX_COLL_ETHEREAL, true);
        }
        if (mMoveTimer >= mTimeTakenToOpen)
        {
            if (!mIsDissolve)
            {
                SetPosition(mOriginalPosition + mTargetOffset);
                StopChannel(mSlideChannel);
            }
            else if (graphics)
            {
                graphics->SetDissolveFactor(0.0f);
            }
            // Closing counts down from its own duration, so the timer is loaded here: with 1
            // second to open and 3 to close it jumps from 1 to 3, and the progress stays 1.
            mMoveTimer = mTimeTakenToClose;
            mCurrentState = mTargetState;
            NOX_LOG(0) << "DoorComponent::Update | " << mOwner->GetName() << " is open" << std::endl;
        }
    }
    if (mTargetState == kClosed && mCurrentState != kClosed)
    {
        const float t = Progress(mMoveTimer, mTimeTakenToClose);
        if (!mIsDissolve)
        {
            // t falls from 1 to 0 here, so the same timer ratio leads from the open end back to
            // the origin. The start offset plays no part in closing.
            SetPosition(mOriginalPosition + mTargetOffset * t);
        }
        else
        {
            if (graphics)
            {
                graphics->SetDissolveFactor(nox::Clamp(1.0f - t, 0.0f, 1.0f));
                if (mDissolveDistorts)
                    graphics->SetDistortionScale((1.0f - t) * kDissolveDistortion);
            }
            mOpenSoundPlayed = false;
        }
        if (mMoveTimer <= 0.0f)
        {
            if (!mIsDissolve)
            {
                // Placed exactly at the origin before the oscillator is switched on again.
                SetPosition(mOriginalPosition);
                StopChannel(mSlideChannel);
                SetOscillatorActive(true);
            }
            else
            {
                if (graphics)
                    graphics->SetDissolveFactor(1.0f);
                if (collision)
                    collision->SetFlag(nox::NOX_COLL_ETHEREAL, false);
            }
            mMoveTimer = 0.0f;
            mCurrentState = mTargetState;
            NOX_LOG(0) << "DoorComponent::Update | " << mOwner->GetName() << " is closed" << std::endl;
        }
    }
    // Snaps a nearly vanished object to zero: at progress 0.98 the factor is about 0.02, below the
    // limit, and the remaining trace is removed.
    if (graphics && graphics->GetDissolveFactor() < kDissolvedBelow)
        graphics->SetDissolveFactor(0.0f);
    // Cleared after use, so in the next Update it tells whether the region fired in between. The
    // early returns above leave it set.
    mTriggered = false;
}

void DoorComponent::PostUpdate()
{
    // Equal states mean that no motion is pending, so a sliding sound has nothing left to
    // accompany.
    if (mTargetState == mCurrentState)
        StopChannel(mSlideChannel);
    // The latch opens again once the door is not open and not opening, so a region that
    // fires in every step of an opening plays the opening sound once, not once a step.
    if (IsPersisting(mDoorType) && mMoveTimer != mTimeTakenToClose && mTargetState != kOpen)
        mOpenSoundPlayed = false;
}

bool DoorComponent::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master)
{
    return nox::SaveSettings(*this, element, document, master);
}

// The open end is stored relative to mOriginalPosition, so the origin has to be right first;
// changing the origin later shifts the open end with it.
void DoorComponent::SaveTargetPosition()
{
    if (mOwner)
        mTargetOffset = mOwner->mPosition - mOriginalPosition;
}

void DoorComponent::SaveOriginalPosition()
{
    if (mOwner)
        mOriginalPosition = mOwner->mPosition;
}

void DoorComponent::PlayOpeningSound()
{
    if (mIsDissolve)
        Play("DoorOpen.xml");
    else if (mIsButton)
        Play("SwitchActivate.xml");
    else
        mSlideChannel = Play("DoorSlidingMedium.xml");
}

void DoorComponent::PlayClosingSound()
{
    if (mIsDissolve)
        Play("DoorClose.xml");
    else if (!mIsButton)
        mSlideChannel = Play("DoorSlidingMedium.xml");
}

plat::ChannelHandle DoorComponent::Play(const char* sound)
{
    // Without a sound manager or an owner the result is 0, the value mSlideChannel also starts
    // with.
    if (!mSoundManager || !mOwner)
        return 0;
    return mSoundManager->Play(sound, nox::GameObjectHandle(mOwner->GetID(), mOwner), 1.0f, false, false, 0);
}

void DoorComponent::SetOscillatorActive(bool active)
{
    if (auto* oscillator = mOwner->FindComponent<OscillateComponent>())
        if (oscillator->mTypeBits != GAME_OSC_COLOR)
            oscillator->mActive = active;
}

void DoorComponent::SetPosition(const glm::vec3& position)
{
    // The caller must have checked mOwner. Writing the position and marking the transform belong
    // together, so door code moves the object through here.
    mOwner->mPosition = position;
    MarkTransformChanged(*mOwner);
}
