// The component of every door, gate, barrier and switch-driven obstacle. A trigger region's
// message opens it; it closes again by the rule of its door type:
//   GAME_DOOR_TRIGGER      opens once and stays open
//   GAME_DOOR_TOGGLE       each message from rest opens or closes it
//   GAME_DOOR_TIMELIMIT    closes DoorCloseDelay after it is fully open
//   GAME_DOOR_PERSIST      stays open while its region fires every step
//   GAME_DOOR_FULLPERSIST  reopens from wherever it is on every message, else as TIMELIMIT
// A door slides between its closed position and TargetOffset, or dissolves away (its
// graphics fade through the dissolve factor and it stops colliding). A switch ("IsButton")
// plays the switch sound instead of the sliding one and closes silently. An oscillator on
// the same object is paused while the door slides and resumes once it is closed again.
//
// The message is only noted by the handler's side effects; the door moves in its next
// Update (each step, before the physics). Times are in seconds; a motion of no duration
// completes in one step. The door's state is recorded, so a rewound door slides or
// dissolves back with the world.
//
// Settings ("DoorType" by enumerator name, "StartState" as a character code: 1 open, 2 or
// 0 closed, other codes are kept with a level-1 warning; the rest as the table in the
// source) are written in their table's order; "TimeTakenToOpen" and "DoorTriggerDelay" are
// left out while they are drawn at random. An unknown tag is logged at level 2.
//
// Record: a u32 mask, then the fields of RecordFields in order.
#pragma once

#include "game/GameEnums.h"
#include "objects/MessageHandlingComponent.h"

#include "platform/Audio.h"
#include "platform/Types.h"

#include <glm/vec3.hpp>

#include <string>

namespace nox
{
class TriggerRegionMessage;
} // namespace nox

class GameSoundManager;

class DoorComponent : public nox::MessageHandlingComponent<DoorComponent>
{
public:
    static constexpr int kComponentType = GAME_CT_DOOR;
    // Door states.
    static constexpr u8 kOpen = 1;
    static constexpr u8 kClosed = 2;

    DoorComponent();

    void SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta) override;
    void LoadState(nox::MemoryPool* pool, const nox::Component* master) override;
    template <class Record> void RecordFields(Record& record, const DoorComponent* m);
    template <class Settings> void SettingFields(Settings& s);
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    // The settings and the motion's progress; not OriginalPosition and TriggerName, which
    // belong to the instance.
    void CopyFrom(const nox::Component* source) override;
    // Settles the start state and position and draws the randomised times (open time first).
    void Init() override;
    void Update() override;
    // Stops the sliding sound of a resting door.
    void PostUpdate() override;
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;

    // The region fired: opens (or for a toggle closes) by the door type.
    void OnTriggerRegionMessage(nox::TriggerRegionMessage* message);
    // The editor's buttons: the present position becomes the open or the closed one.
    void SaveTargetPosition();
    void SaveOriginalPosition();

    bool IsMoving() const { return mTargetState != mCurrentState; }
    bool IsOpen() const { return mTargetState == kOpen && mCurrentState == kOpen; }
    bool IsClosed() const { return mTargetState == kClosed && mCurrentState == kClosed; }

    float GetDoorTriggerDelay() const { return mDoorTriggerDelay; }
    int GetDoorType() const { return mDoorType; }
    const std::string& GetTriggerName() const { return mTriggerName; }
    bool GetIsDissolve() const { return mIsDissolve; }
    bool GetIsButton() const { return mIsButton; }
    bool GetRandomizeOpenTime() const { return mRandomizeOpenTime; }
    bool GetRandomizeTriggerTime() const { return mRandomizeTriggerTime; }
    float GetOpenTimeMin() const { return mOpenTimeMin; }
    float GetOpenTimeMax() const { return mOpenTimeMax; }
    float GetTriggerTimeMin() const { return mTriggerTimeMin; }
    float GetTriggerTimeMax() const { return mTriggerTimeMax; }
    char GetStartState() const { return mStartState; }
    // Keeps any code; one that is no state (0, 1 or 2) is logged at level 1.
    void SetStartState(char state);
    bool GetForceInitialPosition() const { return mForceInitialPosition; }
    float GetTimeTakenToOpen() const { return mTimeTakenToOpen; }
    float GetTimeTakenToClose() const { return mTimeTakenToClose; }
    float GetDoorCloseDelay() const { return mDoorCloseDelay; }

    glm::vec3 mOriginalPosition;
    glm::vec3 mTargetOffset;
    // Offset from the closed position at which the present opening began (an oscillating
    // door opens from where the oscillation carried it).
    glm::vec3 mStartOffset;
    float mTimeTakenToOpen;
    float mTimeTakenToClose;
    // Progress: 0 closed; opening counts up to the open time, closing down from the close time.
    float mMoveTimer;
    float mDoorTriggerDelay;
    float mDoorCloseDelay;
    float mCloseTimer;
    float mTriggerTimer;
    float mOpenTimeMin;
    float mOpenTimeMax;
    float mTriggerTimeMin;
    float mTriggerTimeMax;
    // A message arrived since the last Update.
    bool mTriggered;
    bool mIsDissolve;
    bool mIsButton;
    bool mRandomizeOpenTime;
    bool mRandomizeTriggerTime;
    bool mDissolveDistorts;
    bool mForceInitialPosition;
    u8 mDoorType;
    u8 mTargetState;
    u8 mCurrentState;
    std::string mTriggerName;
    u32 mTriggerNameHash;
    char mStartState;
    GameSoundManager* mSoundManager;
    plat::ChannelHandle mSlideChannel;
    // The opening sound of a persisting door plays once per opening.
    bool mOpenSoundPlayed;

private:
    void PlayOpeningSound();
    void PlayClosingSound();
    plat::ChannelHandle Play(const char* sound);
    // The oscillator's pause and resume (not for a colour-only wave).
    void SetOscillatorActive(bool active);
    void SetPosition(const glm::vec3& position);
};
