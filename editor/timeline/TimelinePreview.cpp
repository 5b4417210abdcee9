// The timeline's cinematic preview: the editor camera looks through the shown spline's
// camera marker, the two move together, and a right-button drag scrubs along the spline.
#include "ai/BSplineComponent.h"
#include "core/Input.h"
#include "core/System.h"
#include "editor/core/EditorKeys.h"
#include "editor/core/LevelEditor.h"
#include "graphics/Camera.h"
#include "objects/AttachmentComponent.h"
#include "objects/GameObject.h"

#include <glm/gtc/quaternion.hpp>

namespace
{
// Spline parameter per pixel of a scrubbing drag; with Shift, the fine rate.
const float kScrubRate = 0.002f;
const float kFineScrubRate = 0.0001f;

// Normalised; a quaternion without length is the identity.
glm::quat Normalised(const glm::quat& q)
{
    const float length = glm::length(q);
    return length > 0.0f ? q / length : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

// The camera at `position`, turned to `orientation`, its target straight ahead at the
// orbit distance.
void PlaceCamera(nox::Camera& camera, const glm::vec3& position, const glm::quat& orientation)
{
    camera.mPosition = position;
    camera.UpdateOrbit();
    camera.SetOrientation(glm::mat3_cast(Normalised(orientation)));
}
} // namespace

nox::GameObjectHandle LevelEditor::GetCameraMarker() const
{
    if (!mTimelineSpline.IsValid())
        return nox::GameObjectHandle();
    const nox::AttachmentComponent* attachment = mTimelineSpline->mAttachmentComponent;
    if (!attachment)
        return nox::GameObjectHandle();
    for (const auto& entry : attachment->GetAttachedObjects(mEditorSplineObjHash).mHandles)
        if (entry.second.IsValid())
            return entry.second;
    return nox::GameObjectHandle();
}

void LevelEditor::ToggleCinematicMode(bool on)
{
    if (on == mCinematicPreview)
        return;
    if (mCamera)
    {
        if (on)
        {
            mPreviewCameraPosition = mCamera->mPosition;
            mPreviewCameraOrientation = mCamera->GetOrientation();
            mPreviewCameraDistance = mCamera->mDistance;
            ViewThroughCameraMarker();
        }
        else
        {
            // The target goes back to its old distance as well as its old direction: the
            // preview moved the camera away from it.
            mCamera->mPosition = mPreviewCameraPosition;
            mCamera->UpdateOrbit();
            mCamera->mDistance = mPreviewCameraDistance;
            mCamera->SetOrientation(glm::mat3_cast(Normalised(mPreviewCameraOrientation)));
        }
    }
    mCinematicPreview = on;
}

void LevelEditor::ViewThroughCameraMarker()
{
    const nox::GameObjectHandle marker = GetCameraMarker();
    if (mCamera && marker.IsValid())
        PlaceCamera(*mCamera, marker->mPosition, marker->mOrientation);
}

void LevelEditor::ScrubSpline(float dx)
{
    nox::BSplineComponent* spline =
        mTimelineSpline.IsValid() ? mTimelineSpline->FindComponent<nox::BSplineComponent>() : nullptr;
    if (!spline)
        return;
    const bool fine = KeyPressed(kKeyShift);
    spline->SetSplineTime(spline->mSplineTime + dx * (fine ? kFineScrubRate : kScrubRate));
    if (!mCamera)
        return;
    mCamera->mPosition = spline->GetWorldPosition(spline->mSplineTime);
    mCamera->UpdateOrbit();
}

void LevelEditor::CoupleCameraMarker()
{
    const nox::Input* input = nox::System::Instance()->mInput;
    if (!mCinematicPreview || !mCamera || !input)
        return;
    const nox::GameObjectHandle marker = GetCameraMarker();
    if (!marker.IsValid())
        return;
    if (!input->IsMousePressed(NOX_INPUT_MOUSE_3) && !input->IsMousePressed(NOX_INPUT_MOUSE_2))
    {
        ViewThroughCameraMarker();
        return;
    }
    // The camera is being flown: the marker takes its place, so the next key records it.
    nox::GameObject* object = marker.operator->();
    object->mPosition = mCamera->mPosition;
    object->mOrientation = mCamera->GetOrientation();
    object->mWorldMatrixValid = 0;
    object->mInvWorldMatrixValid = 0;
    if (object->mAttachmentComponent)
        object->mAttachmentComponent->UpdateLocalMatrix();
}
