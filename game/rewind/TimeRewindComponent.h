// The rewind state that every rewindable object carries (component type GAME_CT_TIMEREWIND).
//
// It holds the object's time offset (its local frame is the rewind manager's frame index
// plus the offset: 0 for objects that run with global time, negative for objects sent
// back on their own), whether the object is a ghost, the three graphics values the ghost
// look replaced, and the local frame of the object's last movement. For an object typed
// GAME_GOT_CAN_MINIMAL_REWIND its record is all the history keeps of it.
//
// Record (a u8 mask, then the fields of the set bits in this order): 0x01 ghost (1 byte),
// 0x02 time offset (i32), 0x04 last moved (i32), 0x08 saved rim colour (4 bytes r, g, b,
// a), 0x10 saved blending mode (i32), 0x20 saved distortion scale (float); 22 bytes in
// full. Moving in time and the trail timer are not recorded.
//
// The component has no settings, and an instance copies nothing from its archetype:
// every instance starts with the constructor's values. It is used only inside the
// gameplay state's step.
#pragma once

#include "core/NOXMath.h"
#include "game/GameEnums.h"
#include "objects/Component.h"

#include "platform/Types.h"

class TimeRewindComponent : public nox::Component
{
public:
    static constexpr int kComponentType = GAME_CT_TIMEREWIND;
    // Mask and every field.
    static constexpr int kFullRecordBytes = 22;

    // Not a ghost, offset 0, saved rim colour white, normal blending, distortion scale 1,
    // last moved 0.
    TimeRewindComponent();

    // The record against `master` (the archetype's component, or null: the record is then
    // complete).
    void SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta) override;
    // Fields whose bits are clear come from `master` when given.
    void LoadState(nox::MemoryPool* pool, const nox::Component* master) override;
    // The record's fields in order, walked by SaveState and LoadState alike.
    template <class Record> void RecordFields(Record& record, const TimeRewindComponent* m);
    // The record written at `at` and read from there with no ring around it, for the
    // rewind's walk over a step: the bytes of SaveState and LoadState. Each returns where
    // the record ends.
    u8* SaveStateAt(u8* at, const TimeRewindComponent* master, bool delta);
    const u8* LoadStateAt(const u8* at, const TimeRewindComponent* master);
    // No settings: every element is ignored.
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    // Copies nothing.
    void CopyFrom(const nox::Component* source) override;
    // No typed shortcut; marks whether the rewind's walk may write the record itself.
    void CacheInOwner(nox::GameObject& owner) override;
    // An object the stream gun can take (GAME_GOT_CAN_SINGLE_REWIND) whose outline is
    // clear gets a faint yellow outline (255, 255, 0, 24).
    void Init() override;
    // Writes nothing; keeps the empty element only for the archetype's own component.
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;
    // A ghost steps two local frames back (never before local frame 0), or at once to its
    // last movement when it stood still since before that; its look is forced again, and
    // while it moves in time it leaves a shrunken copy of itself ("RewindGhost.xml") about
    // every 0.1 s. Nothing outside ghost mode.
    void Update() override;
    // Notes the local frame when the object moved (by more than 0.01, or turned).
    void PostUpdate() override;
    // A ghost pushed more than 0.15 into a rewindable, explosive object sets off a time
    // explosion: both objects are replaced by dissolving copies, a burst and a sound mark
    // the spot, and the hero's stream gun waits for the button's release.
    void OnCollision(nox::GameObjectHandle* other) override;

    // Into ghost mode (nothing when already there): the body stops being driven, the
    // collider stops being pushed, the AI stops, and the look turns yellow, additive and
    // distorted, after the three graphics values are saved. Components the object lacks
    // are skipped.
    void EnterGhostMode();
    // Out of ghost mode (when in it): the body is driven again and woken, the collider is
    // pushed again, the AI runs, and the saved graphics values come back. In every case
    // the object stops counting as moving in time.
    void LeaveGhostMode();
    // Draws the object's past positions as a row of fading spheres, leaving the object
    // exactly as it was. Called by the stream gun every step it aims at or holds the object.
    // Preview: up to 25 spheres every 11 local frames back from the last movement, passing
    // over still stretches.
    void ShowHistory();

    bool IsGhost() const { return mGhost; }
    s32 GetTimeOffset() const { return mTimeOffset; }

    bool mGhost;
    // Local frame minus the manager's frame index, in steps: 0 or negative.
    s32 mTimeOffset;
    nox::Color mSavedRimColor;
    // A NOX_BLENDING_MODE_TYPES value.
    s32 mSavedBlendingMode;
    float mSavedDistortionScale;
    // Local frame of the object's last movement.
    s32 mLastMoved;
    // The last ghost step changed the local frame by 2 or more.
    bool mMovingInTime;
    // Seconds towards the next ghost trail.
    float mTrailTimer;

private:
    // Forces the ghost look (the saved values are left alone) and the ghost flag.
    void ApplyGhostLook();
    void SpawnTrail();
};
