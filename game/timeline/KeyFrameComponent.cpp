/*
 * Ties a marker on the editor's time strip to one key of a spline track. Update only places and
 * colours the marker, and during a drag it works from the stored time plus an offset shared
 * through the editor, so neither the key nor mTime changes until the move is applied. The move
 * itself goes through RemoveKey and InsertKeyAt, which pick the track from the owner's type bits.
 * RemoveKey finds the key by mTime, so it has to run before mTime takes the new time.
 */
#include "game/timeline/KeyFrameComponent.h"

#include "ai/BSplineComponent.h"
#include "core/Assert.h"
#include "game/timeline/TimelineEditor.h"
#include "graphics/GraphicsComponent.h"
#include "objects/GameObject.h"

namespace
{
// Green byte of a marker's colour: bright while selected, dim otherwise.
const u8 kSelectedGreen = 255;
const u8 kUnselectedGreen = 25;

// Gives null both for a spline object that is gone and for one without the component, so callers
// need one test.
nox::BSplineComponent* SplineOf(const nox::GameObjectHandle& spline)
{
    return spline.IsValid() ? spline->FindComponent<nox::BSplineComponent>() : nullptr;
}

void SetX(nox::GameObject& object, float x)
{
    // The position is written directly, so both matrix flags are cleared with it. Otherwise the
    // cached matrices would keep the old x.
    object.mPosition.x = x;
    object.mWorldMatrixValid = 0;
    object.mInvWorldMatrixValid = 0;
}
} // namespace

KeyFrameComponent::KeyFrameComponent()
    : nox::Component(kComponentType), mEditor(nullptr), mTime(0.0f), mShown(false), mSplineTimeValue(0.0f),
      mRotationValue(1.0f, 0.0f, 0.0f, 0.0f)
{
}

void KeyFrameComponent::SaveState(nox::MemoryPool*, const nox::Component*, bool)
{
}

void KeyFrameComponent::LoadState(nox::MemoryPool*, const nox::Component*)
{
}

void KeyFrameComponent::ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

void KeyFrameComponent::CopyFrom(const nox::Component* source)
{
    const auto* master = dynamic_cast<const KeyFrameComponent*>(source);
    NOX_ASSERT(master);
    if (!master)
        return;
    mTime = master->mTime;
    mEditor = master->mEditor;
    // A copy starts without a spline, so Update hides it until Setup gives it one.
    mSpline = nox::GameObjectHandle();
    mSplineTimeValue = 0.0f;
    mRotationValue = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

bool KeyFrameComponent::SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject*)
{
    return false;
}

void KeyFrameComponent::Setup(TimelineEditor* editor, float time, const nox::GameObjectHandle& spline)
{
    mEditor = editor;
    mTime = time;
    mSpline = spline;
}

bool KeyFrameComponent::IsSplineTimeKey() const
{
    // Without an owner both type tests are false, and RemoveKey and InsertKeyAt then leave the
    // tracks alone. Both ask for the spline-time bit first, so it wins if an object carries both.
    return mOwner && (mOwner->GetTypeMask() & GAME_GOT_EDITOR_KEY_FRAME_SPLINE_TIME) != 0;
}

bool KeyFrameComponent::IsRotationKey() const
{
    return mOwner && (mOwner->GetTypeMask() & GAME_GOT_EDITOR_KEY_FRAME_ROTATION) != 0;
}

void KeyFrameComponent::SetShown(bool shown)
{
    if (!mOwner)
        return;
    if (nox::GraphicsComponent* graphics = mOwner->GetGraphicsComponent())
        graphics->SetVisible(shown);
    mShown = shown;
}

void KeyFrameComponent::PlaceAtTime()
{
    if (!mEditor || !mOwner)
        return;
    const TimelineGeometry geometry = mEditor->GetTimelineGeometry();
    if (geometry.IsVisible(mTime))
    {
        SetShown(true);
        SetX(*mOwner, geometry.TimeToX(mTime));
        return;
    }
    if (nox::GraphicsComponent* graphics = mOwner->GetGraphicsComponent())
        graphics->SetVisible(false);
    mShown = false;
}

void KeyFrameComponent::Update()
{
    // Only the editor sets a marker up; without it (the shipping build) it stays inert.
    if (!mEditor || !mOwner)
        return;
    if (!mSpline.IsValid())
    {
        SetShown(false);
        return;
    }
    nox::GraphicsComponent* graphics = mOwner->GetGraphicsComponent();
    if (!mEditor->IsKeyMarkerSelected(mOwner->GetID()))
    {
        if (graphics)
            graphics->mColor.g = kUnselectedGreen;
        PlaceAtTime();
        return;
    }
    if (graphics)
        graphics->mColor.g = kSelectedGreen;
    if (!mEditor->IsDraggingKeys())
    {
        PlaceAtTime();
        return;
    }

    // The whole selection moves by one offset: a key that would pass an end of the time
    // line holds the offset there, so every selected key stops with it.
    const TimelineGeometry before = mEditor->GetTimelineGeometry();
    // The offset is shared by the selection, so a marker sees any limit set by those updated
    // before it. A key at 1.5 s dragged by -2 s would reach -0.5 s, so the offset becomes -1.5 and
    // the key rests at 0. With a duration of 10, a key at 9 dragged by 3 cuts the offset to 1.
    float offset = mEditor->GetKeyDragOffset();
    float dragged = mTime + offset;
    if (dragged < 0.0f)
    {
        offset = -mTime;
        dragged = 0.0f;
        mEditor->SetKeyDragOffset(offset);
    }
    else if (dragged > before.mMaxDuration)
    {
        offset = before.mMaxDuration - mTime;
        dragged = before.mMaxDuration;
        mEditor->SetKeyDragOffset(offset);
    }

    const float x = before.TimeToX(dragged);
    // The scroll grows with the distance past the bar and repeats in each step of the drag. With a
    // resolution of 10 and x 50 units beyond the right end, the visible part starts 1 s later.
    // Past the left end the difference is negative, so it moves back. The marker itself is pinned
    // to the end it passed.
    const float scroll = before.mResolution * 0.002f;
    if (x > before.mRightX)
    {
        mEditor->SetTimelineRangeStart(before.mRangeStart + scroll * (x - before.mRightX));
        SetX(*mOwner, before.mRightX);
    }
    else if (x < before.mLeftX)
    {
        mEditor->SetTimelineRangeStart(before.mRangeStart + (x - before.mLeftX) * scroll);
        SetX(*mOwner, before.mLeftX);
    }
    else
        SetX(*mOwner, x);
    // The geometry is read again because the scrolling above may have moved the visible part.
    if (graphics)
        graphics->SetVisible(mEditor->GetTimelineGeometry().IsVisible(dragged));
}

void KeyFrameComponent::ShiftKey(float offset)
{
    if (offset == 0.0f || !SplineOf(mSpline))
        return;
    // Out first, then in: a shift too small to change the float time would otherwise
    // write the key over itself and then remove it.
    RemoveKey();
    InsertKeyAt(mTime + offset);
}

// The key's value is not saved here. mSplineTimeValue or mRotationValue must already hold it if
// InsertKeyAt is to put the same key back.
void KeyFrameComponent::RemoveKey()
{
    nox::BSplineComponent* spline = SplineOf(mSpline);
    if (!spline)
        return;
    if (IsSplineTimeKey())
        spline->RemoveSplineTimeKeyFrame(mTime);
    else if (IsRotationKey())
        spline->RemoveRotationKeyFrame(mTime);
}

void KeyFrameComponent::InsertKeyAt(float time)
{
    nox::BSplineComponent* spline = SplineOf(mSpline);
    if (!spline)
        return;
    if (IsSplineTimeKey())
    {
        // The time limit applies to spline-time keys; a rotation key is added at whatever time is
        // passed.
        if (time >= 0.0f)
            spline->AddSplineTimeKeyFrame(time, mSplineTimeValue);
    }
    else if (IsRotationKey())
        spline->AddRotationKeyFrame(time, mRotationValue);
    // Reached only with a spline component, so a marker without one keeps its old time.
    mTime = time;
}
