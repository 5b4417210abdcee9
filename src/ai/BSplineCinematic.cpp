// The cinematic of a camera spline: start, the steps of its phases (blend in, follow the
// path, blend back), the end, and the listeners. The curve itself is in
// BSplineComponent.cpp.
#include "ai/BSplineComponent.h"

#include "ai/BSplineMessage.h"
#include "ai/TriggerRegionMessage.h"
#include "core/FrameRateController.h"
#include "core/HashString.h"
#include "core/Input.h"
#include "core/Logger.h"
#include "core/NOXMath.h"
#include "core/System.h"
#include "graphics/Camera.h"
#include "graphics/CameraManager.h"
#include "objects/AttachmentComponent.h"
#include "objects/GameObject.h"
#include "objects/GameObjectCollection.h"
#include "objects/GameObjectManager.h"
#include "physics/PhysicsManager.h"

#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

namespace nox
{
namespace
{
// Null when the system or its camera manager does not exist; each caller tests the result before
// using it.
CameraManager* Cameras()
{
    return System::Exists() ? System::Instance()->mCameraManager : nullptr;
}

// The level editor keeps a marker object on the path in this attachment group.
const u32 kEditorMarkerGroup = HashString("editorSplineObj");

// A cinematic's start and end are events of the log, with the level clock that places them
// among the rewind's lines.
void LogCinematic(const GameObject* owner, const char* where, const char* what)
{
    const FrameRateController* timing = System::Instance()->mFrameRateController;
    NOX_LOG(0) << "BSplineComponent::" << where << " | " << (owner ? owner->GetLogName() : std::string()) << what
               << " at level clock " << (timing ? timing->mLevelClock : 0.0f) << std::endl;
}
} // namespace

void BSplineComponent::OnTriggerRegionMessage(TriggerRegionMessage*)
{
    // Nothing here asks whether a cinematic is already running, so a second trigger starts it
    // again from time 0.
    if (mOwner && (mOwner->GetTypeMask() & NOX_GOT_CAMERA_SPLINE))
        StartCinematic();
}

void BSplineComponent::Update()
{
    const float step = PhysicsStep();
    // Counting stops once the value is below zero, so it ends at most one step under it.
    if (mSkipCountdown >= 0.0f)
        mSkipCountdown -= step;
    const Input* input = System::Instance()->mInput;
    // A minimum time of 0 also leaves the countdown at 0, so the first test is what keeps Enter
    // from ending such a cinematic. EndCinematic itself ignores the key when nothing has started.
    if (mMinCinematicTime != 0.0f && mSkipCountdown <= 0.0f && input && input->IsKeyTriggered(NOX_KEY_ENTER))
        EndCinematic();
    HandOverTube();
    // Comes after the Enter check: a cinematic ended there is no longer running, so its camera is
    // not moved again in this update.
    CinematicUpdate();
}

void BSplineComponent::StartCinematic()
{
    LogCinematic(mOwner, "StartCinematic", "'s cinematic starts");
    // Sent before any state changes, so a handler still sees the flags and the active camera from
    // before the start.
    SendToListeners(BSplineMessage::kStarted);
    SetFlag(kStarted, true);
    mCinematicTime = 0.0f;
    CameraManager* cameras = Cameras();
    if (cameras)
        cameras->SetCinematicCamera(true);
    mSkipCountdown = mMinCinematicTime;
    SetFlag(kAtEnd, false);
    SetFlag(kRunning, true);
    if (!IsInterpolateToCinematic())
    {
        // A restart may find this bit left from a cinematic broken off in its blend.
        SetFlag(kBlendingIn, false);
        return;
    }
    mBlendInElapsed = 0.0f;
    if (cameras && cameras->GetCinematicCamera() && cameras->GetMainCamera())
    {
        // The cinematic camera takes over the main camera's view, so the blend begins where the
        // player was looking from. UpdateOrbit follows each assignment, the same sequence that
        // LoadState uses.
        Camera& cinematic = *cameras->GetCinematicCamera();
        const Camera& main = *cameras->GetMainCamera();
        cinematic.mPosition = main.mPosition;
        cinematic.UpdateOrbit();
        cinematic.mTarget = main.mTarget;
        cinematic.UpdateOrbit();
    }
    SetFlag(kBlendingIn, true);
}

void BSplineComponent::EndCinematic()
{
    // Either flag is enough to go on. Once both are cleared below, further calls return here and
    // the listeners hear nothing more.
    if (!HasFlag(kStarted) && !HasFlag(kRunning))
        return;
    LogCinematic(mOwner, "EndCinematic", "'s cinematic ends");
    SendToListeners(BSplineMessage::kEnded);
    SetFlag(kStarted, false);
    if (CameraManager* cameras = Cameras())
        cameras->SetCinematicCamera(false);
    SetFlag(kRunning, false);
    SetFlag(kAtEnd, false);
    SetFlag(kBlendingIn, false);
}

void BSplineComponent::CinematicUpdate()
{
    if (!IsRunning())
        return;
    // One phase acts per update. The step that reaches the end only places the camera there; the
    // blend back, or the end itself, waits for the next update.
    if (HasFlag(kAtEnd))
    {
        if (IsInterpolateToPlayer())
            InterpolateToPlayerStep();
        else
            EndCinematic();
    }
    else if (HasFlag(kBlendingIn))
        InterpolateToCinematicStep();
    else
        SetCinematicTime(mCinematicTime + PhysicsStep());
}

void BSplineComponent::SetCinematicTime(float time)
{
    // The bounds follow the sign of the end time, so low never exceeds high. Without keys both are
    // 0 and the first step is already the end.
    const float low = mEndTime < 0.0f ? mEndTime : 0.0f;
    const float high = mEndTime > 0.0f ? mEndTime : 0.0f;
    mCinematicTime = Clamp(time, low, high);
    // Exact comparison works because Clamp yields the bound itself: with an end time of 2, a time
    // of 2.01 becomes 2.
    if (mCinematicTime == mEndTime)
    {
        // Only the first arrival resets the blend-back clock; later calls at the end time leave a
        // blend in progress alone.
        if (!HasFlag(kAtEnd))
            mToPlayerElapsed = 0.0f;
        SetFlag(kAtEnd, true);
    }
    const Pose pose = Evaluate(mCinematicTime);
    PlaceCamera(pose.first, pose.second);

    AttachmentComponent* attachments = mOwner ? mOwner->mAttachmentComponent : nullptr;
    if (!attachments)
        return;
    const GameObjectGroup markers = attachments->GetAttachedObjects(kEditorMarkerGroup);
    for (const auto& entry : markers.mHandles)
    {
        // Stale handles are passed over, and the break below stops after the first live marker, so
        // one marker moves.
        if (!entry.second.IsValid())
            continue;
        GameObject* marker = entry.second.mObject;
        marker->mPosition = pose.first;
        marker->mOrientation = pose.second;
        // Position and orientation were written directly, so the cached world matrix and its
        // inverse must be marked out of date by hand.
        marker->mWorldMatrixValid = 0;
        marker->mInvWorldMatrixValid = 0;
        if (marker->mAttachmentComponent)
            marker->mAttachmentComponent->UpdateLocalMatrix();
        break;
    }
}

void BSplineComponent::InterpolateToCinematicStep()
{
    mBlendInElapsed += PhysicsStep();
    // Tested before the division below, so a duration of 0 never divides. The cinematic time is
    // still 0 here, and the path begins with the next update.
    if (mToCinematicDuration <= mBlendInElapsed)
    {
        SetFlag(kBlendingIn, false);
        return;
    }
    CameraManager* cameras = Cameras();
    Camera* main = cameras ? cameras->GetMainCamera() : nullptr;
    if (!main)
        return;
    // With 0.25 s elapsed of 1 s, the camera stands a quarter of the way from the main camera to
    // the path's start. Both ends are read anew each step, so the blend follows a moving main
    // camera or owner.
    const float g = mBlendInElapsed / mToCinematicDuration;
    const Pose start = Evaluate(0.0f);
    PlaceCamera(main->mPosition + (start.first - main->mPosition) * g, Slerp(main->GetOrientation(), start.second, g));
}

void BSplineComponent::InterpolateToPlayerStep()
{
    mToPlayerElapsed += PhysicsStep();
    if (mToPlayerDuration <= mToPlayerElapsed)
    {
        EndCinematic();
        return;
    }
    CameraManager* cameras = Cameras();
    Camera* main = cameras ? cameras->GetMainCamera() : nullptr;
    if (!main)
        return;
    const float b = mToPlayerElapsed / mToPlayerDuration;
    // The cinematic time does not advance in this phase, so this stays the end pose while b grows
    // towards the main camera.
    const Pose pose = Evaluate(mCinematicTime);
    PlaceCamera(pose.first + (main->mPosition - pose.first) * b, Slerp(pose.second, main->GetOrientation(), b));
}

void BSplineComponent::PlaceCamera(const glm::vec3& position, const glm::quat& orientation)
{
    CameraManager* cameras = Cameras();
    Camera* camera = cameras ? cameras->GetCinematicCamera() : nullptr;
    if (!camera)
        return;
    camera->mPosition = position;
    camera->UpdateOrbit();
    // The matrix conversion expects a unit quaternion. A zero one, which cannot be normalised,
    // becomes the identity.
    const float length = glm::length(orientation);
    const glm::quat q = length > 0.0f ? orientation / length : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    camera->SetOrientation(glm::mat3_cast(q));
}

void BSplineComponent::SendToListeners(int code)
{
    GameObjectManager* objects = System::Instance()->mObjectManager;
    if (!objects)
        return;
    // Gathered first: a listener's handler may rename or destroy objects.
    std::vector<GameObjectHandle> listeners;
    // Names are not unique, so equal_range collects each object sharing the listener's hash.
    // Sending starts after this loop, so a handler may also change mListeners.
    for (const auto& listener : mListeners)
    {
        auto range = objects->mNamedObjects.equal_range(listener.first);
        for (auto it = range.first; it != range.second; ++it)
            if (it->second && it->second->GetID() != 0)
                listeners.emplace_back(it->second->GetID(), it->second);
    }
    BSplineMessage message(code);
    // Validity is checked just before each send, because an earlier handler may have destroyed a
    // later listener.
    for (const GameObjectHandle& listener : listeners)
        if (listener.IsValid())
            listener.mObject->SendMessage(message);
}
} // namespace nox
