// The level editor's gizmo: three coloured axis handles and a centre handle standing at the
// centre of the selection, with which a drag moves, turns or scales every selected object.
//
// The handles are ordinary game objects (instances of the special gizmo archetypes, typed
// GAME_GOT_GIZMO, with a collision shape and no body) so that the editor's pick ray can hit
// them; they are drawn as debug meshes in the axis colours, brighter under the mouse. There
// is one gizmo at most: the editor owns it through its holder pointer, creates it when an
// object is selected and deletes it when the selection empties. Deleting a gizmo discards
// its handle objects. Editor steps only (Pause, Stop and Play), main thread.
//
// Drag steps get the mouse motion already turned into world units by the editor: the
// near-plane point under the mouse minus the one under the lock point, times the number of
// times 512 fits into the window width.
#pragma once

#include "objects/GameObjectCollection.h"
#include "objects/GameObjectHandle.h"

#include "platform/Types.h"

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace nox
{
class Camera;
}

class Gizmo
{
public:
    // Gizmo kinds, as the editor's mGizmoType numbers them.
    static constexpr int kTranslation = 0;
    static constexpr int kRotation = 1;
    static constexpr int kScaling = 2;

    // Handle indices; kNoHandle while none is dragged or highlighted.
    static constexpr int kHandleX = 0;
    static constexpr int kHandleY = 1;
    static constexpr int kHandleZ = 2;
    static constexpr int kHandleCentre = 3;
    static constexpr int kHandleCount = 4;
    static constexpr int kNoHandle = -1;

    static constexpr u8 kAlphaNormal = 100;
    static constexpr u8 kAlphaHighlighted = 255;

    // On-screen size of the handles: the camera distance (perspective) or the orthographic
    // scale times these, clamped to [kMinSize, kMaxSize].
    static constexpr float kPerspectiveSizeFactor = 0.025f;
    static constexpr float kOrthographicSizeFactor = 30.0f;
    static constexpr float kMinSize = 3.0f;
    static constexpr float kMaxSize = 25.0f;

    // Spline units a camera marker slides per pixel of mouse motion (fine: Shift held).
    static constexpr float kSlidePerPixel = 0.002f;
    static constexpr float kFineSlidePerPixel = 0.0001f;

    struct Handle
    {
        nox::GameObjectHandle mHandle;
        u8 mAlpha;
    };

    // Discards the handle objects.
    virtual ~Gizmo();
    Gizmo(const Gizmo&) = delete;
    Gizmo& operator=(const Gizmo&) = delete;

    // One step of a drag of the active handle (or, without one, of the placing step, where
    // the translation gizmo moves on every unlocked axis). `delta` in world units; view
    // mode 1 is the orthographic editor camera.
    virtual void Drag(const glm::vec3& delta, nox::GameObjectGroup& group, int viewMode, float snap, bool lockX,
                      bool lockY, bool lockZ) = 0;

    // Replaces the holder's gizmo by a new one of `type` (kTranslation, kRotation,
    // kScaling) at `point`. Any other type fails the assertion and leaves no gizmo.
    static void Create(Gizmo*& holder, int type, const glm::vec3& point);

    // The editor's call for every step of a drag: picks the snap step of the gizmo's kind
    // and drags. A single selected camera marker that rides a spline is slid along it by
    // the translation gizmo instead (`mousePixelsX`: the step's horizontal mouse motion)
    // and left alone by the scaling gizmo. Nothing without a gizmo.
    static void DragSelection(Gizmo* holder, const glm::vec3& delta, float mousePixelsX, nox::GameObjectGroup& group,
                              int viewMode, float snapPosition, float snapScale, float snapRotation, bool lockX,
                              bool lockY, bool lockZ);

    // Places, sizes and turns the handles at `position` (in the selected object's axes when
    // `space` is 1) and asks the debug drawing for them; once per editor step.
    void Update(const glm::vec3& position, nox::Camera* camera, const nox::GameObjectHandle& selected, int space);

    // The handle whose object this is becomes the dragged one (none when it is no handle).
    void SelectHandle(const nox::GameObjectHandle& object);
    // The drag ended.
    void ReleaseHandle() { mActiveHandle = kNoHandle; }
    // The handle whose object this is is drawn highlighted until ClearHighlight.
    void HighlightHandle(const nox::GameObjectHandle& object);
    void ClearHighlight();
    // The highlighted handle's object, or the null handle.
    nox::GameObjectHandle GetHighlightedHandle() const;

    int GetActiveHandle() const { return mActiveHandle; }
    const nox::GameObjectGroup& GetHandleGroup() const { return mHandleGroup; }

    // Entry of the debug mesh table that draws the axis handles.
    int mDebugMeshIndex;
    // X, Y, Z, centre.
    std::vector<Handle> mHandles;
    int mActiveHandle;
    // Per handle, the mouse amount gathered since the last snapped step (the translation
    // gizmo keeps one per axis, which its axis handles share).
    float mSnapAccumulators[kHandleCount];
    // Scaling with Shift held goes at this fraction of the speed.
    float mFineFactor;
    // The handle objects: the only objects the highlight ray looks at.
    nox::GameObjectGroup mHandleGroup;
    // 0 world axes, 1 the selected object's axes; taken from the editor at every update.
    int mSpace;
    int mHighlightedHandle;

protected:
    // Makes the four handle objects at `point`: the axis handles from `objectFile`
    // (pointing along +X as the file defines it, turned for Y and Z), the centre handle
    // from the centre archetype.
    Gizmo(int debugMeshIndex, const std::string& objectFile, const glm::vec3& point);
    void Load(const std::string& objectFile, const glm::vec3& point);

    // The rotation of handle 0: the drag axes in local space (identity in world space or
    // without a live handle).
    glm::mat3 DragAxes() const;
    // Rounds half away from zero and tells whether `amount` (with what was gathered
    // before) reaches at least one snap step: n steps, or 0 after gathering it.
    float SnapSteps(int accumulator, float amount, float factor, float snap);

    int HandleIndexOf(const nox::GameObjectHandle& object) const;
};

class TranslationGizmo : public Gizmo
{
public:
    static constexpr float kOrthographicSpeed = 0.5f;
    static constexpr float kPerspectiveSpeed = 1500.0f;

    explicit TranslationGizmo(const glm::vec3& point);
    void Drag(const glm::vec3& delta, nox::GameObjectGroup& group, int viewMode, float snap, bool lockX, bool lockY,
              bool lockZ) override;

private:
    void TranslateAlongAxis(int axisIndex, const glm::vec3& axis, float amount, float factor, float snap,
                            nox::GameObjectGroup& group);
    void TranslateSnapped(int axisIndex, const glm::vec3& axis, float amount, float factor, float snap,
                          nox::GameObjectGroup& group);
    void MoveSelection(const glm::vec3& step, nox::GameObjectGroup& group);
};

class RotationGizmo : public Gizmo
{
public:
    static constexpr float kOrthographicSpeed = 10.0f;
    static constexpr float kPerspectiveSpeed = 10000.0f;
    static constexpr float kOrthographicFreeSpeed = 0.5f;
    static constexpr float kPerspectiveFreeSpeed = 8000.0f;

    explicit RotationGizmo(const glm::vec3& point);
    void Drag(const glm::vec3& delta, nox::GameObjectGroup& group, int viewMode, float snap, bool lockX, bool lockY,
              bool lockZ) override;

private:
    void RotateAboutAxis(const glm::vec3& axis, float amount, float factor, float snap, nox::GameObjectGroup& group);
    void RotateSnapped(const glm::vec3& axis, float amount, float factor, float snap, nox::GameObjectGroup& group);
    void TurnSelection(const glm::vec3& axis, float degrees, nox::GameObjectGroup& group);
};

class ScalingGizmo : public Gizmo
{
public:
    static constexpr float kOrthographicSpeed = 1.0f;
    static constexpr float kPerspectiveSpeed = 10000.0f;
    static constexpr float kCentreSpeed = 4.0f;

    explicit ScalingGizmo(const glm::vec3& point);
    void Drag(const glm::vec3& delta, nox::GameObjectGroup& group, int viewMode, float snap, bool lockX, bool lockY,
              bool lockZ) override;

private:
    void ScaleAlongAxis(const glm::vec3& mask, float amount, float factor, float snap, nox::GameObjectGroup& group);
    void ScaleSnapped(const glm::vec3& mask, float amount, float factor, float snap, nox::GameObjectGroup& group);
    void GrowSelection(const glm::vec3& step, nox::GameObjectGroup& group);
};

// Deletes the holder's gizmo, if any, and clears the pointer.
void DeleteGizmo(Gizmo*& holder);

// With a gizmo: its update. Without one and with a live selected object: a new gizmo of
// `type` at `position` (drawn from the next update on).
void RefreshGizmo(Gizmo*& holder, const glm::vec3& position, nox::Camera* camera, const nox::GameObjectHandle& selected,
                  int space, int type);
