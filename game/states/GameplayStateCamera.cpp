// GameplayState's camera, which orbits the hero, and the fading of the objects that stand
// between it and the hero.
#include "core/Assert.h"
#include "core/Input.h"
#include "core/NOXMath.h"
#include "core/System.h"
#include "core/Window.h"
#include "game/EditorMode.h"
#include "game/GameEnums.h"
#include "game/GameOptions.h"
#include "game/states/GameplayState.h"
#include "graphics/Camera.h"
#include "graphics/CameraManager.h"
#include "graphics/GraphicsComponent.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "physics/PhysicsManager.h"
#include "physics/Ray.h"

#include <algorithm>

namespace
{
// The pitch never looks more than 45 degrees up or 80 degrees down.
constexpr float kPitchUp = 0.7853982f;
constexpr float kPitchDown = -1.3962635f;
// The casts' thickness, and how far from the target the probe starts.
constexpr float kRayRadius = 2.0f;
constexpr float kProbeStart = 5.0f;
// A floor-like hit counts only below this height above the hero.
constexpr float kFloorAboveHero = 5.0f;

nox::Ray MakeRay(const glm::vec3& from, const glm::vec3& to)
{
    return nox::Ray(from, to, glm::length(to - from), kRayRadius);
}

// Unit vector from `from` towards `to`; `fallback` when the two points coincide.
glm::vec3 Direction(const glm::vec3& from, const glm::vec3& to, const glm::vec3& fallback)
{
    const glm::vec3 d = to - from;
    const float length = glm::length(d);
    return length > 1e-6f ? d / length : fallback;
}

// The graphics of the active object with that ID; null when there is none.
nox::GraphicsComponent* ActiveGraphics(u32 id)
{
    const nox::GameObjectManager* objects = nox::System::Instance()->mObjectManager;
    if (!objects)
        return nullptr;
    const auto active = objects->mActiveObjects.find(id);
    return active != objects->mActiveObjects.end() ? active->second->mGraphicsComponent : nullptr;
}
} // namespace

void GameplayState::UpdateCamera()
{
    nox::System* system = nox::System::Instance();
    nox::CameraManager* cameras = system->mCameraManager;
    nox::Camera* camera = cameras ? cameras->GetMainCamera() : nullptr;
    if (!camera || !system->mObjectManager || !IsEditorGameMode())
        return;
    const nox::GameObjectHandle hero = system->mObjectManager->FindObjectByName("Hero");
    if (!hero.IsValid())
        return;

    // The camera translates with the point above the hero, keeping its heading.
    const glm::vec3 target = hero->mPosition + mCameraOffset;
    camera->mPosition += target - camera->mTarget;
    camera->mTarget = target;
    const glm::vec3 followed = camera->mPosition;
    const float orbit = camera->mDistance;
    const glm::vec3 away = Direction(target, followed, -camera->GetForward());
    const nox::Ray probe = MakeRay(target + away * kProbeStart, target + away * orbit);

    // What lies between the hero and the camera, nearest first: each cast also skips what
    // the earlier ones hit. The first floor-like surface (facing straight up, below the
    // hero's head) pulls the camera in to it. The pull stops at that floor's own hit, not at
    // the farthest object the casts find: whatever lies beyond the floor (a lower floor,
    // the next tile, the ground under a ledge) is behind it as seen from the hero, and
    // stopping there would leave the eye under the floor it was pulled in for.
    nox::PhysicsManager* physics = system->mPhysicsManager;
    bool blocked = false;
    float floorDistance = 0.0f;
    if (physics)
    {
        nox::GameObjectGroup hits;
        for (;;)
        {
            float t = 0.0f;
            glm::vec3 point(0.0f);
            glm::vec3 normal(0.0f);
            const nox::GameObjectHandle hit = physics->RayCastNearest(probe, mStateObjects, t, point, &normal, hero,
                                                                      &hits, -1, GAME_CT_LEVELGOAL, -1, true);
            if (!hit.IsValid())
                break;
            hits.Add(hit);
            if (!blocked && normal == glm::vec3(0.0f, 1.0f, 0.0f) && point.y < hero->mPosition.y + kFloorAboveHero)
            {
                blocked = true;
                floorDistance = glm::length(point - target);
            }
        }
    }
    if (blocked && floorDistance < orbit)
        mCameraDistance = std::max(mCameraDistance * 0.9f, floorDistance);
    else
        mCameraDistance =
            std::min(mCameraDistance * (camera->mPitch > 0.9f * kPitchUp ? 1.001f : 1.01f), mMaxCameraDistance);
    // The heading first: rebuilding a stale orientation re-places the target at the orbit
    // distance the camera holds, which must still be the one it stands at.
    const glm::vec3 forward = camera->GetForward();
    camera->mDistance = mCameraDistance;
    camera->mPosition = camera->mTarget - forward * mCameraDistance;
    camera->UpdateOrbit();

    // Mouse look: the cursor is held at the lock point, so each step's position is that
    // point plus the step's motion; a free cursor turns by its motion since the last step.
    if (const nox::Input* input = system->mInput)
    {
        const glm::vec3 from =
            input->mCursorLocked ? glm::vec3(static_cast<float>(input->mLockX), static_cast<float>(input->mLockY), 0.0f)
                                 : mLastMouse;
        const bool known = input->mCursorLocked || mMouseKnown;
        mLastMouse = input->mMousePosition;
        mMouseKnown = true;
        const nox::Window* window = system->mWindow;
        const bool cinematic = cameras->GetActiveCamera() == cameras->GetCinematicCamera();
        const float dx = from.x - input->mMousePosition.x;
        const float dy = from.y - input->mMousePosition.y;
        if (known && !cinematic && (!window || window->mActive) && (dx != 0.0f || dy != 0.0f))
        {
            const float sensitivity = GetSensitivityOption();
            camera->SetYaw(camera->mYaw + dx * 0.01f * sensitivity);
            camera->SetPitch(nox::Clamp(camera->mPitch + dy * 0.01f * sensitivity, kPitchDown, kPitchUp));
        }
    }

    // The objects that hide the hero: along the probe, and from below the target up to
    // where the camera stood after following, so that what hides the hero's body fades too.
    mObstructingObjs.Clear();
    if (physics)
    {
        const auto collect = [&](const nox::Ray& ray)
        {
            physics->RayCastAll(ray, mStateObjects, mObstructingObjs, false, hero, &mObstructingObjs, -1,
                                GAME_CT_LEVELGOAL, -1, true);
        };
        collect(probe);
        for (const float below : {10.0f, 15.0f})
        {
            const glm::vec3 low = target - glm::vec3(0.0f, below, 0.0f);
            collect(MakeRay(low + Direction(low, followed, away) * kProbeStart, followed));
        }
    }
    for (const auto& entry : mObstructingObjs.mHandles)
    {
        const nox::GameObjectHandle& handle = entry.second;
        if (!handle.IsValid() || !handle->mGraphicsComponent)
            continue;
        mObstructingObjsAlphas.emplace(handle->GetID(), handle->mGraphicsComponent->GetColor().a);
    }
}

void GameplayState::FadeObstructingObjects()
{
    mObstructingObjsOriginalAlphas.clear();
    for (auto entry = mObstructingObjsAlphas.begin(); entry != mObstructingObjsAlphas.end();)
    {
        const u32 id = entry->first;
        nox::GraphicsComponent* graphics = ActiveGraphics(id);
        if (!graphics)
        {
            entry = mObstructingObjsAlphas.erase(entry);
            continue;
        }
        nox::Color color = graphics->GetColor();
        const int own = color.a;
        int faded = entry->second;
        mObstructingObjsOriginalAlphas[id] = color.a;
        bool done = false;
        if (mObstructingObjs.Find(id).IsValid())
            faded = own / 2 + 10 < faded ? faded - 10 : own / 2;
        else if (faded < own - 20)
            faded += 20;
        else
        {
            faded = own;
            done = true;
        }
        color.a = static_cast<u8>(faded);
        graphics->SetColor(color);
        if (done)
            entry = mObstructingObjsAlphas.erase(entry);
        else
            (entry++)->second = static_cast<u8>(faded);
    }
}

void GameplayState::RestoreObstructingObjects()
{
    for (const auto& entry : mObstructingObjsAlphas)
    {
        const auto alphaOriginalIte = mObstructingObjsOriginalAlphas.find(entry.first);
        NOX_ASSERT(alphaOriginalIte != mObstructingObjsOriginalAlphas.end());
        if (alphaOriginalIte == mObstructingObjsOriginalAlphas.end())
            continue;
        if (nox::GraphicsComponent* graphics = ActiveGraphics(entry.first))
        {
            nox::Color color = graphics->GetColor();
            color.a = alphaOriginalIte->second;
            graphics->SetColor(color);
        }
    }
    mObstructingObjsOriginalAlphas.clear();
}
