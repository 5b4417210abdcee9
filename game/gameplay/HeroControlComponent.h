// The hero's controller (the one object named "Hero", archetype "Hero.xml"): it turns W, A,
// S, D and Space into forces on the hero's body, and makes the hero look, sound and
// animate as it moves.
//
// Every step (Update, before the physics; nothing in the level's first 0.3 s) it adds the
// step's entry to the distance history, probes the ground under the hero with a 0.9-scaled
// copy of its collider lowered to reach below it, lands (sound and dust after 0.2 s in the
// air), and, while the player has control (and the editor is in its Game mode), runs the
// movement step: a force along the camera-relative direction of the keys (on the ground up
// to MaxSpeed, in the air up to AirControlFactor x MaxSpeed), a hold that keeps the hero
// still on slopes below MaxInclineAngle, a stop on flat ground, the jump on a Space press
// and its boost while Space is held (up to ForceAir x MaxForceAirMultiplier), the turn
// towards the direction of travel, the head's lean towards the camera's view (bones 6 and
// 8), the clips and the footsteps. After the physics (PostUpdate) it carries the hero on a
// platform turning about the vertical axis, hangs it below a platform the stream gun is
// rewinding while it stands still on it, and keeps it on one axis while it pushes.
//
// A camera spline's BSplineMessage takes control away while its cinematic plays (code 0)
// and gives it back (code 1). The hero needs a body with gravity and drag generators, a
// collider and a main camera; a hero without one of them is not moved (reported once per
// object). Without an animation component it plays no clips and leans no bones; without a
// stream gun it never holds the beam's pose.
//
// Settings (floats): "ForceForward", "ForceUp", "ForceAir", "MaxForceAirMultiplier",
// "MaxInclineAngle" (degrees), "MaxSpeed", "AirControlFactor", "ForwardJumpBias"; another
// tag is reported (level 2) and ignored.
//
// Record: a u32 mask, then the fields of its set bits in this order: 0x1 ForceForward, 0x2
// ForceUp, 0x4 state flags (1 byte), 0x8 air time, 0x10 footstep timer, 0x20 footstep
// index (1 byte), 0x40 to 0x100 platform offset x, y, z, 0x200 idle time, 0x400 to 0x2000
// target orientation x, y, z, w, 0x4000 turn progress, 0x8000 to 0x40000 platform
// orientation x, y, z, w, 0x80000 to 0x200000 look direction x, y, z, 0x400000 jump latch
// timer; bits 23 to 31 stay clear. Loading also drops the newest distance entry, makes the
// ground probe again and leans the head as the restored look direction says.
#pragma once

#include "game/GameEnums.h"
#include "objects/GameObjectHandle.h"
#include "objects/MessageHandlingComponent.h"
#include "physics/Contact.h"

#include "platform/Types.h"

#include <glm/ext/quaternion_float.hpp>
#include <glm/vec3.hpp>

#include <map>
#include <string>

class GameSoundManager;

namespace nox
{
class AnimationComponent;
class BSplineMessage;
class Camera;
class CollisionPrimitive;
class PhysicsComponent;
} // namespace nox

class HeroControlComponent : public nox::MessageHandlingComponent<HeroControlComponent>
{
public:
    static constexpr int kComponentType = GAME_CT_HEROCONTROL;

    // Bits of mStateFlags.
    static constexpr u8 kGrounded = 0x01;
    static constexpr u8 kJumpBoost = 0x02;
    // A direction key produced a force in the last movement step.
    static constexpr u8 kMoving = 0x04;
    // The ground's normal is not vertical (also while no ground is found).
    static constexpr u8 kOnSlope = 0x08;
    // The player controls the hero; off while a camera spline plays a cinematic.
    static constexpr u8 kControlEnabled = 0x10;

    // The head's bones the lean turns.
    static constexpr u32 kNeckBone = 6;
    static constexpr u32 kHeadBone = 8;

    // HashString("Hero"), the name the hero is told apart by.
    static const u32 sHeroNameHash;
    // Set while Space is down and for 0.6 s after: the hero is not hung below a rewinding
    // platform meanwhile. Shared by every hero component.
    static bool sJumpLatch;

    HeroControlComponent();
    // Gives the ground probe back and empties the distance history.
    ~HeroControlComponent() override;

    void SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta) override;
    void LoadState(nox::MemoryPool* pool, const nox::Component* master) override;
    template <class Record> void RecordFields(Record& record, const HeroControlComponent* m);
    // The eight settings in the order they are written.
    template <class Settings> void SettingFields(Settings& s);
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    // The settings and the motion state; not the boost sum, the sensitivity, the sound
    // manager, the move direction, the push target or the distance history.
    void CopyFrom(const nox::Component* source) override;
    // Makes the ground probe, aims the turn at the present orientation and stands idle.
    void Init() override;
    void Update() override;
    void PostUpdate() override;
    void OnCollision(nox::GameObjectHandle* other) override;
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;

    // A cinematic starts (code 0): the player loses control and the hero stands idle; it
    // ended (code 1): the player has it again. Other codes and null change nothing.
    void OnBSplineMessage(nox::BSplineMessage* message);
    // Plays clip `name` (from its start only when it is not the current clip), then sets
    // the speed when one is given (>= 0). Answers whether the clip has ended; false
    // without an animation component.
    bool PlayAnimation(const std::string& name, float speed = -1.0f, bool loop = true);

    bool HasControl() const { return (mStateFlags & kControlEnabled) != 0; }
    bool IsGrounded() const { return (mStateFlags & kGrounded) != 0; }

    // Appends the entry of `levelClock` for a body moving at `speed` units per second: the
    // newest value plus speed x 0.01 (from 0, with a level-1 note, when empty).
    void AddTravel(float levelClock, float speed);

    // The steering direction d for the keys held, from the camera's orientation; false
    // when the keys give no direction.
    static bool KeyDirection(const glm::quat& camera, bool w, bool a, bool s, bool d, glm::vec3& direction);
    // `d`, or zero when the ground (normal n' with |y|) is too steep for the hero.
    glm::vec3 SlopeFilter(const glm::vec3& normal, const glm::vec3& d) const;
    // Places the ground probe below the hero.
    void PlaceProbe();
    // Makes the ground probe again from the hero's collider (the old one is given back).
    void CreateProbe();

    // What the hero inspector edits.
    float GetForceForward() const { return mForceForward; }
    float GetForceUp() const { return mForceUp; }
    float GetSensitivity() const { return mSensitivity; }
    void SetForceForward(float value) { mForceForward = value; }
    void SetForceUp(float value) { mForceUp = value; }
    void SetSensitivity(float value) { mSensitivity = value; }

    // Fields in their documented order.
    u8 mStateFlags;
    float mForceForward;
    float mForceUp;
    float mForceAir;
    // Sum of the boost forces of the present jump.
    float mAirBoost;
    float mMaxForceAirMultiplier;
    // Units per second.
    float mMaxSpeed;
    // Degrees.
    float mMaxInclineAngle;
    float mAirControlFactor;
    float mForwardJumpBias;
    // Shown and edited by the editor; nothing reads it.
    float mSensitivity;
    // Seconds since the hero last stood on ground.
    float mAirTime;
    // This step's ground probe result (bodies and normal).
    nox::Contact mGroundContact;
    nox::CollisionPrimitive* mGroundProbe;
    // The hero's position in the frame of the turning platform it rides; zero: not riding.
    glm::vec3 mPlatformOffset;
    glm::quat mPlatformOrientation;
    GameSoundManager* mSoundManager;
    float mFootstepTimer;
    u8 mFootstepIndex;
    // Seconds stood still on the ground.
    float mIdleTime;
    glm::quat mTargetOrientation;
    float mTurnProgress;
    // The camera's view in the hero's frame, as the lean shaped it.
    glm::vec3 mLookDirection;
    // This step's steering force; a unit vector after the movement step.
    glm::vec3 mMoveDirection;
    // The pushable the hero pushes this step; set by its PushComponent, cleared after
    // every PostUpdate.
    nox::GameObjectHandle mPushTarget;
    // Set to 0.05 by a PushComponent on contact, counted down while nothing is pushed.
    float mPushTimer;
    float mJumpLatchTimer;
    // Level time (s) -> distance travelled, ordered by time.
    std::map<float, float> mDistanceHistory;

private:
    // The value with a negative zero made positive. The record compares floats by value, so
    // it would bring back -0 as the archetype's +0: the recorded fields never hold -0.
    static glm::vec3 PlusZero(const glm::vec3& v) { return v + glm::vec3(0.0f); }
    static glm::quat PlusZero(const glm::quat& q) { return glm::quat(q.w + 0.0f, q.x + 0.0f, q.y + 0.0f, q.z + 0.0f); }

    // The parts the hero cannot move without; reports (once per object) what is missing.
    bool HasWhatMovementNeeds(nox::Camera*& camera);
    void MovementStep(nox::PhysicsComponent& body, nox::Camera& camera);
    // Grounded with no steering force: damps and floats the hero on a gentle slope.
    void HoldOnSlope(nox::PhysicsComponent& body, const glm::vec3& normal);
    void Turn(float dt);
    void RideTurningPlatform(nox::PhysicsComponent& body, float dt);
    void RideRewindingPlatform(float dt);
    void Push(nox::PhysicsComponent& body, float dt);

    // The landing's sound and dust, the take-off's; each logs where it happened, one line a
    // jump or a landing.
    void Land();
    void TakeOff();
    void Play(const char* sound);
    // The look direction from the camera and the lean (movement step, without a beam).
    void LookAndLean(nox::Camera& camera, bool beamEngaged);
    // Turns bones 6 and 8 towards the look direction L (in the hero's frame), or back.
    void LeanHead(nox::AnimationComponent& animation, const glm::vec3& look);
    void AnimateAndStep(bool beamEngaged, float dt);
    // "push", looped, at the hero's speed (0 when it has not moved since the last step).
    void PlayPushClip(const nox::PhysicsComponent& body);
    bool BeamEngaged() const;
    nox::AnimationComponent* Animation() const;
    void ReleaseProbe();

    // What was missing when the hero was last reported, so one object is reported once.
    u32 mReportedMissing;
};
