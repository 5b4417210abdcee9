// The gizmo's handles: making them, placing, sizing and drawing them every editor step,
// highlighting and picking one, and the editor's per-step drag call.
#include "editor/gizmos/Gizmo.h"

#include "ai/BSplineComponent.h"
#include "core/Assert.h"
#include "core/EngineEnums.h"
#include "core/Input.h"
#include "core/NOXMath.h"
#include "core/System.h"
#include "editor/core/EditorKeys.h"
#include "editor/core/LevelEditor.h"
#include "game/GameEnums.h"
#include "graphics/Camera.h"
#include "objects/AttachmentComponent.h"
#include "objects/DebugManager.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace
{
// Spawns four handle objects per gizmo and keeps them twice: in mHandles, where the index names
// the axis, and in mHandleGroup, which the destructor discards. Update puts the handles at the
// selection, and the collision shapes it refreshes are what picking hits. A picked object becomes
// an index by comparing IDs, and that index tells Drag which axis to work on. DragSelection
// chooses the snap size by the gizmo's dynamic type before calling the virtual Drag, which relies
// on the mSpace and X handle orientation left by the last Update.
const char* const kCentreGizmoFile = "special\\CenterGizmo.xml";

const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

nox::Color Rgba(u8 r, u8 g, u8 b, u8 a)
{
    nox::Color color;
    color.r = r;
    color.g = g;
    color.b = b;
    color.a = a;
    return color;
}

// The Y and Z handles are the X handle turned a quarter about Z and back a quarter about Y.
glm::mat3 HandleTurn(int index)
{
    switch (index)
    {
    case Gizmo::kHandleY:
        return glm::mat3(glm::rotate(glm::mat4(1.0f), nox::kPi * 0.5f, glm::vec3(0.0f, 0.0f, 1.0f)));
    case Gizmo::kHandleZ:
        // A positive quarter turn about Y would take +X to -Z, so the negative angle is what
        // points this handle along +Z.
        return glm::mat3(glm::rotate(glm::mat4(1.0f), -nox::kPi * 0.5f, glm::vec3(0.0f, 1.0f, 0.0f)));
    default:
        return glm::mat3(1.0f);
    }
}

// The one live object of the group, or null when it holds none or several.
nox::GameObject* SingleObject(nox::GameObjectGroup& group)
{
    nox::GameObject* single = nullptr;
    for (const auto& entry : group.mHandles)
    {
        // Dead entries do not count, so a group of one live object and two stale handles still
        // yields that object.
        if (!entry.second.IsValid())
            continue;
        if (single)
            return nullptr;
        single = entry.second.operator->();
    }
    return single;
}

// A camera marker riding a spline slides along it by the step's mouse motion.
void SlideAlongSpline(nox::GameObject& marker, float mousePixelsX)
{
    nox::AttachmentComponent* attachment = marker.mAttachmentComponent;
    if (!attachment || !attachment->mParent.IsValid())
        return;
    nox::BSplineComponent* spline = attachment->mParent->FindComponent<nox::BSplineComponent>();
    if (!spline)
        return;
    // A motion of 50 pixels adds 0.1 to the spline time, or 0.005 with Shift held.
    const float rate = KeyPressed(kKeyShift) ? Gizmo::kFineSlidePerPixel : Gizmo::kSlidePerPixel;
    spline->SetSplineTime(spline->mSplineTime + mousePixelsX * rate);
    // Reads mSplineTime back instead of reusing the sum above, so the marker sits at whatever time
    // the setter kept.
    marker.mPosition = spline->GetWorldPosition(spline->mSplineTime);
    marker.mWorldMatrixValid = 0;
    marker.mInvWorldMatrixValid = 0;
    // Has to follow the position write, or the attachment would record the marker's old place.
    attachment->UpdateLocalMatrix();
}
} // namespace

Gizmo::Gizmo(int debugMeshIndex, const std::string& objectFile, const glm::vec3& point)
    : mDebugMeshIndex(debugMeshIndex), mActiveHandle(kNoHandle), mFineFactor(0.1f), mSpace(0),
      mHighlightedHandle(kNoHandle)
{
    // A plain array member starts with indeterminate values, and SnapSteps adds to these before it
    // ever resets them.
    std::fill(mSnapAccumulators, mSnapAccumulators + kHandleCount, 0.0f);
    Load(objectFile, point);
}

Gizmo::~Gizmo()
{
    mHandleGroup.DiscardObjects();
}

void Gizmo::Load(const std::string& objectFile, const glm::vec3& point)
{
    nox::GameObjectManager* objects = nox::System::Instance()->mObjectManager;
    for (int i = 0; i < kHandleCount; ++i)
    {
        // Both branches give a temporary string; binding it to the const reference keeps it alive
        // until the end of the loop body.
        const std::string& file = i == kHandleCentre ? std::string(kCentreGizmoFile) : objectFile;
        nox::GameObjectHandle handle;
        if (objects)
            handle = objects->MakeInstanceAt(file, point, kIdentity);
        if (handle.IsValid())
        {
            if (i != kHandleCentre)
            {
                handle->mOrientation = glm::quat_cast(HandleTurn(i));
                handle->mWorldMatrixValid = 0;
                handle->mInvWorldMatrixValid = 0;
            }
            // Comes after the turn, so that the shape the pick ray tests starts in the handle's
            // own orientation.
            UpdateCollisionTransform(handle, LevelEditor::kPauseMode);
            mHandleGroup.Add(handle);
        }
        // Pushed even when the spawn failed, so index i stays the axis number. Users of the
        // entries therefore test IsValid first.
        mHandles.push_back({handle, kAlphaNormal});
    }
}

void Gizmo::Create(Gizmo*& holder, int type, const glm::vec3& point)
{
    // The old handles are discarded before the new ones are spawned, so two sets never stand in
    // the level together. Other copies of the old pointer dangle from here on.
    DeleteGizmo(holder);
    switch (type)
    {
    case kTranslation:
        holder = new TranslationGizmo(point);
        break;
    case kRotation:
        holder = new RotationGizmo(point);
        break;
    case kScaling:
        holder = new ScalingGizmo(point);
        break;
    default:
        NOX_ASSERT(false);
        break;
    }
}

void Gizmo::DragSelection(Gizmo* holder, const glm::vec3& delta, float mousePixelsX, nox::GameObjectGroup& group,
                          int viewMode, float snapPosition, float snapScale, float snapRotation, bool lockX, bool lockY,
                          bool lockZ)
{
    if (!holder)
        return;
    float snap = 0.0f;
    if (dynamic_cast<TranslationGizmo*>(holder))
    {
        nox::GameObject* single = SingleObject(group);
        if (single && single->FindComponentByType(GAME_CT_CAMERA_ATTACHMENT))
        {
            SlideAlongSpline(*single, mousePixelsX);
            // Returns whether or not the slide found a spline, so a lone marker without one stays
            // put instead of moving freely. Snapping and axis locks play no part on this path.
            return;
        }
        snap = snapPosition;
    }
    else if (dynamic_cast<ScalingGizmo*>(holder))
    {
        nox::GameObject* single = SingleObject(group);
        // SingleObject gives null for several live objects, so markers inside a larger selection
        // are scaled with the rest.
        if (single && single->FindComponentByType(GAME_CT_CAMERA_ATTACHMENT))
            return;
        snap = snapScale;
    }
    else if (dynamic_cast<RotationGizmo*>(holder))
        snap = snapRotation;
    else
    {
        NOX_ASSERT(false);
        return;
    }
    holder->Drag(delta, group, viewMode, snap, lockX, lockY, lockZ);
}

void Gizmo::Update(const glm::vec3& position, nox::Camera* camera, const nox::GameObjectHandle& selected, int space)
{
    glm::mat3 base(1.0f);
    if (selected.IsValid() && space == 1)
        base = glm::mat3_cast(selected->mOrientation);
    // Stored as given even if the selected object is dead and base stayed the identity. DragAxes
    // then reads an unturned X handle, so the drag still runs along world axes.
    mSpace = space;

    nox::DebugManager* debug = nox::DebugManager::Instance();
    const nox::Color colours[kHandleCount] = {Rgba(255, 0, 0, 0), Rgba(0, 255, 0, 0), Rgba(0, 0, 255, 0),
                                              Rgba(76, 76, 76, 0)};
    for (int i = 0; i < kHandleCount; ++i)
    {
        Handle& entry = mHandles[static_cast<size_t>(i)];
        if (!entry.mHandle.IsValid())
            continue;
        nox::GameObject* handle = entry.mHandle.operator->();
        handle->mPosition = position;
        handle->mWorldMatrixValid = 0;
        handle->mInvWorldMatrixValid = 0;

        float size = kMinSize;
        // Growing with distance keeps the apparent size steady. With a perspective camera 400
        // units away the size is 10; below 120 units it stays at 3 and from 1000 units on at 25.
        if (camera)
            size = camera->mPerspective ? glm::distance(camera->mPosition, position) * kPerspectiveSizeFactor
                                        : camera->mOrthographicScale * kOrthographicSizeFactor;
        // Written as a negated comparison so that a NaN size also ends up as the minimum.
        if (!(size > kMinSize))
            size = kMinSize;
        else if (size >= kMaxSize)
            size = kMaxSize;
        handle->SetScale(glm::vec3(size));

        // The quarter turn applies first and the object's orientation after it, so the handles
        // stand along the object's own axes. For X the turn is the identity, which leaves base
        // itself in that handle for DragAxes to read.
        if (i != kHandleCentre)
            handle->mOrientation = glm::quat_cast(base * HandleTurn(i));
        UpdateCollisionTransform(entry.mHandle, LevelEditor::kPauseMode);

        nox::Color colour = colours[i];
        colour.a = entry.mAlpha;
        if (debug)
            debug->AddPrimitiveAtObject(i == kHandleCentre ? nox::NOX_DEBUG_CENTER_GIZMO : mDebugMeshIndex,
                                        entry.mHandle, colour, 1, 1);
    }
}

int Gizmo::HandleIndexOf(const nox::GameObjectHandle& object) const
{
    // Refused before the search, so that a query with ID 0 cannot match a slot that carries ID 0
    // as well.
    if (object.GetID() == 0)
        return kNoHandle;
    for (size_t i = 0; i < mHandles.size(); ++i)
        if (mHandles[i].mHandle.GetID() == object.GetID())
            return static_cast<int>(i);
    return kNoHandle;
}

void Gizmo::SelectHandle(const nox::GameObjectHandle& object)
{
    mActiveHandle = HandleIndexOf(object);
}

void Gizmo::HighlightHandle(const nox::GameObjectHandle& object)
{
    const int index = HandleIndexOf(object);
    // An object that is no handle leaves the present highlight alone, whereas SelectHandle would
    // drop the active handle. Callers end a highlight with ClearHighlight.
    if (index == kNoHandle)
        return;
    ClearHighlight();
    mHighlightedHandle = index;
    mHandles[static_cast<size_t>(index)].mAlpha = kAlphaHighlighted;
}

void Gizmo::ClearHighlight()
{
    if (mHighlightedHandle != kNoHandle)
        mHandles[static_cast<size_t>(mHighlightedHandle)].mAlpha = kAlphaNormal;
    mHighlightedHandle = kNoHandle;
}

nox::GameObjectHandle Gizmo::GetHighlightedHandle() const
{
    if (mHighlightedHandle == kNoHandle)
        return nox::GameObjectHandle();
    return mHandles[static_cast<size_t>(mHighlightedHandle)].mHandle;
}

glm::mat3 Gizmo::DragAxes() const
{
    // The columns of the result are the handle directions in world space. They date from the last
    // Update, so a turn made by a drag shows up here after the next one.
    if (mSpace != 1 || mHandles.empty() || !mHandles[kHandleX].mHandle.IsValid())
        return glm::mat3(1.0f);
    glm::quat orientation = mHandles[kHandleX].mHandle->mOrientation;
    if (!nox::NormalizeRotation(orientation))
        return glm::mat3(1.0f);
    return glm::mat3_cast(orientation);
}

float Gizmo::SnapSteps(int accumulator, float amount, float factor, float snap)
{
    float& gathered = mSnapAccumulators[accumulator];
    // The caller must make sure that snap is not zero. With factor 0.5 and snap 10, a first amount
    // of 8 gives 0.4, rounds to 0 and is gathered; a second 8 gives 0.8 and returns one step. A
    // step thus fires at half the snap distance.
    const float steps = std::round((gathered + amount) * factor / snap);
    if (std::fabs(steps) <= 0.0001f)
    {
        gathered += amount;
        return 0.0f;
    }
    // The remainder is dropped rather than carried over, so the next step needs fresh motion.
    gathered = 0.0f;
    return steps;
}

void DeleteGizmo(Gizmo*& holder)
{
    delete holder;
    holder = nullptr;
}

void RefreshGizmo(Gizmo*& holder, const glm::vec3& position, nox::Camera* camera, const nox::GameObjectHandle& selected,
                  int space, int type)
{
    // The type is not compared with that of the live gizmo, so changing the kind takes a call to
    // Create or DeleteGizmo first.
    if (holder)
        holder->Update(position, camera, selected, space);
    else if (selected.IsValid())
        Gizmo::Create(holder, type, position);
}
