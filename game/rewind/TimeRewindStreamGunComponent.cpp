/*
 * Drives a beam with which the player seizes one rewindable object and holds it. While nothing
 * valid is held, Update casts a ray from the camera, highlights the object it finds and passes it
 * to Engage once the left button is down. Engage stores the target and the hit point and normal in
 * the target's own space, and from then on PostUpdate calls Hold to aim the arm and redraw two
 * beam objects, until the button is let go or the target is gone. Disengage then resets the
 * visuals and the sound, and it also runs on every idle PostUpdate. Saved colours link these
 * steps: the highlight has to come off before colours are read again.
 */
#include "game/rewind/TimeRewindStreamGunComponent.h"

#include "audio/SoundManager.h"
#include "core/Assert.h"
#include "core/EngineEnums.h"
#include "core/FrameRateController.h"
#include "core/HashString.h"
#include "core/Input.h"
#include "core/Logger.h"
#include "core/System.h"
#include "game/EditorMode.h"
#include "game/audio/GameSoundManager.h"
#include "game/gameplay/FlockingComponent.h"
#include "game/gameplay/HeroControlComponent.h"
#include "game/rewind/TimeRewindComponent.h"
#include "graphics/AnimationComponent.h"
#include "graphics/Camera.h"
#include "graphics/CameraManager.h"
#include "graphics/GeometryComponent.h"
#include "graphics/GraphicsComponent.h"
#include "graphics/LightComponent.h"
#include "objects/AttachmentComponent.h"
#include "objects/ComponentState.h"
#include "objects/GameManager.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "physics/CollisionDetComponent.h"
#include "physics/PhysicsManager.h"
#include "physics/Ray.h"
#include "states/GameState.h"
#include "states/GameStateManager.h"

#include "platform/Random.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace
{
// Has to equal the number of values RecordFields visits, with a vector counting as three: 2
// handles + 2 colours + 3 + 3 hit axes + shown + angle + active + 3 aim axes + release flag = 17.
// A field added there needs this raised too.
constexpr int kRecordFields = 17;
constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

const nox::Color kWhite = nox::ColorFromRGBA(0xFFFFFFFFu);
const nox::Color kAimRimColor = nox::ColorFromRGBA(0xAAAAFFFFu);
const nox::Color kHeroHoldingRim = nox::ColorFromRGBA(0xFFFF00FFu);
const nox::Color kNoRim = nox::ColorFromRGBA(0x00000000u);

const char kBeam3[] = "Beam3";
const char kBeam3Archetype[] = "GunBeam3.xml";
const char kBeam5[] = "Beam5";
const char kBeam5Archetype[] = "GunBeam5.xml";

// Each channel keeps only its low 8 bits, so callers must stay within 0 to 255: 256 would wrap to
// 0.
nox::Color RGBA(int r, int g, int b, int a)
{
    nox::Color color;
    color.r = static_cast<u8>(r);
    color.g = static_cast<u8>(g);
    color.b = static_cast<u8>(b);
    color.a = static_cast<u8>(a);
    return color;
}

// Without a frame rate controller the clock reads 0, so the pulsing outlines stand still at their
// middle value instead of failing.
float LevelClock()
{
    const nox::FrameRateController* frc = nox::System::Instance()->mFrameRateController;
    return frc ? frc->mLevelClock : 0.0f;
}

bool LeftButtonHeld()
{
    const nox::Input* input = nox::System::Instance()->mInput;
    return input && input->IsMousePressed(NOX_INPUT_MOUSE_1);
}

// An object the gun may take: rewindable on its own and not barred from it.
bool CanSingleRewind(const nox::GameObjectHandle& handle)
{
    return handle.IsValid() && (handle->GetTypeMask() & GAME_GOT_CAN_SINGLE_REWIND) &&
           !(handle->GetFlags() & GAME_GOF_CANNOT_SINGLE_REWIND);
}

// A null object gives an empty handle, so the result can be tested with IsValid like any other.
nox::GameObjectHandle HandleOf(nox::GameObject* object)
{
    return object ? nox::GameObjectHandle(object->GetID(), object) : nox::GameObjectHandle();
}

// A pure rotation, without scale or position, so its transpose is its inverse. Engage and Hold
// rely on that to turn world directions into local ones.
glm::mat3 RotationOf(const nox::GameObject& object)
{
    return glm::mat3_cast(object.mOrientation);
}

GameSoundManager* Sounds()
{
    return nox::GameManagerManager::Instance()->FindManager<GameSoundManager>();
}

// How the gun's lines name its target: by its name, or by "#" and its ID when it has none
// (the keeper's charges, for one), so that each hold can be told from the next.
std::string TargetName(const nox::GameObject& object)
{
    return object.GetName().empty() ? "#" + std::to_string(object.GetID()) : object.GetName();
}

// "(x, y, z)" of the object's position, for the log.
std::string PositionText(const nox::GameObject& object)
{
    std::ostringstream text;
    text << "(" << object.mPosition.x << ", " << object.mPosition.y << ", " << object.mPosition.z << ")";
    return text.str();
}

// Every live object registered under the name, in the registry's order.
std::vector<nox::GameObject*> ObjectsNamed(const std::string& name)
{
    std::vector<nox::GameObject*> found;
    nox::GameObjectManager* objects = nox::System::Instance()->mObjectManager;
    if (!objects)
        return found;
    // The registry is keyed by hash, and two names may share one, so the loop compares the full
    // name as well. Entries that are null or have ID 0 are passed over.
    const auto range = objects->mNamedObjects.equal_range(HashString(name));
    for (auto it = range.first; it != range.second; ++it)
        if (it->second && it->second->GetID() != 0 && it->second->GetName() == name)
            found.push_back(it->second);
    return found;
}
} // namespace

// The beam width starts at its limit, as Disengage also leaves it, and the burst timer starts at a
// full interval. Channel 0 stands for no beam sound playing.
TimeRewindStreamGunComponent::TimeRewindStreamGunComponent()
    : nox::Component(kComponentType), mSavedRimColor(kWhite), mSavedOutlineColor(kWhite), mBurstInterval(0.016f),
      mBurstTimer(0.016f), mBeamWidthLimit(2.0f), mBeamWidth(2.0f), mBeamChannel(0), mLocalHitPoint(0.0f),
      mLocalHitNormal(0.0f), mBeamShown(false), mReleaseOnButtonUp(true), mAimAngle(0.0f), mAimAxis(0.0f),
      mArmAimActive(false), mBlockedUntilRelease(false)
{
}

// One walk serves both saving and loading, so the order of these calls is the layout of the
// record. Without a master, each field gets a null pointer in place of the master's value. The
// beam width, burst timer, sound channel and release block are not part of the record.
template <class Record>
void TimeRewindStreamGunComponent::RecordFields(Record& record, const TimeRewindStreamGunComponent* m)
{
    record.Handle(mAimedTarget, this, m);
    record.Handle(mEngagedTarget, this, m);
    record.Field(mSavedRimColor, m ? &m->mSavedRimColor : nullptr);
    record.Field(mSavedOutlineColor, m ? &m->mSavedOutlineColor : nullptr);
    nox::RecordEachAxis(record, mLocalHitPoint, m ? &m->mLocalHitPoint : nullptr);
    nox::RecordEachAxis(record, mLocalHitNormal, m ? &m->mLocalHitNormal : nullptr);
    record.Field(mBeamShown, m ? &m->mBeamShown : nullptr);
    record.Field(mAimAngle, m ? &m->mAimAngle : nullptr);
    record.Field(mArmAimActive, m ? &m->mArmAimActive : nullptr);
    nox::RecordEachAxis(record, mAimAxis, m ? &m->mAimAxis : nullptr);
    record.Field(mReleaseOnButtonUp, m ? &m->mReleaseOnButtonUp : nullptr);
}

void TimeRewindStreamGunComponent::SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta)
{
    nox::SaveRecord<nox::RecordMask<kRecordFields>>(*this, *pool,
                                                    static_cast<const TimeRewindStreamGunComponent*>(master), delta);
}

void TimeRewindStreamGunComponent::LoadState(nox::MemoryPool* pool, const nox::Component* master)
{
    nox::LoadRecord<nox::RecordMask<kRecordFields>>(*this, *pool,
                                                    static_cast<const TimeRewindStreamGunComponent*>(master));
    // The record holds the aim values but not the bone rotations made from them, so the pose is
    // rebuilt here from the angle, axis and active flag just loaded.
    ApplyArmAim();
}

// Takes no settings from XML; the values set in the constructor stand unless CopyFrom replaces
// them.
void TimeRewindStreamGunComponent::ParseXMLElement(const std::string&, const std::string&,
                                                   const tinyxml2::XMLElement*)
{
}

// Copies settings and simple state only. Both target handles, the beam group, the sound channel,
// the saved colours, the hit point and normal and the aim axis stay as they are, so a copy does
// not take over the source's hold.
void TimeRewindStreamGunComponent::CopyFrom(const nox::Component* source)
{
    const auto* other = static_cast<const TimeRewindStreamGunComponent*>(source);
    mBurstInterval = other->mBurstInterval;
    mBurstTimer = other->mBurstTimer;
    mBeamWidthLimit = other->mBeamWidthLimit;
    mBeamWidth = other->mBeamWidth;
    mBeamShown = other->mBeamShown;
    mReleaseOnButtonUp = other->mReleaseOnButtonUp;
    mAimAngle = other->mAimAngle;
    mArmAimActive = other->mArmAimActive;
    mBlockedUntilRelease = other->mBlockedUntilRelease;
}

// Writes nothing to the element. The result is true only when this very component is the one found
// on the master, and false when there is no master.
bool TimeRewindStreamGunComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject* master)
{
    return master && master->FindComponentByType(kComponentType) == this;
}

void TimeRewindStreamGunComponent::Init()
{
    CreateBeam(kBeam3, kBeam3Archetype);
    CreateBeam(kBeam5, kBeam5Archetype);
}

// Reuses an object already registered under the name, so repeated calls do not pile up beams. A
// new one is given the name because UpdateBeam looks it up that way. In both cases the beam starts
// hidden and joins mBeams, the group HideBeams walks.
void TimeRewindStreamGunComponent::CreateBeam(const std::string& name, const std::string& archetype)
{
    nox::GameObjectManager* objects = nox::System::Instance()->mObjectManager;
    if (!objects)
        return;
    nox::GameObjectHandle beam = objects->FindObjectByName(name);
    if (!beam.IsValid())
    {
        beam = objects->MakeInstanceAt(archetype, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        if (!beam.IsValid())
            return;
        beam->SetName(name);
    }
    if (nox::GraphicsComponent* graphics = beam->GetGraphicsComponent())
        graphics->SetVisible(false);
    mBeams.Add(beam);
}

void TimeRewindStreamGunComponent::HideBeams()
{
    for (auto& entry : mBeams.mHandles)
    {
        if (!entry.second.IsValid())
            continue;
        if (nox::GraphicsComponent* graphics = entry.second->GetGraphicsComponent())
            graphics->SetVisible(false);
    }
}

// Redraws one beam for this frame. If no object has the name any more, the call only recreates it,
// hidden, and the next call gives it its curve.
void TimeRewindStreamGunComponent::UpdateBeam(const std::string& name, const std::string& archetype,
                                              const glm::vec3& start, const glm::vec3& end, const glm::vec3& c1,
                                              const glm::vec3& c2, u32 segments, u16 sides, float width)
{
    nox::GameObjectManager* objects = nox::System::Instance()->mObjectManager;
    const nox::GameObjectHandle beam = objects ? objects->FindObjectByName(name) : nox::GameObjectHandle();
    if (!beam.IsValid())
    {
        CreateBeam(name, archetype);
        return;
    }
    // The object found by name may not be the one Init added, so it is put in the group again;
    // otherwise HideBeams could not reach it.
    mBeams.Add(beam);
    nox::GameObject& object = *beam.mObject;
    nox::GraphicsComponent* graphics = object.mGraphicsComponent;
    if (!graphics)
    {
        NOX_LOG(1) << "Can't find graph comp" << std::endl;
        return;
    }
    graphics->SetVisible(true);
    nox::GeometryComponent* geometry = object.FindComponent<nox::GeometryComponent>();
    if (!geometry)
    {
        NOX_LOG(1) << "Can't find geometry comp" << std::endl;
        return;
    }
    object.mPosition = start;
    // The position was written directly to the field, so both cached matrices are marked stale;
    // without this they would still place the beam at its former start.
    object.mWorldMatrixValid = 0;
    object.mInvWorldMatrixValid = 0;
    SetBeamCurve(*geometry, start, end, c1, c2, segments, sides, width);
}

// The points are stored relative to start because UpdateBeam puts the object itself there. The
// floors keep the tube from degenerating: at least 1 segment, 3 sides and a width above zero.
void TimeRewindStreamGunComponent::SetBeamCurve(nox::GeometryComponent& geometry, const glm::vec3& start,
                                                const glm::vec3& end, const glm::vec3& c1, const glm::vec3& c2,
                                                u32 segments, u16 sides, float width)
{
    geometry.mEndPoint = end - start;
    geometry.mFirstControlPoint = c1 - start;
    geometry.mSecondControlPoint = c2 - start;
    geometry.SetTube(std::max(segments, 1u), std::max<u16>(sides, 3), std::max(width, 1e-7f));
}

// Needs mEngagedTarget to be set first, as it returns without one and takes the volume from it.
// The channel is kept so that StopBeamSound can end this sound.
void TimeRewindStreamGunComponent::StartBeamSound()
{
    if (!mEngagedTarget.IsValid())
        return;
    GameSoundManager* sounds = Sounds();
    if (!sounds)
        return;
    const float volume = mEngagedTarget->HasComponent(GAME_CT_SHATTEREDMEMORY) ? 0.3f : 1.0f;
    mBeamChannel = sounds->Play("RewindBeam.xml", nox::GameObjectHandle(), volume, false, false, 0);
}

void TimeRewindStreamGunComponent::StopBeamSound()
{
    if (mBeamChannel == 0)
        return;
    // Checks that the system exists before asking for its instance, since OnDestroy also leads
    // here. The channel is cleared even when there is no sound manager left to stop it.
    nox::SoundManager* sounds = nox::System::Exists() ? nox::System::Instance()->mSoundManager : nullptr;
    if (sounds)
        sounds->GetSystem().Stop(mBeamChannel);
    mBeamChannel = 0;
}

// Returns the nearest hit, which may be something the gun cannot take, so the caller has to check
// it again. Both casts write to point and to mLocalHitNormal. Despite its name, that field holds a
// world direction until Engage converts it.
nox::GameObjectHandle TimeRewindStreamGunComponent::Pick(const nox::Ray& ray, const nox::GameObjectHandle& hero,
                                                         glm::vec3& point)
{
    nox::System* system = nox::System::Instance();
    const nox::PhysicsManager* physics = system->mPhysicsManager;
    nox::GameState* state = system->mStateManager ? system->mStateManager->GetCurrentState() : nullptr;
    if (!physics || !state)
        return nox::GameObjectHandle();
    const nox::GameObjectGroup& all = state->mStateObjects;
    const auto cast = [&](const nox::Ray& r, float& t)
    {
        return physics->RayCastNearest(r, all, t, point, &mLocalHitNormal, hero, nullptr, NOX_PR_PLANE, -1, -1, true,
                                       GAME_GOT_IGNORE_FOR_STR);
    };
    float t = std::numeric_limits<float>::max();
    nox::GameObjectHandle pick = cast(ray, t);
    if (CanSingleRewind(pick))
        return pick;
    // Nothing eligible under the thin ray: a thick one forgives a near miss.
    nox::Ray thick = ray;
    thick.mRadius = kThickRayRadius;
    float thickT = std::numeric_limits<float>::max();
    const nox::GameObjectHandle thickPick = cast(thick, thickT);
    // The thick hit counts only when it is nearer than the thin one, so an object behind a wall
    // stays out of reach: with the wall at 10 and the object at 12, the wall remains the pick and
    // the caller turns it down.
    if (thickT < t)
        pick = thickPick;
    return pick;
}

void TimeRewindStreamGunComponent::Update()
{
    const bool held = LeftButtonHeld();
    // A valid hold skips this whole block, so no new pick can overwrite the stored hit normal
    // while Hold is using it.
    if (!mEngagedTarget.IsValid() && IsEditorGameMode() && mOwner)
    {
        nox::System* system = nox::System::Instance();
        nox::Camera* camera = system->mCameraManager ? system->mCameraManager->GetMainCamera() : nullptr;
        nox::GameObjectHandle pick;
        glm::vec3 hitPoint(0.0f);
        if (camera && mOwner->GetComponent<HeroControlComponent>().HasControl())
        {
            const glm::vec3 forward = camera->GetForward();
            // Starting mDistance ahead of the camera leaves out whatever stands between the camera
            // and that point.
            const glm::vec3 start = camera->mPosition + forward * camera->mDistance;
            const glm::vec3 end = camera->mPosition + forward * camera->mFar * 0.75f;
            const nox::Ray ray(start, end, glm::length(end - start), 0.0f);
            const nox::GameObjectHandle hero =
                system->mObjectManager ? system->mObjectManager->FindObjectByName("Hero") : nox::GameObjectHandle();
            pick = Pick(ray, hero, hitPoint);
        }

        // The colours go back before any new ones are saved. When the same object stays aimed at,
        // reading first would store the highlight as its own colour. After a release this also
        // removes the outline PostUpdate drew, because Engage leaves mAimedTarget set.
        if (mAimedTarget.IsValid() && mAimedTarget->mGraphicsComponent)
        {
            mAimedTarget->mGraphicsComponent->SetRimColor(mSavedRimColor);
            mAimedTarget->mGraphicsComponent->SetOutlineColor(mSavedOutlineColor);
        }

        if (!CanSingleRewind(pick))
        {
            mAimedTarget = nox::GameObjectHandle();
        }
        else
        {
            mAimedTarget = pick;
            nox::GameObject& target = *pick.mObject;
            if (nox::GraphicsComponent* graphics = target.mGraphicsComponent)
            {
                mSavedRimColor = graphics->GetRimColor();
                mSavedOutlineColor = graphics->GetOutlineColor();
                graphics->SetRimColor(kAimRimColor);
                // The sine is mapped from -1..1 to 0..1, then to an alpha of 100 to 150. At clock
                // 0 it is 0.5 * 50 + 100 = 125.
                const int alpha = static_cast<int>((std::sin(15.0f * LevelClock()) + 1.0f) * 0.5f * 50.0f + 100.0f);
                graphics->SetOutlineColor(RGBA(255, 255, 255, alpha));
            }
            TimeRewindComponent* time = target.FindComponent<TimeRewindComponent>();
            if (time)
                time->ShowHistory();
            // While the block flag is set, a button that is still down does not engage; the flag
            // drops at the end of the first Update that finds the button up.
            if (held && !mBlockedUntilRelease)
            {
                NOX_ASSERT(time);
                if (time)
                    Engage(target, hitPoint);
            }
        }
    }
    if (!held)
        mBlockedUntilRelease = false;
}

// Starts a hold. The target must have a TimeRewindComponent, which is used here without a check;
// Update makes sure of it before calling.
void TimeRewindStreamGunComponent::Engage(nox::GameObject& target, const glm::vec3& hitPoint)
{
    if (nox::GraphicsComponent* graphics = target.mGraphicsComponent)
    {
        graphics->SetRimColor(mSavedRimColor);
        graphics->SetOutlineColor(mSavedOutlineColor);
    }
    target.FindComponent<TimeRewindComponent>()->EnterGhostMode();

    // Set before StartBeamSound and the surface ray below, which both read it.
    mEngagedTarget = HandleOf(&target);
    NOX_LOG(0) << "TimeRewindStreamGunComponent::Update | Holding " << TargetName(target) << " ("
               << target.GetArchetypeName() << ") at " << PositionText(target) << std::endl;
    if (GameSoundManager* sounds = Sounds())
        sounds->Play("RewindBeamEngage.xml", nox::GameObjectHandle(), 1.0f, false, false, 0);
    StartBeamSound();

    nox::System* system = nox::System::Instance();
    if (system->mObjectManager)
    {
        const nox::GameObjectHandle ball =
            system->mObjectManager->MakeInstanceAt("WakeUpBall.xml", target.mPrevPosition, target.mOrientation);
        if (ball.IsValid())
        {
            ball->SetScale(target.mScale * 2.0f);
            // Comes after SetScale so that the collision primitive is updated with the doubled
            // size in place.
            if (ball->mCollisionDetComponent)
                ball->mCollisionDetComponent->UpdatePrimitive();
        }
    }

    // The hit may lie on the thick ray's outline: move it onto the target's surface.
    glm::vec3 point = hitPoint;
    const glm::vec3 toTarget = target.mPosition - point;
    if (system->mPhysicsManager)
    {
        float t = 0.0f;
        system->mPhysicsManager->RayCastObject(nox::Ray(point, target.mPosition, glm::length(toTarget), 0.0f),
                                               mEngagedTarget, t, point, nullptr);
    }
    // Point and normal are kept in the target's space so that Hold can turn them back into world
    // space each frame, and the beam stays on the same spot as the target moves and turns. The
    // normal needs only the rotation, while the point goes through the whole inverse matrix.
    mLocalHitNormal = glm::transpose(RotationOf(target)) * mLocalHitNormal;
    mLocalHitPoint = glm::vec3(target.GetInverseWorldMatrix() * glm::vec4(point, 1.0f));
}

// Gives the unsigned angle in degrees, 0 to 180, between the local z axis and the target, ignoring
// height. A local position of (1, 5, 1) gives acos(0.707) = 45. The side is lost here, so Hold
// keeps it in mAimAxis. A target straight above or below, or a length that is not finite, gives 0.
float TimeRewindStreamGunComponent::AimAngle(const glm::vec3& local)
{
    // In double, so that large coordinates do not overflow the length.
    const double x = local.x;
    const double z = local.z;
    const double across = std::sqrt(x * x + z * z);
    if (!(across > 0.0) || !std::isfinite(across))
        return 0.0f;
    // The ratio must not pass 1 through rounding: acos would give NaN.
    const double ratio = std::max(-1.0, std::min(1.0, z / across));
    return static_cast<float>(std::acos(ratio) * 180.0 / 3.14159265358979323846);
}

// Turns one bone by the angle, cut to that bone's limit. The axis has to be of unit length or zero
// for the quaternion to be a rotation.
void TimeRewindStreamGunComponent::AimBone(nox::AnimationComponent& animation, float angle, u32 bone, float limit,
                                           const glm::vec3& axis, float duration)
{
    const float clamped = nox::Clamp(angle, 0.0f, limit);
    // A quaternion takes half the angle, in radians: 60 degrees with a limit of 25 becomes 25, and
    // h is 12.5 degrees or about 0.218.
    const float h = clamped * kDegreesToRadians * 0.5f;
    // Without an axis (the target dead ahead or behind) there is no side to turn to.
    const glm::quat rotation = glm::dot(axis, axis) > 0.0f ? glm::quat(std::cos(h), axis * std::sin(h))
                                                           : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    animation.SetBoneRotation(bone, rotation, duration);
}

// Poses the arm from mAimAngle, mAimAxis and mArmAimActive alone, so Hold and LoadState can share
// it. Without an owner or an animation component it does nothing.
void TimeRewindStreamGunComponent::ApplyArmAim()
{
    nox::AnimationComponent* animation = mOwner ? mOwner->FindComponent<nox::AnimationComponent>() : nullptr;
    if (!animation)
        return;
    if (!mArmAimActive)
    {
        for (u32 bone : {kNeckBone, kUpperArmBone, kForearmBone, kOuterHandBone})
            animation->ResetBoneRotation(bone);
        return;
    }
    AimBone(*animation, mAimAngle, kNeckBone, 15.0f, mAimAxis, 0.25f);
    AimBone(*animation, mAimAngle, kUpperArmBone, 25.0f, mAimAxis, 0.15f);
    // Forearm and hand join in only from 30 degrees. At 20 the neck turns 15 and the upper arm 20,
    // with the other two reset; at 60 the four turn 15, 25, 10 and 10. The reset matters when the
    // angle falls back below 30, as the earlier rotation would otherwise stay.
    if (mAimAngle >= 30.0f)
    {
        AimBone(*animation, mAimAngle, kForearmBone, 10.0f, mAimAxis, 0.25f);
        AimBone(*animation, mAimAngle, kOuterHandBone, 10.0f, mAimAxis, 0.25f);
    }
    else
    {
        animation->ResetBoneRotation(kForearmBone);
        animation->ResetBoneRotation(kOuterHandBone);
    }
}

// Runs once per PostUpdate during a hold. It poses the arm first, then builds the beam from the
// hand bone to the stored hit point. Without an animation component nothing happens, and without
// the hand bone the arm is still aimed but the beams are not updated.
void TimeRewindStreamGunComponent::Hold(nox::GameObject& target)
{
    nox::GameObject& owner = *mOwner;
    nox::AnimationComponent* animation = owner.FindComponent<nox::AnimationComponent>();
    if (!animation)
        return;

    const glm::vec3 local = glm::transpose(RotationOf(owner)) * (target.mPosition - owner.mPosition);
    mAimAngle = AimAngle(local);
    // The sign of local x chooses the turning side: positive gives +Y, negative -Y, and exactly 0
    // gives no axis, which AimBone treats as no rotation.
    mAimAxis = glm::vec3(0.0f, local.x > 0.0f ? 1.0f : (local.x < 0.0f ? -1.0f : 0.0f), 0.0f);
    mArmAimActive = true;
    ApplyArmAim();

    glm::mat4 hand(1.0f);
    if (!animation->GetBoneWorldMatrix(kRightHandBone, hand))
    {
        NOX_LOG(1) << "right hand not found" << std::endl;
        return;
    }
    // Normalised so that scale in the bone matrix does not stretch the fixed offsets that place
    // the beam's start relative to the hand.
    const glm::vec3 X = glm::normalize(glm::vec3(hand[0]));
    const glm::vec3 Y = glm::normalize(glm::vec3(hand[1]));
    const glm::vec3 Z = glm::normalize(glm::vec3(hand[2]));
    const glm::vec3 H(hand[3]);
    const glm::vec3 start = H + 4.5f * X - 1.65f * Y + 0.1f * Z;
    mBeamShown = true;

    const glm::vec3 hit(target.GetWorldMatrix() * glm::vec4(mLocalHitPoint, 1.0f));
    const glm::vec3 q(glm::inverse(hand) * glm::vec4(hit - start, 1.0f));
    const float theta = std::atan2(q.z, q.x);
    // The first control point moves out along the hand's X axis as theta grows: at 0 it lies on
    // the start, at a quarter turn about 39 units away.
    const glm::vec3 c1 = start + std::fabs(theta) * 25.0f * X;
    // Lies 40 units off the surface along the hit normal, so the curve meets the target from
    // outside.
    const glm::vec3 c2 = hit + (RotationOf(target) * mLocalHitNormal) * 40.0f;
    const float length = glm::length(start - hit);
    // About one segment per unit of length, from 10 to 100: a length of 37.8 gives 37, 3 gives 10
    // and 250 gives 100. The finite test and the cap at 1000 come before the cast, because
    // converting a float that does not fit in u32 is undefined.
    const u32 segments =
        std::isfinite(length) ? nox::Clamp(static_cast<u32>(std::min(length, 1000.0f)), 10u, 100u) : 10u;
    // The beam narrows a little on each call down to kMinBeamWidth, and Disengage widens it again
    // for the next hold. Both tubes follow this value: a width of 2 gives 1 for Beam3 and 6 for
    // Beam5.
    mBeamWidth = nox::Clamp(mBeamWidth - kBeamNarrowing, kMinBeamWidth, mBeamWidthLimit);
    UpdateBeam(kBeam3, kBeam3Archetype, start, hit, c1, c2, segments, 4, mBeamWidth * 0.5f);
    UpdateBeam(kBeam5, kBeam5Archetype, start, hit, c1, c2, segments, 16, mBeamWidth * 3.0f);

    // Counting down and spawning happen in separate calls. With a step of 1/60 s, the interval of
    // 0.016 drops below zero in one call and the next one spawns, so a burst comes on every other
    // call.
    if (mBurstTimer > 0.0f)
    {
        mBurstTimer -= nox::PhysicsStep();
    }
    else
    {
        mBurstTimer = mBurstInterval;
        if (nox::GameObjectManager* objects = nox::System::Instance()->mObjectManager)
            objects->MakeInstanceAt("ParticleRewindBurst.xml", hit, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

// Points every object named "flocking" at the target, or at nothing when given an empty handle.
// The list is gathered afresh on each call, so members that appear during a hold are linked too.
// Each of them is expected to have a FlockingComponent.
void TimeRewindStreamGunComponent::LinkFlocks(const nox::GameObjectHandle& target)
{
    const std::vector<nox::GameObject*> flock = ObjectsNamed("flocking");
    for (nox::GameObject* member : flock)
        member->GetComponent<FlockingComponent>().mSeekTarget = target;
    // Logs only while the shared flag is still clear, so it has to stay ahead of the lines that
    // set it; otherwise the message would never appear. That makes it one line per link rather
    // than one per frame.
    if (target.IsValid() && !flock.empty() && !(FlockingComponent::sBehaviourFlags & FlockingComponent::kSeekTarget))
        NOX_LOG(1) << "TimeRewindStreamGunComponent::LinkFlocks | " << flock.size() << " flocking objects seek "
                   << target->GetName() << " (" << target->GetArchetypeName() << ")" << std::endl;
    if (target.GetID() != 0)
        FlockingComponent::sBehaviourFlags |= FlockingComponent::kSeekTarget;
    else
        FlockingComponent::sBehaviourFlags &= ~FlockingComponent::kSeekTarget;
}

void TimeRewindStreamGunComponent::SetHandLights(bool on)
{
    nox::AttachmentComponent* attachments = mOwner ? mOwner->mAttachmentComponent : nullptr;
    if (!attachments)
        return;
    const nox::GameObjectGroup lights = attachments->GetAttachedObjects(HashString("light"));
    for (const auto& entry : lights.mHandles)
    {
        if (!entry.second.IsValid())
            continue;
        nox::LightComponent* light = entry.second->FindComponent<nox::LightComponent>();
        if (!light)
            continue;
        if (on)
        {
            const float r = static_cast<float>(plat::Rand());
            // Random brightness from 168 to 252, drawn anew for each light on each call, which
            // makes the lights flicker during a hold. Equal red and green with no blue give
            // yellow.
            const int v = static_cast<int>(std::min((r / static_cast<float>(plat::kRandMax) * 0.5f + 1.0f) * 168.0f,
                                                    255.0f));
            light->mDiffuse = RGBA(v, v, 0, 255);
            light->mSpecular = light->mDiffuse;
        }
        light->mActive = on;
    }
}

void TimeRewindStreamGunComponent::PostUpdate()
{
    if (!mOwner)
        return;
    // With mReleaseOnButtonUp off, the hold goes on without the button for as long as the target
    // stays valid.
    if (mEngagedTarget.IsValid() && (LeftButtonHeld() || !mReleaseOnButtonUp))
    {
        nox::GameObject& target = *mEngagedTarget.mObject;
        TimeRewindComponent* time = target.FindComponent<TimeRewindComponent>();
        NOX_ASSERT(time);
        if (!time)
            return;
        // A global rewind that ended while the object was held took it out of ghost mode.
        if (!time->IsGhost())
        {
            time->EnterGhostMode();
            StartBeamSound();
        }
        // Update skips its aiming block during a hold, so the history of the aimed object has to
        // be requested here.
        if (mAimedTarget.IsValid())
            if (TimeRewindComponent* aimed = mAimedTarget->FindComponent<TimeRewindComponent>())
                aimed->ShowHistory();
        Hold(target);
        LinkFlocks(mEngagedTarget);
        SetHandLights(true);
        if (nox::GraphicsComponent* graphics = mOwner->GetGraphicsComponent())
            graphics->SetRimColor(kHeroHoldingRim);
        if (nox::GraphicsComponent* graphics = target.mGraphicsComponent)
        {
            const float clock = LevelClock();
            if (!time->mMovingInTime)
            {
                graphics->SetBlendingMode(NOX_BM_NORMAL);
                // The outline pulses red with an alpha of 200 to 255 while the target is not
                // moving in time. Otherwise it is yellow, twice as fast, with an alpha of 55 to
                // 183.
                const int alpha = static_cast<int>((std::sin(15.0f * clock) + 1.0f) * 0.5f * 55.0f + 200.0f);
                graphics->SetOutlineColor(RGBA(255, 0, 0, alpha));
            }
            else
            {
                graphics->SetBlendingMode(NOX_BM_ADD);
                const int alpha = static_cast<int>((std::sin(30.0f * clock) + 1.0f) * 0.5f * 128.0f + 55.0f);
                graphics->SetOutlineColor(RGBA(255, 255, 0, alpha));
            }
        }
        // Leaves before the release code; falling through would end the hold and hide the beams
        // Hold has just drawn.
        return;
    }

    if (mEngagedTarget.GetID() != 0 && mEngagedTarget.IsValid())
    {
        TimeRewindComponent* time = mEngagedTarget->FindComponent<TimeRewindComponent>();
        NOX_ASSERT(time);
        if (time)
            time->LeaveGhostMode();
        NOX_LOG(0) << "TimeRewindStreamGunComponent::PostUpdate | Released " << TargetName(*mEngagedTarget.mObject)
                   << " at " << PositionText(*mEngagedTarget.mObject) << std::endl;
        // Cleared only after ghost mode is left and the line is logged, as both need the target.
        // The empty handle then takes the flock off it and clears the shared seek flag.
        mEngagedTarget = nox::GameObjectHandle();
        LinkFlocks(nox::GameObjectHandle());
    }
    // A target that no longer exists (a time explosion took it) keeps its handle and the
    // flock link until the next engagement replaces them.
    Disengage();
}

// Can be called repeatedly and with no hold in progress, since each step sets a resting state and
// StopBeamSound returns at once on channel 0. It leaves the engaged target and the flock link
// alone; PostUpdate clears those on release.
void TimeRewindStreamGunComponent::Disengage()
{
    mBeamShown = false;
    HideBeams();
    mBeamWidth = mBeamWidthLimit;
    if (mOwner)
    {
        if (nox::AnimationComponent* animation = mOwner->FindComponent<nox::AnimationComponent>())
            for (u32 bone : {kNeckBone, kUpperArmBone, kForearmBone, kOuterHandBone})
                animation->ResetBoneRotation(bone);
        SetHandLights(false);
        if (nox::GraphicsComponent* graphics = mOwner->GetGraphicsComponent())
            graphics->SetRimColor(kNoRim);
    }
    StopBeamSound();
}

// Hides the beams and stops the sound, since both exist apart from this component and would
// otherwise go on without it.
void TimeRewindStreamGunComponent::OnDestroy()
{
    Disengage();
}
