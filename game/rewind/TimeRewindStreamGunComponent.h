// The hero's stream gun (component type GAME_CT_TIMEREWINDSTREAMGUN).
//
// Every step (Update, before the physics) it aims along the main camera, highlights the
// nearest object that can be rewound on its own and previews that object's past; while
// the left mouse button is held on such an object it takes it (the engaged target) and
// keeps it in ghost mode, so the object runs back along its own timeline while the world
// goes on. While it holds an object (PostUpdate, after the physics) it draws two tube
// beams ("Beam3", "Beam5") from the hero's right hand (bone 13) to the object, turns the
// upper body towards it through bones 7, 9, 10 and 14, makes the hand lights (attached in
// the group "light") flicker and plays the beam sound. Letting go of the button releases
// the object, which then lives on behind global time.
//
// Aiming runs only while the hero's HeroControlComponent gives the player control and the
// level editor is in its Game mode. A time explosion sets blocked-until-release, so a held
// button takes no new target until it has been released once.
//
// Record (a u32 mask, then the fields of the set bits in this order): 0x1 aimed target,
// 0x2 engaged target (8-byte handles, written when their validity differs from the
// archetype's), 0x4 saved rim colour, 0x8 saved outline colour (4 bytes each), 0x10 to
// 0x40 local hit point x, y, z, 0x80 to 0x200 local hit normal x, y, z, 0x400 beam shown
// (1 byte), 0x800 aim angle (float, degrees), 0x1000 arm aim active (1 byte), 0x2000 to
// 0x8000 aim axis x, y, z, 0x10000 release on button up (1 byte). Loading re-applies the
// arm aim, so a rewound hero turns as it did. No XML settings.
#pragma once

#include "core/NOXMath.h"
#include "game/GameEnums.h"
#include "objects/Component.h"
#include "objects/GameObjectCollection.h"
#include "objects/GameObjectHandle.h"

#include "platform/Audio.h"
#include "platform/Types.h"

#include <glm/vec3.hpp>

#include <string>

namespace nox
{
class AnimationComponent;
class GameObject;
class GeometryComponent;
class Ray;
} // namespace nox

class TimeRewindStreamGunComponent : public nox::Component
{
public:
    static constexpr int kComponentType = GAME_CT_TIMEREWINDSTREAMGUN;

    // Bones of the hero's skeleton the gun turns or reads.
    static constexpr u32 kNeckBone = 7;
    static constexpr u32 kUpperArmBone = 9;
    static constexpr u32 kForearmBone = 10;
    static constexpr u32 kOuterHandBone = 14;
    static constexpr u32 kRightHandBone = 13;
    // Radius of the second, thick aim cast.
    static constexpr float kThickRayRadius = 4.0f;
    // The beam narrows by this much a step while an object is held, down to kMinBeamWidth.
    static constexpr float kBeamNarrowing = 0.075f;
    static constexpr float kMinBeamWidth = 0.6f;

    TimeRewindStreamGunComponent();

    void SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta) override;
    // Also re-applies the arm aim.
    void LoadState(nox::MemoryPool* pool, const nox::Component* master) override;
    // The record's fields in mask-bit order, walked by SaveState and LoadState alike.
    template <class Record> void RecordFields(Record& record, const TimeRewindStreamGunComponent* m);
    // No settings: every element is ignored.
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    // Burst interval and timer, beam width and its limit, beam shown, release on button
    // up, aim angle, arm aim active and blocked until release.
    void CopyFrom(const nox::Component* source) override;
    // Creates (or finds by name) the two beam objects, hidden.
    void Init() override;
    // Aims and engages (see above).
    void Update() override;
    // Holds the engaged object with beams, arm aim, lights and the flock link, or lets go.
    void PostUpdate() override;
    // The idle look (Disengage).
    void OnDestroy() override;
    // Writes nothing; keeps the empty element only for the archetype's own component.
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;

    // Uses the live object registered under `name`, or instances `archetype` at the origin
    // and names it; hides it and adds it to the beams.
    void CreateBeam(const std::string& name, const std::string& archetype);
    // Shows and re-shapes the beam `name` (made first when missing; it is then shown from
    // the next step): a Bezier tube from `start` to `end` through c1 and c2.
    void UpdateBeam(const std::string& name, const std::string& archetype, const glm::vec3& start,
                    const glm::vec3& end, const glm::vec3& c1, const glm::vec3& c2, u32 segments, u16 sides,
                    float width);
    // Hides every beam.
    void HideBeams();
    // Plays "RewindBeam.xml" (quieter on a shattered memory) when the engaged target lives.
    void StartBeamSound();
    // The idle look: beams hidden, beam width back at its limit, the arm at rest, the hand
    // lights off, no rim on the hero, no beam sound.
    void Disengage();
    // Turns the arm bones by the aim angle about the aim axis, or back to rest.
    void ApplyArmAim();
    // Turns `bone` by `angle` degrees clamped between 0 and `limit`, about `axis`, within
    // `duration` seconds.
    static void AimBone(nox::AnimationComponent& animation, float angle, u32 bone, float limit, const glm::vec3& axis,
                        float duration);
    // Writes the tube's curve relative to its object at `start`, and its segments, sides and
    // radius (at least 1 segment, 3 sides and a radius of 1e-7).
    static void SetBeamCurve(nox::GeometryComponent& geometry, const glm::vec3& start, const glm::vec3& end,
                             const glm::vec3& c1, const glm::vec3& c2, u32 segments, u16 sides, float width);
    // The angle in degrees (0 to 180) between local +Z and `local` in the local X-Z plane.
    // A direction straight up or down, or anything not finite, gives 0.
    static float AimAngle(const glm::vec3& local);

    // Set by a time explosion: a held button takes no new target until it is released.
    void SetBlockedUntilRelease(bool blocked) { mBlockedUntilRelease = blocked; }
    bool IsBlockedUntilRelease() const { return mBlockedUntilRelease; }

    // Fields in their documented order.
    nox::GameObjectHandle mEngagedTarget;
    nox::GameObjectHandle mAimedTarget;
    nox::Color mSavedRimColor;
    nox::Color mSavedOutlineColor;
    // Seconds between two particle bursts at the beam's end.
    float mBurstInterval;
    float mBurstTimer;
    float mBeamWidthLimit;
    float mBeamWidth;
    plat::ChannelHandle mBeamChannel;
    // In the engaged target's object space.
    glm::vec3 mLocalHitPoint;
    glm::vec3 mLocalHitNormal;
    bool mBeamShown;
    bool mReleaseOnButtonUp;
    // Degrees.
    float mAimAngle;
    glm::vec3 mAimAxis;
    bool mArmAimActive;
    nox::GameObjectGroup mBeams;
    bool mBlockedUntilRelease;

private:
    // The nearest object along `ray` that the gun may take (or whatever the casts hit
    // nearest when nothing eligible is found); `point` and the local hit normal take the hit.
    nox::GameObjectHandle Pick(const nox::Ray& ray, const nox::GameObjectHandle& hero, glm::vec3& point);
    // Takes `target`: ghost mode, sounds, the wake-up ball and the hit in its object space.
    void Engage(nox::GameObject& target, const glm::vec3& hitPoint);
    // Beams, the burst at their end and the arm aim towards the engaged target.
    void Hold(nox::GameObject& target);
    // The flocks head for `target` (or stop seeking when it is the null handle).
    static void LinkFlocks(const nox::GameObjectHandle& target);
    // Every light attached in the group "light": flickering yellow when `on`, else off.
    void SetHandLights(bool on);
    void StopBeamSound();
};
