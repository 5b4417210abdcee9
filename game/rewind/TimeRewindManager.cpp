// The manager's lifecycle, the player's controls and playback; recording is in
// TimeRewindRecording.cpp.
#include "game/rewind/TimeRewindManager.h"

#include "core/Assert.h"
#include "core/EngineEnums.h"
#include "core/FrameRateController.h"
#include "core/Input.h"
#include "core/Logger.h"
#include "core/System.h"
#include "core/XMLHelpers.h"
#include "game/rewind/RewindSoundControl.h"
#include "game/rewind/RewindRecords.h"
#include "game/rewind/TimeRewindComponent.h"
#include "game/rewind/TimeUpdateMessage.h"
#include "objects/GameObject.h"
#include "objects/GameObjectCollection.h"
#include "objects/GameObjectManager.h"

#include <tinyxml2.h>

#include <algorithm>

namespace
{
nox::FrameRateController* Timing()
{
    return nox::System::Instance()->mFrameRateController;
}

nox::Input* Keys()
{
    return nox::System::Instance()->mInput;
}

// The keys and the button that end a rewind when triggered.
const int kResumeKeys[] = {NOX_KEY_W, NOX_KEY_A, NOX_KEY_S, NOX_KEY_D, NOX_KEY_SPACE};
} // namespace

TimeRewindManager::TimeRewindManager() : TimeRewindManager(kMainPoolBytes, kAlternatePoolBytes, kScratchPoolBytes)
{
}

TimeRewindManager::TimeRewindManager(s32 mainPoolBytes, s32 alternatePoolBytes, s32 scratchPoolBytes)
    : nox::GameManager(kManagerType), mHistory(mainPoolBytes, kHistoryLimit), mTimelines(alternatePoolBytes),
      mScratchPool(scratchPoolBytes), mRewindables(nullptr), mTimeUpdateListeners(nullptr), mSounds(nullptr), mAppliedSpeed(0.0f),
      mRewindVelocity(0.0f), mFrameIndex(0), mRewinding(false), mRewindAllowed(true), mGlobalRewindEnabled(true),
      mEndOfHistoryTimer(0.0f), mFastForwardScale(1.0f), mReplaySpace(false), mBackupID(0), mSoundSpeed(1)
{
    ForgetMasters();
}

TimeRewindManager::~TimeRewindManager()
{
    delete mRewindables;
    delete mTimeUpdateListeners;
}

TimeRewindManager& TimeRewindManager::Global()
{
    static TimeRewindManager manager;
    return manager;
}

void TimeRewindManager::Load()
{
    nox::GameManagerManager::Instance()->AddManager(this);
    // A Load without Unload (a failed level change) must not leave collections behind.
    delete mRewindables;
    delete mTimeUpdateListeners;
    mMembers.Forget();
    mRewindables = new nox::GameObjectCollection(kRewindableTypes, std::vector<s32>());
    mTimeUpdateListeners = new nox::GameObjectCollection(NOX_GOT_ANY, GAME_CT_OSCILLATE);
    mGlobalRewindEnabled = true;
}

void TimeRewindManager::ParseXmlElement(const tinyxml2::XMLElement* element)
{
    if (!element)
        return;
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        ParseValue(child->Name(), child->GetText() ? child->GetText() : "");
}

void TimeRewindManager::ParseValue(const std::string& name, const std::string& text)
{
    if (name != "GlobalRewindEnabled")
        return;
    int value = 0;
    nox::ParseXMLText(text, value);
    mGlobalRewindEnabled = value != 0;
}

void TimeRewindManager::Init()
{
    mRewindAllowed = mGlobalRewindEnabled;
    mRewinding = false;
    // A fast-forward held when the last level ended must not carry into this one, where
    // rewinding (and with it the reset on releasing E) may be forbidden.
    mAppliedSpeed = 0.0f;
    mRewindVelocity = 0.0f;
    mEndOfHistoryTimer = 0.0f;
    mFastForwardScale = 1.0f;
    mReplaySpace = false;
    // The level's sounds start at their own speed.
    mSoundSpeed = 1;
    if (nox::FrameRateController* timing = Timing())
        timing->mTimeScale = 1.0f;
}

void TimeRewindManager::Update()
{
    mAppliedSpeed = 0.0f;
    if (mReplaySpace)
    {
        if (nox::Input* keys = Keys())
            keys->InjectKeyTrigger(NOX_KEY_SPACE);
        mReplaySpace = false;
    }
    LogStatistics(false);
}

void TimeRewindManager::UnInit()
{
    ClearHistory();
}

void TimeRewindManager::Unload()
{
    if (nox::GameManagerManager::Exists())
        nox::GameManagerManager::Instance()->RemoveManager(this);
    NOX_LOG(1) << "TimeRewindManager::Unload | Deleting RewindObjects" << std::endl;
    delete mRewindables;
    mRewindables = nullptr;
    delete mTimeUpdateListeners;
    mTimeUpdateListeners = nullptr;
}

void TimeRewindManager::SetSoundSpeed(int speed)
{
    mSoundSpeed = speed;
    if (mSounds)
        mSounds->SetSpeed(speed);
}

void TimeRewindManager::ResumeSoundSpeed()
{
    mSoundSpeed = 1;
    if (mSounds)
        mSounds->ResumeNormalSpeed();
}

void TimeRewindManager::StartRewind()
{
    // The gameplay state asks again in every step while the hero is gone: only the request
    // that starts the rewind is worth a line of the log.
    const bool starts = !mRewinding;
    mRewinding = true;
    SetSoundSpeed(0);
    if (starts)
        LogRewindEvent("TimeRewindManager::StartRewind | Rewinding");
}

void TimeRewindManager::SetRewindAllowed(bool allowed)
{
    if (allowed != mRewindAllowed)
        NOX_LOG(0) << "TimeRewindManager::SetRewindAllowed | The rewind is " << (allowed ? "allowed" : "locked")
                   << " from now on" << std::endl;
    mRewindAllowed = allowed;
}

void TimeRewindManager::Pause()
{
    // What reads the speed of time while the level is held (the post-processing draws on)
    // must see it standing, not the speed of the last step played.
    mAppliedSpeed = 0.0f;
    mFastForwardScale = 1.0f;
    if (nox::FrameRateController* timing = Timing())
        timing->mTimeScale = 1.0f;
}

// Time runs again from the current snapshot.
void TimeRewindManager::EndRewind()
{
    if (mRewindables)
        Resume(*mRewindables);
    mRewinding = false;
    ResumeSoundSpeed();
    LogRewindEvent("TimeRewindManager::Resume | Time resumes");
}

void TimeRewindManager::HandleInput()
{
    nox::Input* keys = Keys();
    if (!keys)
        return;
    if (mRewinding)
    {
        bool resume = keys->IsMouseTriggered(NOX_INPUT_MOUSE_1);
        for (int key : kResumeKeys)
            resume = resume || keys->IsKeyTriggered(key);
        if (resume)
        {
            const bool space = keys->IsKeyTriggered(NOX_KEY_SPACE);
            EndRewind();
            if (space)
                mReplaySpace = true;
        }
        return;
    }
    if (!mRewindAllowed)
        return;

    if (keys->IsKeyTriggered(NOX_KEY_Q))
    {
        if (keys->IsMousePressed(NOX_INPUT_MOUSE_1))
        {
            // The stream gun holds the left button: the press is swallowed, and the button
            // counts as released so that the gun lets its target go.
            keys->ForceMouseRelease(NOX_INPUT_MOUSE_1);
            keys->ForceKeyRelease(NOX_KEY_Q);
            keys->ForceKeyRelease(NOX_KEY_E);
        }
        else
        {
            StartRewind();
            // Fast-forward belongs to running time: the sounds stay held for the rewind.
            return;
        }
    }

    nox::FrameRateController* timing = Timing();
    if (keys->IsKeyPressed(NOX_KEY_E))
    {
        mFastForwardScale = std::min(mFastForwardScale + kFastForwardStep, kMaxFastForward);
        if (timing)
            timing->mTimeScale = mFastForwardScale;
        mAppliedSpeed = mFastForwardScale;
        SetSoundSpeed(static_cast<s32>(mFastForwardScale));
    }
    else
    {
        mAppliedSpeed = 0.0f;
        mFastForwardScale = 1.0f;
        if (timing)
            timing->mTimeScale = 1.0f;
        // Only when a fast-forward ends: setting the speed unpauses every sound, and a
        // sound paused elsewhere (a menu, the editor) must stay paused while time runs.
        if (mSoundSpeed != 1)
            SetSoundSpeed(1);
    }
}

void TimeRewindManager::UpdateRewinding()
{
    nox::FrameRateController* timing = Timing();
    nox::Input* keys = Keys();
    if (timing)
        timing->mTimeScale = 1.0f;

    float speed = 0.0f;
    const bool back = keys && keys->IsKeyPressed(NOX_KEY_Q) && mRewindAllowed;
    const bool forward = keys && keys->IsKeyPressed(NOX_KEY_E) && mRewindAllowed;
    if (back)
    {
        mRewindVelocity -= kRampStep;
        if (mRewindVelocity < -kMaxSpeed)
            mRewindVelocity = -kMaxSpeed;
        else if (mRewindVelocity > -1.0f)
            mRewindVelocity = -1.0f;
        speed = mRewindVelocity;
    }
    else if (forward)
    {
        mRewindVelocity += kRampStep;
        if (mRewindVelocity > kMaxSpeed)
            mRewindVelocity = kMaxSpeed;
        else if (mRewindVelocity < 1.0f)
            mRewindVelocity = 1.0f;
        speed = mRewindVelocity;
    }
    else
    {
        mRewindVelocity = 0.0f;
    }
    if (keys && keys->IsKeyPressed(NOX_KEY_SHIFT) && speed != 0.0f)
        speed = speed > 0.0f ? kMaxSpeed : -kMaxSpeed;
    mAppliedSpeed = speed;

    const s32 steps = static_cast<s32>(speed);
    SetSoundSpeed(mHistory.Empty() || IsAtOldest() || IsAtNewest() ? 0 : steps);
    const bool wasAtOldest = IsAtOldest();
    const s32 before = mFrameIndex;
    if (mRewindables)
        StepSnapshots(steps, *mRewindables);
    // With step lines on (only tests turn them on), a line for every tenth frame played past,
    // with where things stood, so that a test can follow the playback to the moment it stops
    // it at.
    if (mFrameIndex / kPlaybackLogFrames != before / kPlaybackLogFrames && nox::StepLinesOn())
        LogRewindEvent("TimeRewindManager::UpdateRewinding | Playing back");
    // Once per arrival: from here the rewind can go no further back.
    if (!wasAtOldest && IsAtOldest())
        LogRewindEvent("TimeRewindManager::UpdateRewinding | The oldest snapshot is reached");

    if (speed > 0.0f && IsAtNewest())
    {
        mEndOfHistoryTimer += timing ? timing->mStep : 1.0f / 60.0f;
        if (mEndOfHistoryTimer > kEndOfHistorySeconds)
        {
            EndRewind();
            mEndOfHistoryTimer = 0.0f;
        }
    }
    else
    {
        mEndOfHistoryTimer = 0.0f;
    }

    SendTimeUpdates();
    LogStatistics(true);
}

void TimeRewindManager::SendTimeUpdates()
{
    if (!mTimeUpdateListeners)
        return;
    mTimeUpdateListeners->Purge();
    TimeUpdateMessage message;
    // Handlers may destroy objects; such a handle turns invalid and is skipped. The
    // collection itself only changes when it is purged.
    for (auto& entry : mTimeUpdateListeners->mHandles)
        if (entry.second.IsValid())
            entry.second->SendMessage(message);
}

void TimeRewindManager::StepSnapshots(s32 n, nox::GameObjectGroup& group)
{
    nox::ProfileScope timer("RewindSaving");
    if (mHistory.Empty() || n == 0)
        return;
    const s32 newest = static_cast<s32>(mHistory.Count()) - 1;
    s32 current = mHistory.CurrentIndex();
    if (n < 0)
    {
        for (s32 loads = 0; loads < -n && current != 0; ++loads)
        {
            current = current < 0 ? newest : current - 1;
            mHistory.SetCurrent(current);
            LoadSnapshot(static_cast<u32>(current), group);
        }
        return;
    }
    if (current < 0 || current == newest)
        return;
    for (s32 loads = 0; loads < n && current != newest; ++loads)
    {
        ++current;
        mHistory.SetCurrent(current);
        LoadSnapshot(static_cast<u32>(current), group);
    }
}

void TimeRewindManager::LoadSnapshot(u32 index, nox::GameObjectGroup& group)
{
    if (index >= mHistory.Count())
        return;
    const RewindSnapshot snapshot = mHistory.At(index);
    RewindFrame* frame = mHistory.Frame(index);
    if (!frame)
        return;
    if (nox::FrameRateController* timing = Timing())
        timing->mLevelClock = snapshot.mGameClock;
    mFrameIndex = snapshot.mFrameIndex;

    nox::MemoryPool& pool = frame->Pool();
    nox::GameObjectManager* objects = nox::System::Instance()->mObjectManager;
    std::vector<RewindMembers::Member>& members = mMembers.Of(group);
    mLoadedMembers.assign(members.size(), 0);
    ForgetMasters();
    // The step's records and the group's members both come in ascending ID: one walk over
    // both finds each record's object.
    std::size_t member = 0;
    for (const FrameRecord& record : frame->Records())
    {
        const u32 id = record.mID;
        while (member < members.size() && members[member].mID < id)
            ++member;
        RewindMembers::Prefetch(members, member, true);
        nox::GameObject* object = nullptr;
        const bool listed = member < members.size() && members[member].mID == id;
        if (listed)
            object = RewindMembers::ObjectOf(members[member]);
        // A frame's records lie whole in its pool, never round its end.
        u8* const data = frame->Data(record);
        u32 archetypeHash = 0;
        nox::MemoryPool::LoadAt(data + sizeof(u32), archetypeHash);
        pool.mReadPos = data + 2 * sizeof(u32);
        const bool recreated = !object;
        if (recreated)
        {
            // It no longer exists: made again under its ID.
            nox::GameObject* obj = objects ? objects->MakeInstanceWithID(archetypeHash, id) : nullptr;
            NOX_ASSERT(obj);
            if (!obj)
                continue;
            object = obj;
            group.Add(nox::GameObjectHandle(id, obj));
        }
        TimeRewindComponent* time = nullptr;
        if (!ReadObjectRecord(pool, *object, MasterOf(object->mArchetypeHash), &time))
            continue;
        if (recreated)
            RegisterRecreatedName(*object);
        if (time && time->mTimeOffset != 0)
            SaveObjectFrame(id, *object);
        if (listed)
            mLoadedMembers[member] = 1;
    }

    // Members the step did not hold did not exist then: the rewindable ones go. Objects
    // made again above were loaded and are not among these members.
    bool purge = false;
    for (std::size_t k = 0; k < members.size(); ++k)
    {
        if (mLoadedMembers[k])
            continue;
        nox::GameObject* object = RewindMembers::ObjectOf(members[k]);
        if (!object)
        {
            purge = true;
            continue;
        }
        if ((object->mTypeMask & GAME_GOT_CAN_REWIND) && objects)
            objects->DiscardObject(*members[k].mHandle);
    }
    if (purge)
        group.Purge();
}

void TimeRewindManager::RegisterRecreatedName(nox::GameObject& object) const
{
    if (object.mNameHash == 0)
        return;
    nox::GameObjectManager* objects = nox::System::Instance()->mObjectManager;
    if (!objects)
        return;
    // The copy from the archetype left the archetype's name unregistered; the record says
    // which name the object had.
    auto known = mNames.find(object.mNameHash);
    if (known != mNames.end())
    {
        object.mName.clear();
        object.SetName(known->second);
    }
    else if (object.mMaster && object.mNameHash == object.mMaster->mNameHash && !object.mName.empty())
    {
        const std::string name = object.mName;
        object.mName.clear();
        object.SetName(name);
    }
    else
    {
        // Only the hash is known: registered under it, and unregistered by it when the
        // object goes again.
        object.mName.clear();
        objects->mNamedObjects.emplace(object.mNameHash, &object);
    }
}

void TimeRewindManager::Resume(nox::GameObjectGroup& group)
{
    if (const RewindSnapshot* current = mHistory.Current())
    {
        mFrameIndex = current->mFrameIndex;
        mHistory.DropFrom(static_cast<u32>(mHistory.CurrentIndex()));
        mTimelines.TrimFrom(mFrameIndex);
    }
    for (auto& entry : group.mHandles)
    {
        if (!entry.second.IsValid())
            continue;
        TimeRewindComponent* time = FindTimeRewindComponent(*entry.second.mObject);
        if (time && time->IsGhost())
            time->LeaveGhostMode();
    }
    mRewindVelocity = 0.0f;
}

bool TimeRewindManager::IsAtOldest() const
{
    if (mHistory.Empty())
        return true;
    const RewindSnapshot* current = mHistory.Current();
    return current && (mHistory.CurrentIndex() == 0 || current->mFrameIndex == mHistory.Oldest().mFrameIndex);
}

bool TimeRewindManager::IsAtNewest() const
{
    const RewindSnapshot* current = mHistory.Current();
    return !current || current->mFrameIndex == mHistory.Newest().mFrameIndex;
}
