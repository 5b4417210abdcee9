/*
 * Keeps a marker object on the path of a cinematic camera and can draw what that camera sees. Each
 * step first takes the pose from the parent's spline, then draws the frustum, then sets the
 * object's visibility, so the drawing uses the pose of the same step. One flag controls both the
 * drawing and the visibility, while the ride along the spline goes on regardless of it. The marker
 * supplies the place and direction of the frustum; the cinematic camera supplies only its lens and
 * viewport values.
 */
#include "game/setpieces/CameraAttachmentComponent.h"

#include "ai/BSplineComponent.h"
#include "core/System.h"
#include "game/gameplay/GameplayServices.h"
#include "graphics/Camera.h"
#include "graphics/CameraManager.h"
#include "graphics/GraphicsComponent.h"
#include "objects/AttachmentComponent.h"
#include "objects/ComponentState.h"
#include "objects/DebugManager.h"
#include "objects/GameObject.h"

#include <glm/geometric.hpp>

#include <cmath>

CameraAttachmentComponent::CameraAttachmentComponent() : nox::Component(kComponentType), mShown(false)
{
}

template <class Record> void CameraAttachmentComponent::RecordFields(Record& record, const CameraAttachmentComponent* m)
{
    record.Field(mShown, m ? &m->mShown : nullptr);
}

void CameraAttachmentComponent::SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta)
{
    nox::SaveRecord<u8>(*this, *pool, static_cast<const CameraAttachmentComponent*>(master), delta);
}

void CameraAttachmentComponent::LoadState(nox::MemoryPool* pool, const nox::Component* master)
{
    nox::LoadRecord<u8>(*this, *pool, static_cast<const CameraAttachmentComponent*>(master));
}

void CameraAttachmentComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void CameraAttachmentComponent::CopyFrom(const nox::Component*)
{
    mShown = false;
}

// The handle is validated before its object is read, so a destroyed parent counts as none. A
// non-null result also proves that the owner is set, which DrawFrustum relies on.
nox::GameObject* CameraAttachmentComponent::SplineParent() const
{
    const nox::AttachmentComponent* attachments = mOwner ? mOwner->mAttachmentComponent : nullptr;
    if (!attachments || !attachments->mParent.IsValid())
        return nullptr;
    nox::GameObject* parent = attachments->mParent.mObject;
    return parent->FindComponent<nox::BSplineComponent>() ? parent : nullptr;
}

void CameraAttachmentComponent::Update()
{
    if (!mOwner)
        return;
    nox::AttachmentComponent* attachments = mOwner->GetAttachmentComponent();
    if (attachments && attachments->mParent.IsValid())
    {
        nox::BSplineComponent* spline = attachments->mParent->FindComponent<nox::BSplineComponent>();
        if (spline && spline->IsRunning())
        {
            // The time comes from the spline itself, so the marker keeps no clock of its own and
            // follows if that time jumps.
            const nox::BSplineComponent::Pose pose = spline->Evaluate(spline->mCinematicTime);
            mOwner->mPosition = pose.first;
            mOwner->mOrientation = pose.second;
            // Position and orientation were written directly, so the change has to be announced
            // here. The local matrix is refreshed last, once the new world pose is in place.
            MarkTransformChanged(*mOwner);
            attachments->UpdateLocalMatrix();
        }
    }

    if (mShown)
    {
        const nox::CameraManager* cameras = nox::System::Instance()->mCameraManager;
        if (cameras && cameras->GetCinematicCamera())
            DrawFrustum(*cameras->GetCinematicCamera(), nox::ColorFromRGBA(0x00FF00FFu));
    }
    // Written in every step, so a visibility set by other code lasts only until the next update.
    if (mOwner->mGraphicsComponent)
        mOwner->mGraphicsComponent->SetVisible(mShown);
}

void CameraAttachmentComponent::DrawFrustum(const nox::Camera& camera, const nox::Color& color) const
{
    if (!SplineParent())
        return;
    const glm::quat& q = mOwner->mOrientation;
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    // These three vectors are the columns of the rotation matrix of a unit quaternion, with the
    // third one negated. For the identity they give right (1, 0, 0), up (0, 1, 0) and forward (0,
    // 0, -1).
    const glm::vec3 right = glm::normalize(
        glm::vec3(1.0f - 2.0f * y * y - 2.0f * z * z, 2.0f * x * y + 2.0f * z * w, 2.0f * x * z - 2.0f * y * w));
    const glm::vec3 up = glm::normalize(
        glm::vec3(2.0f * x * y - 2.0f * z * w, 1.0f - 2.0f * x * x - 2.0f * z * z, 2.0f * y * z + 2.0f * w * x));
    const glm::vec3 forward = -glm::normalize(
        glm::vec3(2.0f * x * z + 2.0f * w * y, 2.0f * y * z - 2.0f * w * x, 1.0f - 2.0f * x * x - 2.0f * y * y));

    // A viewport of 1280 by 720 gives about 1.78; a height of zero falls back to a square view
    // instead of dividing by it.
    const float aspect =
        camera.mHeight != 0 ? static_cast<float>(camera.mWidth) / static_cast<float>(camera.mHeight) : 1.0f;
    // The field of view is vertical and in degrees; the last factor is pi / 180. An angle of 90
    // gives a slope of 1, so at distance 10 the half height is 10, and the half width is that
    // times the aspect.
    const float slope = std::tan(camera.mFov * 0.5f * 0.017453292f);
    const glm::vec3 position = mOwner->mPosition;
    glm::vec3 corners[2][4];
    const float distances[2] = {camera.mNear, camera.mFar};
    for (int side = 0; side < 2; ++side)
    {
        const float halfHeight = slope * distances[side];
        const float halfWidth = halfHeight * aspect;
        const glm::vec3 centre = position + forward * distances[side];
        // The corners run around the rectangle: bottom left, bottom right, top right, top left.
        // The edge loop below joins neighbours by index, so another order would draw diagonals.
        corners[side][0] = centre - right * halfWidth - up * halfHeight;
        corners[side][1] = centre + right * halfWidth - up * halfHeight;
        corners[side][2] = centre + right * halfWidth + up * halfHeight;
        corners[side][3] = centre - right * halfWidth + up * halfHeight;
    }
    nox::DebugManager* drawing = nox::DebugManager::Instance();
    for (int i = 0; i < 4; ++i)
    {
        // Wraps from corner 3 back to 0, which closes both rectangles.
        const int next = (i + 1) % 4;
        drawing->AddLine(corners[0][i], corners[0][next], color);
        drawing->AddLine(corners[1][i], corners[1][next], color);
        drawing->AddLine(corners[0][i], corners[1][i], color);
    }
}

bool CameraAttachmentComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject* master)
{
    // Compares addresses, not contents: true only when this very component belongs to the
    // archetype, and false when there is no archetype.
    const nox::Component* archetype = master ? master->FindComponentByType(kComponentType) : nullptr;
    return archetype && archetype == this;
}
