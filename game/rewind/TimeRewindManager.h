// The time rewind: it records every rewindable object once per step of running time into
// the global history, plays that history backwards and forwards under the player's control
// (Q back, E forward, Shift at full speed; moving, jumping or clicking resumes time and cuts
// the newer history; E in running time fast-forwards), and keeps the private timelines of
// objects that live behind global time.
//
// There is one manager for the whole run (Global()), constructed before the entry point
// runs: it reserves its pools then (150 MiB main, 30 MiB alternate, 1 MiB scratch) as
// address space that costs memory only as the history fills. The gameplay state drives it
// while a level is loaded: Load (before the level file is read; registers it under
// GAME_MT_TIMEREWIND and creates its two collections), ParseXmlElement (the level element
// "TimeRewind"), Init (after the level's objects exist), then every step either
//     running time:  Update, the game sounds, the world, RewindSaving, HandleInput
//     rewinding:     UpdateRewinding, the game sounds' stopped update, HandleInput
// and at the end UnInit (the history is dropped) and Unload. Components reach it through
// GameManagerManager. The game sounds it is given (SetSoundControl) follow the speed of
// time.
//
// The frame index is the index the next recorded step receives (while rewinding, that of
// the current snapshot). An object's local frame is the frame index plus the time offset
// of its TimeRewindComponent.
//
// One thread: only the gameplay state's step calls it.
#pragma once

#include "core/MemoryPool.h"
#include "game/GameEnums.h"
#include "game/rewind/ObjectTimelines.h"
#include "game/rewind/RewindHistory.h"
#include "game/rewind/RewindMembers.h"
#include "objects/GameManager.h"

#include "platform/Types.h"

#include <glm/vec3.hpp>

#include <array>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tinyxml2
{
class XMLElement;
} // namespace tinyxml2

namespace nox
{
class GameObject;
class GameObjectHandle;
class GameObjectCollection;
class GameObjectGroup;
} // namespace nox

class RewindSoundControl;

class TimeRewindManager : public nox::GameManager
{
public:
    static constexpr int kManagerType = GAME_MT_TIMEREWIND;
    // Steps the global history keeps at most: three minutes.
    static constexpr u32 kHistoryLimit = 10800;
    static constexpr s32 kMainPoolBytes = 150 * 1024 * 1024;
    static constexpr s32 kAlternatePoolBytes = 30 * 1024 * 1024;
    static constexpr s32 kScratchPoolBytes = 1024 * 1024;
    // Objects recorded: any of GAME_GOT_CAN_REWIND, GAME_GOT_CAN_SINGLE_REWIND and
    // GAME_GOT_CAN_MINIMAL_REWIND.
    static constexpr u32 kRewindableTypes =
        GAME_GOT_CAN_REWIND | GAME_GOT_CAN_SINGLE_REWIND | GAME_GOT_CAN_MINIMAL_REWIND;
    // Playback: the ramp per update, the speed limit (snapshots per update), and how long
    // pushing forward at the newest snapshot takes to resume time.
    static constexpr float kRampStep = 0.01f;
    static constexpr float kMaxSpeed = 6.0f;
    static constexpr float kEndOfHistorySeconds = 1.5f;
    // With step lines on (see Logger.h), the playback writes a line to the log each time it
    // passes a multiple of this frame.
    static constexpr s32 kPlaybackLogFrames = 10;
    // Fast-forward: the time scale's rise per step and its limit.
    static constexpr float kFastForwardStep = 0.01f;
    static constexpr float kMaxFastForward = 3.0f;

    // The pools at their game sizes.
    TimeRewindManager();
    // Pools of the given sizes (tests and benchmarks).
    TimeRewindManager(s32 mainPoolBytes, s32 alternatePoolBytes, s32 scratchPoolBytes);
    // Deletes the collections still held; the pools go with the members.
    ~TimeRewindManager() override;

    TimeRewindManager(const TimeRewindManager&) = delete;
    TimeRewindManager& operator=(const TimeRewindManager&) = delete;

    // The manager of the run, made on first use (the entry point makes it before it runs).
    static TimeRewindManager& Global();

    // Lifecycle.
    // Registers the manager, creates the rewindables and the time-update listeners (they
    // take the objects the level makes from now on) and allows rewinding in the level.
    void Load() override;
    // The level element "TimeRewind": each child element goes to ParseValue.
    void ParseXmlElement(const tinyxml2::XMLElement* element);
    // "GlobalRewindEnabled": read as an integer, non-zero allows rewinding in the level and
    // 0 (or a text that is no number) forbids it. Other names are ignored.
    void ParseValue(const std::string& name, const std::string& text);
    // Rewinding is allowed as the level says, time runs, no fast-forward is left over.
    void Init() override;
    // A step of running time, before the world: the applied speed is 0 again, and a Space
    // press that resumed time counts as pressed in this step.
    void Update() override;
    // The history goes (ClearHistory).
    void UnInit();
    // Unregisters the manager and deletes its collections.
    void Unload() override;

    // Per step.
    // Records the step (after the world's update in running time).
    void RewindSaving();
    // A step while rewinding, in place of the world's update: steps through the history by
    // the keys' speed, resumes time after pushing forward at the newest snapshot for
    // 1.5 s, and tells every object its time was set.
    void UpdateRewinding();
    // The player's controls; every step, after the above.
    void HandleInput();

    // Control.
    void StartRewind();
    // The game is paused over the level (the in-game menu): time stands still until the
    // level's next step reads the keys again, whatever key is still down, and a
    // fast-forward ends. A rewind stays where it is.
    void Pause();
    // Leaves rewinding at the current snapshot: that one and every newer snapshot are
    // dropped (the next recording takes their place), private timelines lose their newer
    // states, and the group's ghosts leave ghost mode.
    void Resume(nox::GameObjectGroup& group);
    // Moves the current snapshot by n (negative back), loading every snapshot passed.
    void StepSnapshots(s32 n, nox::GameObjectGroup& group);
    // Sets the world to snapshot `index` (0 the oldest): level clock, frame index and every
    // recorded object; objects the snapshot holds but the world lost are re-created under
    // their IDs, and the group's rewindable objects it does not hold are discarded.
    void LoadSnapshot(u32 index, nox::GameObjectGroup& group);
    // Drops the oldest snapshot once the history holds `limit` (and the private states
    // saved before frame index - limit).
    void TrimHistory(u32 limit);
    // Stores the object's present state in its private timeline under its local frame.
    // The object must own a TimeRewindComponent (else the assertion "timeComp").
    void SaveObjectFrame(u32 objectID, nox::GameObject& object);
    // Drops the global history and every private timeline; the pools start afresh. The
    // frame index keeps counting.
    void ClearHistory();
    // Whether the player's Q and E move time (the level's setting at first); a change is
    // logged.
    void SetRewindAllowed(bool allowed);
    // The sounds that follow the speed of time (not owned; null: none). The gameplay
    // state sets them at Load and takes them back at Unload.
    void SetSoundControl(RewindSoundControl* sounds)
    {
        mSounds = sounds;
        mSoundSpeed = 1;
    }

    // One object's past. The object is passed by handle; a handle that does not match its
    // object fails the assertion "mObject && mID == mObject->GetID()" and nothing is done.
    // The object must own a TimeRewindComponent (else the assertion "timeComp").

    // Sets the object to its state at `localFrame`: from its private timeline when its
    // time offset is not 0 and the timeline holds that frame, else, unless
    // `snapshotsForbidden`, from the global snapshot FindObjectInSnapshot names. A
    // minimal-rewind object then hears a TimeUpdateMessage. False when nothing was loaded
    // (the object keeps its present state).
    bool LoadObjectFrame(const nox::GameObjectHandle& handle, s32 localFrame, bool snapshotsForbidden);
    // Where the object's record starts in the snapshot of `frame`. The search starts one
    // before the current snapshot (with none current, as right after a resume, at the
    // newest) and ends on the oldest when no snapshot in between has that frame; the
    // current snapshot itself is never taken unless it is the oldest. Null when the
    // handle does not resolve, the history is empty or that snapshot has no record of it.
    u8* FindObjectInSnapshot(const nox::GameObjectHandle& handle, s32 frame) const;
    // LoadObjectFrame with snapshots allowed; then `position` := the object's position and
    // `lastMoved` := its time component's last moved. Without a time component (the
    // assertion "timeComp") the result is false and the outputs are untouched.
    bool PeekObjectFrame(const nox::GameObjectHandle& handle, s32 localFrame, glm::vec3& position, s32& lastMoved);
    // Keeps the object's complete record at the start of the scratch pool, and puts it
    // back. One backup at a time: the next BackupObject replaces it.
    void BackupObject(const nox::GameObjectHandle& handle);
    void RestoreBackup(const nox::GameObjectHandle& handle);

    // Queries.
    // The current snapshot is the oldest (or has its frame index); true with no history.
    bool IsAtOldest() const;
    // There is no current snapshot, or it has the newest's frame index.
    bool IsAtNewest() const;
    bool IsRewinding() const { return mRewinding; }
    // The speed of time the rest of the game reads: while rewinding the playback speed
    // (negative backwards, 0 frozen); in running time 0, or the fast-forward scale in a
    // step in which E is held; 0 while the game is paused.
    float GetAppliedSpeed() const { return mAppliedSpeed; }
    s32 GetFrameIndex() const { return mFrameIndex; }
    bool IsRewindAllowed() const { return mRewindAllowed; }
    bool IsGlobalRewindEnabled() const { return mGlobalRewindEnabled; }
    float GetRewindVelocity() const { return mRewindVelocity; }
    float GetFastForwardScale() const { return mFastForwardScale; }

    // The storage, for the operations on one object's past.
    RewindHistory& GetHistory() { return mHistory; }
    ObjectTimelines& GetTimelines() { return mTimelines; }
    // One object's backup while its past is previewed.
    nox::MemoryPool& GetScratchPool() { return mScratchPool; }
    nox::GameObjectCollection* GetRewindables() const { return mRewindables; }
    nox::GameObjectCollection* GetTimeUpdateListeners() const { return mTimeUpdateListeners; }

private:
    void SendTimeUpdates();
    void SetSoundSpeed(int speed);
    void ResumeSoundSpeed();
    void EndRewind();
    // A re-created object is entered into the name registry under its recorded name.
    void RegisterRecreatedName(nox::GameObject& object) const;
    void NoteName(const nox::GameObject& object);
    void LogStatistics(bool rewinding);
    void LogRewindEvent(const char* event) const;
    // The master registered under the archetype hash, found once per step: no master
    // comes or goes while a step is recorded or loaded.
    const nox::GameObject* MasterOf(u32 archetypeHash);
    void ForgetMasters();

    RewindHistory mHistory;
    ObjectTimelines mTimelines;
    nox::MemoryPool mScratchPool;
    nox::GameObjectCollection* mRewindables;
    nox::GameObjectCollection* mTimeUpdateListeners;
    RewindSoundControl* mSounds;

    float mAppliedSpeed;
    float mRewindVelocity;
    s32 mFrameIndex;
    bool mRewinding;
    bool mRewindAllowed;
    bool mGlobalRewindEnabled;
    float mEndOfHistoryTimer;
    float mFastForwardScale;
    bool mReplaySpace;

    // The object whose record the scratch pool holds (0: none).
    u32 mBackupID;
    // The speed the game sounds were last told in running time or by a rewind's end.
    int mSoundSpeed;
    // Objects of the step being recorded whose time offset is not 0.
    std::vector<nox::GameObject*> mOffsetObjects;
    // Names of recorded objects not named as their archetype, by name hash, so that an
    // object re-created by playback gets its name back.
    std::unordered_map<u32, std::string> mNames;
    // Objects reported once for lacking the time component their type requires.
    std::unordered_set<u32> mReportedObjects;
    // The members of the group recorded or loaded last, in ascending ID, and which of
    // them a loaded step held.
    RewindMembers mMembers;
    std::vector<u8> mLoadedMembers;
    struct MasterSlot
    {
        u32 mHash;
        const nox::GameObject* mMaster;
        bool mKnown;
    };
    static constexpr u32 kMasterSlotBits = 6;
    std::array<MasterSlot, 1u << kMasterSlotBits> mMasters;
};
