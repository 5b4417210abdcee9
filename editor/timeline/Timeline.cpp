// The key-frame timeline strip: its objects, the current time and the visible range, the
// KeyFrame bar and the hover tooltip.
//
// The strip lies along the bottom of the window, below the line that the bar layout's
// remaining height marks, left of the KeyFrame bar: the time bar with the current-time
// slider above it, the rows of spline-time and rotation key markers across it, and the
// scroll bar with its slider and arrows at the bottom. Its objects are UI objects of the
// gameplay state, taken out of the state's objects so that no level file ever holds them.
#include "ai/BSplineComponent.h"
#include "core/System.h"
#include "core/Window.h"
#include "editor/core/LevelEditor.h"
#include "game/states/GameplayState.h"
#include "game/timeline/KeyFrameComponent.h"
#include "graphics/GraphicsComponent.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "physics/PhysicsManager.h"
#include "physics/Ray.h"
#include "ui/TextComponent.h"
#include "ui/UIManager.h"
#include "ui/UISpace.h"

#include <algorithm>
#include <glm/vec2.hpp>

#include <locale>
#include <sstream>

namespace
{
// UpdateTimeline compares the hovered object's archetype name with the two marker files and the
// slider file, so these strings have to match the names that the objects report.
const char* const kKeyFrameSplineTimeFile = "special\\EditorUIAnimationKeyFrameSplineTime.xml";
const char* const kKeyFrameRotationFile = "special\\EditorUIAnimationKeyFrameRot.xml";
const char* const kTimeSliderFile = "special\\EditorUIAnimationTimeLineSlider.xml";
const char* const kTooltipFile = "special\\EditorUITextObject.xml";
// The strip's height, taken from the bar area.
const int kStripHeight = 120;
// Fullscreen windows have no title bar: the strip moves up by half of one.
const float kFullscreenAllowance = 25.0f;
const float kScrollSliderWidth = 27.0f;
// The tooltip stands this far above the mouse.
const float kTooltipRise = 20.0f;

// The cast is unchecked: each callback that uses it must be registered with a LevelEditor pointer
// as its client data, as BuildKeyFrameBar does with this.
LevelEditor& Editor(void* clientData)
{
    return *static_cast<LevelEditor*>(clientData);
}

// Null both for an invalid handle and for an object without a spline, so callers need just one
// test.
nox::BSplineComponent* SplineOf(const nox::GameObjectHandle& handle)
{
    return handle.IsValid() ? handle->FindComponent<nox::BSplineComponent>() : nullptr;
}

// A float as a stream writes it by default: six significant digits.
std::string FormatTime(float time)
{
    std::ostringstream text;
    // The classic locale keeps the decimal point whatever the global locale is: 12.3456789 is
    // written as 12.3457.
    text.imbue(std::locale::classic());
    text << time;
    return text.str();
}

void GoToStartCB(void* clientData)
{
    LevelEditor& editor = Editor(clientData);
    const nox::BSplineComponent* spline = SplineOf(editor.mTimelineSpline);
    if (!spline)
        return;
    // The start is the earlier of the two tracks' first keys, which relies on each track being in
    // time order. First keys at 1.5 and 0.75 give 0.75, and a spline without keys gives 0.
    float start = 0.0f;
    const bool splineKeys = !spline->mSplineTimeTrack.empty();
    const bool rotationKeys = !spline->mRotationTrack.empty();
    if (splineKeys && rotationKeys)
        start = std::min(spline->mSplineTimeTrack.begin()->first, spline->mRotationTrack.begin()->first);
    else if (splineKeys)
        start = spline->mSplineTimeTrack.begin()->first;
    else if (rotationKeys)
        start = spline->mRotationTrack.begin()->first;
    editor.SetTimelineTime(start);
}

void GoToEndCB(void* clientData)
{
    LevelEditor& editor = Editor(clientData);
    if (const nox::BSplineComponent* spline = SplineOf(editor.mTimelineSpline))
        editor.SetTimelineTime(spline->mEndTime);
}

void PlayPauseCB(void* clientData)
{
    // Flips the running bit and leaves the other flags. While it is set, GetTimelineTime follows
    // the spline's own time.
    if (nox::BSplineComponent* spline = SplineOf(Editor(clientData).mTimelineSpline))
        spline->mFlags ^= nox::BSplineComponent::kRunning;
}

void GetCinematicCB(void* value, void* clientData)
{
    *static_cast<bool*>(value) = Editor(clientData).mCinematicPreview;
}

void SetCinematicCB(const void* value, void* clientData)
{
    Editor(clientData).ToggleCinematicMode(*static_cast<const bool*>(value));
}

void AddSplineTimeCB(void* clientData)
{
    Editor(clientData).AddSplineTimeKey();
}

void AddRotationCB(void* clientData)
{
    Editor(clientData).AddRotationKey();
}

void GetTimeCB(void* value, void* clientData)
{
    *static_cast<float*>(value) = Editor(clientData).GetTimelineTime();
}

void SetTimeCB(const void* value, void* clientData)
{
    Editor(clientData).SetTimelineTime(*static_cast<const float*>(value));
}

void GetMaxDurationCB(void* value, void* clientData)
{
    *static_cast<float*>(value) = Editor(clientData).mTimelineMaxDuration;
}

void SetMaxDurationCB(const void* value, void* clientData)
{
    // Goes through the editor's setter, as the time and resolution callbacks do, so a value typed
    // into the bar is held to the same limits as one set elsewhere.
    Editor(clientData).SetTimelineMaxDuration(*static_cast<const float*>(value));
}

void GetResolutionCB(void* value, void* clientData)
{
    *static_cast<float*>(value) = Editor(clientData).mTimelineResolution;
}

void SetResolutionCB(const void* value, void* clientData)
{
    Editor(clientData).SetTimelineResolution(*static_cast<const float*>(value));
}

// The strip's objects are not among the state's objects, which the game's own step runs in
// Play mode (the editor runs the state's interface itself in the other modes): there the
// editor runs them, with a pick of their own.
void RunStripInPlay(nox::GameObjectGroup& strip)
{
    // Purged before the update and again after it, because objects can go away while the group is
    // being updated and the pick should not meet them.
    strip.Purge();
    strip.UpdateAll();
    strip.Purge();
    if (nox::UIManager* ui = nox::System::Instance()->mUIManager)
        ui->Update(strip);
    strip.PostUpdateAll();
}

// Gives the timeline's access to the editor of this state, or null when the state has no level
// editor.
TimelineEditor* LinkOf(GameplayState& state)
{
    return state.mLevelEditor ? &state.mLevelEditor->mTimelineLink : nullptr;
}
} // namespace

void LevelEditor::CreateTimeline()
{
    const nox::Window* window = nox::System::Instance()->mWindow;
    if (!window)
        return;
    const float width = static_cast<float>(window->mClientWidth);
    const float height = static_cast<float>(window->mClientHeight);
    const float fullscreen = window->mFullScreen ? kFullscreenAllowance : 0.0f;
    // Interface coordinates have their origin in the middle of the window with y upwards. For a
    // window 1000 high with 960 remaining, y0 is -370, and the scroll bar 90 below it lies at
    // -460.
    const float y0 = 90.0f + (height + fullscreen) / 2.0f - static_cast<float>(mBarColumns.mRemainingHeight);
    // The strip takes its height only after y0 was worked out from the old value. Swapping the two
    // lines would move the whole strip up by 120.
    mBarColumns.mRemainingHeight -= kStripHeight;

    // For a window 1920 wide the strip runs from -890 to 700, so its length is 1590 and its centre
    // is at -95.
    mTimelineRightX = width / 2.0f - 260.0f;
    mTimelineLeftX = 70.0f - width / 2.0f;
    const float length = mTimelineRightX - mTimelineLeftX;
    const float cx = mTimelineLeftX + length / 2.0f;

    CreateTimelineObject(mTimelineVisualObject, "special\\EditorUIAnimationTimeLineVisual.xml", glm::vec3(cx, y0, 4.0f),
                         glm::vec3(length, 30.0f, 1.0f));
    CreateTimelineObject(mTimelineSliderObject, kTimeSliderFile, glm::vec3(mTimelineLeftX, y0 + 7.5f, 2.0f),
                         glm::vec3(15.0f, 15.0f, 1.0f));
    CreateTimelineObject(mTimelineBarObject, "special\\EditorUIAnimationTimeLineBar.xml",
                         glm::vec3(cx, y0 - 30.0f, 3.0f), glm::vec3(length, 90.0f, 1.0f));
    CreateTimelineObject(mSplineTimeRowObject, "special\\EditorUIAnimationSplineTime.xml",
                         glm::vec3(cx, y0 - 30.0f, 3.0f), glm::vec3(length, 30.0f, 1.0f));
    CreateTimelineObject(mRotationRowObject, "special\\EditorUIAnimationRotKeyFrameBar.xml",
                         glm::vec3(cx, y0 - 60.0f, 3.0f), glm::vec3(length, 30.0f, 1.0f));
    CreateTimelineObject(mLeftArrowObject, "special\\EditorUIAnimationLeftArrow.xml",
                         glm::vec3(55.0f - width / 2.0f, y0 - 90.0f, 4.0f), glm::vec3(30.0f, 30.0f, 30.0f));
    CreateTimelineObject(mRightArrowObject, "special\\EditorUIAnimationRightArrow.xml",
                         glm::vec3(width / 2.0f - 245.0f, y0 - 90.0f, 4.0f), glm::vec3(30.0f, 30.0f, 30.0f));
    CreateTimelineObject(mScrollBarVisualObject, "special\\EditorUIAnimationScrollBarVisual.xml",
                         glm::vec3(cx, y0 - 90.0f, 4.0f), glm::vec3(length, 30.0f, 1.0f));
    // The slider's centre starts half its width to the right of the strip's left end, so that its
    // left edge lines up with that end.
    CreateTimelineObject(mScrollBarSliderObject, "special\\EditorUIAnimationScrollBarSlider.xml",
                         glm::vec3(mTimelineLeftX + kScrollSliderWidth / 2.0f, y0 - 90.0f, 2.0f),
                         glm::vec3(kScrollSliderWidth, kScrollSliderWidth, 1.0f));
    CreateTimelineObject(mScrollBarObject, "special\\EditorUIAnimationScrollBar.xml", glm::vec3(cx, y0 - 90.0f, 3.0f),
                         glm::vec3(length, 30.0f, 1.0f));
    mSplineTimeRowY = y0 - 30.0f;
    mRotationRowY = y0 - 60.0f;
    mScrollSliderHalfWidth = kScrollSliderWidth / 2.0f;

    if (mState)
    {
        // This goes over all interface objects of the state, not only those made above, and takes
        // each of them out of the objects that belong to the level.
        mState->mUIObjects.Purge();
        for (const auto& entry : mState->mUIObjects.mHandles)
            mState->mStateObjects.Remove(entry.second);
    }

    // The rebuild that called this discarded every strip object, the key markers among
    // them: the shown spline's keys get theirs again, unselected.
    mSelectedKeyMarkers.Clear();
    mDraggingKeys = false;
    mKeyMarkers.Clear();
    if (mTimelineSpline.IsValid())
        RebuildKeyMarkers();
}

// Makes the object only if the handle is not valid yet, so calling it again fills in just what is
// absent. When creation fails the handle stays invalid and a later call tries again.
void LevelEditor::CreateTimelineObject(nox::GameObjectHandle& handle, const std::string& file,
                                       const glm::vec3& position, const glm::vec3& scale)
{
    if (handle.IsValid())
        return;
    nox::GameObjectManager* objects = nox::System::Instance()->mObjectManager;
    if (!objects)
        return;
    handle = objects->MakeInstanceAt(file, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (!handle.IsValid())
        return;
    handle->SetScale(scale);
    mTimelineObjects.Add(handle);
    if (mState)
    {
        mState->AddUIObject(handle);
        // Markers and the tooltip come after the strip: they too stay out of the level.
        mState->mStateObjects.Remove(handle);
    }
}

// Fills the KeyFrame bar, if it exists. Every entry passes this as client data, which the
// callbacks turn back into the editor, so the bar's entries must not outlive it.
void LevelEditor::BuildKeyFrameBar()
{
    plat::TwBar* bar = mBars[kKeyFrameBar];
    if (!bar)
        return;
    plat::TwAddButton(bar, "", GoToStartCB, this, "label='Go to Start' key=j");
    plat::TwAddButton(bar, "", GoToEndCB, this, "label='Go to End' key=k");
    plat::TwAddButton(bar, "", PlayPauseCB, this, "label='Play/Pause' key=l");
    plat::TwAddVarCB(bar, "", plat::TW_TYPE_BOOLCPP, SetCinematicCB, GetCinematicCB, this,
                     "label='Cinematic Mode' keyIncr=;");
    plat::TwAddButton(bar, "", AddSplineTimeCB, this, "label='Add Spline Time' key=a");
    plat::TwAddButton(bar, "", AddRotationCB, this, "label='Add Rotation' key=s");
    plat::TwAddVarCB(bar, "", plat::TW_TYPE_FLOAT, SetTimeCB, GetTimeCB, this,
                     "label='Current Time' step=0.016 keyIncr=. keyDecr=,");
    plat::TwAddVarCB(bar, "", plat::TW_TYPE_FLOAT, SetMaxDurationCB, GetMaxDurationCB, this,
                     "label='Max Duration' precision=2 min=1");
    plat::TwAddVarCB(bar, "", plat::TW_TYPE_FLOAT, SetResolutionCB, GetResolutionCB, this,
                     "label='Resolution' precision=2 min=1");
}

// A copy of the strip's present layout and range. The setters ask for a new one each time, so a
// changed field has to be stored before the geometry that depends on it is fetched.
TimelineGeometry LevelEditor::GetTimelineGeometry() const
{
    TimelineGeometry geometry;
    geometry.mLeftX = mTimelineLeftX;
    geometry.mRightX = mTimelineRightX;
    geometry.mRangeStart = mTimelineRangeStart;
    geometry.mResolution = mTimelineResolution;
    geometry.mMaxDuration = mTimelineMaxDuration;
    geometry.mSliderHalfWidth = mScrollSliderHalfWidth;
    return geometry;
}

void LevelEditor::SetTimelineTime(float time)
{
    // The time is clamped first, so the editor and the spline get the same value. Without a spline
    // only the editor's time changes.
    mTimelineTime = GetTimelineGeometry().ClampTime(time);
    if (nox::BSplineComponent* spline = SplineOf(mTimelineSpline))
        spline->SetCinematicTime(mTimelineTime);
}

float LevelEditor::GetTimelineTime()
{
    const nox::BSplineComponent* spline = SplineOf(mTimelineSpline);
    // While the spline runs its time leads and is copied into the editor. Once it stops, the last
    // copied value stays, so the slider does not jump.
    if (spline && spline->IsRunning())
        mTimelineTime = spline->mCinematicTime;
    return mTimelineTime;
}

void LevelEditor::SetTimelineRangeStart(float start)
{
    mTimelineRangeStart = GetTimelineGeometry().ClampRangeStart(start);
}

void LevelEditor::SetTimelineResolution(float length)
{
    // NaN fails both comparisons and ends at 1.
    const float shortest = std::min(length, mTimelineMaxDuration - 1.0f);
    // The visible length stays at least 1 and otherwise at least 1 below the maximum duration.
    // With a maximum of 10, asking for 20 gives 9 and asking for 0.5 gives 1.
    mTimelineResolution = shortest >= 1.0f ? shortest : 1.0f;
    // The range start was clamped for the old length, so it is clamped again for the new one.
    SetTimelineRangeStart(mTimelineRangeStart);
}

void LevelEditor::SetTimelineMaxDuration(float length)
{
    // The duration cannot drop below the current time or below the visible length plus 1. At time
    // 12 with a resolution of 5, asking for 8 gives 12. NaN fails the comparison and gives the
    // same lower limit.
    const float longest = std::max(GetTimelineTime(), mTimelineResolution + 1.0f);
    mTimelineMaxDuration = length > longest ? length : longest;
    SetTimelineRangeStart(mTimelineRangeStart);
}

// Finds the strip object under the mouse and shows its time in the tooltip. In Play mode it runs
// the strip's objects first, even if the pick below cannot take place.
void LevelEditor::UpdateTimeline()
{
    if (CurrentMode() == kPlayMode)
        RunStripInPlay(mTimelineObjects);
    nox::System* system = nox::System::Instance();
    const nox::PhysicsManager* physics = system->mPhysicsManager;
    glm::vec2 mouse(0.0f);
    if (!physics || !nox::CursorInUISpace(mouse))
        return;
    mEditableObjects.Purge();
    // The ray runs along z through the mouse point, from -100 to 100, and so passes the depths of
    // 2 to 4 at which the strip's objects lie.
    const nox::Ray ray(glm::vec3(mouse, -100.0f), glm::vec3(mouse, 100.0f), 200.0f, 0.0f);
    float t = 0.0f;
    glm::vec3 point(0.0f);
    const nox::GameObjectHandle hit = physics->RayCastNearest(ray, mEditableObjects, t, point, nullptr);

    // The tooltip is made on the first call that gets this far. After that its handle is valid and
    // the call returns at once.
    CreateTimelineObject(mTimelineTooltip, kTooltipFile, glm::vec3(0.0f), glm::vec3(0.0f));
    nox::TextComponent* tooltip =
        mTimelineTooltip.IsValid() ? mTimelineTooltip->FindComponent<nox::TextComponent>() : nullptr;
    if (!tooltip)
        return;
    if (!hit.IsValid())
    {
        // Nothing under the mouse ends the hover: the subject is forgotten too, so
        // FollowTooltipSubject does not bring it back.
        tooltip->mVisible = false;
        mTooltipSubject = nox::GameObjectHandle();
        return;
    }
    // The conditional yields a temporary string, and binding it to the const reference keeps it
    // alive to the end of the function.
    const std::string& archetype = hit->HasComponent(NOX_CT_UI) ? hit->GetArchetypeName() : std::string();
    if (archetype == kKeyFrameSplineTimeFile || archetype == kKeyFrameRotationFile)
    {
        if (!hit->FindComponent<KeyFrameComponent>())
            return;
    }
    else if (archetype != kTimeSliderFile)
    {
        // The mouse is over something other than a marker or the slider, as when a dragged one
        // lags behind it, so the tooltip stays with its last subject.
        FollowTooltipSubject(*tooltip);
        return;
    }
    mTooltipSubject = hit;
    // Remembered so that the tooltip keeps this horizontal distance when it later follows the
    // subject without a new hit.
    mTooltipOffsetX = mouse.x - hit->mPosition.x;
    tooltip->SetText(FormatTime(TooltipTime(hit)));
    tooltip->mVisible = true;
    nox::GameObject* object = mTimelineTooltip.operator->();
    object->mPosition = glm::vec3(mouse.x, mouse.y + kTooltipRise, 0.0f);
    // The position is written directly, so both stored matrices have to be marked as out of date.
    object->mWorldMatrixValid = 0;
    object->mInvWorldMatrixValid = 0;
}

float LevelEditor::TooltipTime(const nox::GameObjectHandle& subject)
{
    const KeyFrameComponent* key = subject.IsValid() ? subject->FindComponent<KeyFrameComponent>() : nullptr;
    // A subject without a key component, such as the time slider, shows the current time.
    if (!key)
        return GetTimelineTime();
    // A key being dragged has its time once it is let go: where the drag has it now, held
    // within the time line as the drag holds it.
    if (!mDraggingKeys || !mSelectedKeyMarkers.Find(subject.GetID()).IsValid())
        return key->mTime;
    // With a duration of 10, a key at 8 dragged by 3 shows 10, and one at 4 dragged by -5 shows 0.
    // The inner maximum keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    return std::clamp(key->mTime + mKeyDragOffset, 0.0f, std::max(0.0f, mTimelineMaxDuration));
}

void LevelEditor::FollowTooltipSubject(nox::TextComponent& tooltip)
{
    // The test is on the id and not on validity, so a subject that has died since still reaches
    // the check below, which hides the tooltip.
    if (mTooltipSubject.GetID() == 0 || !tooltip.mVisible)
        return;
    const nox::GraphicsComponent* graphics = mTooltipSubject.IsValid() ? mTooltipSubject->mGraphicsComponent : nullptr;
    // A key deleted, or out of the visible part, takes its hover with it.
    if (!mTooltipSubject.IsValid() || (graphics && !graphics->GetVisible()))
    {
        tooltip.mVisible = false;
        mTooltipSubject = nox::GameObjectHandle();
        return;
    }
    tooltip.SetText(FormatTime(TooltipTime(mTooltipSubject)));
    nox::GameObject* object = mTimelineTooltip.operator->();
    // Only x follows the subject. The height stays where the last direct hit put it.
    object->mPosition.x = mTooltipSubject->mPosition.x + mTooltipOffsetX;
    object->mWorldMatrixValid = 0;
    object->mInvWorldMatrixValid = 0;
}

// The link's methods hold no state of their own: each one reads or writes the editor it refers to.
TimelineGeometry TimelineLink::GetTimelineGeometry() const
{
    return mEditor.GetTimelineGeometry();
}

float TimelineLink::GetTimelineTime()
{
    return mEditor.GetTimelineTime();
}

void TimelineLink::SetTimelineTime(float time)
{
    // Passes through the editor's setter, so a time from the strip is clamped and handed on to the
    // spline like one from the bar.
    mEditor.SetTimelineTime(time);
}

void TimelineLink::SetTimelineRangeStart(float start)
{
    mEditor.SetTimelineRangeStart(start);
}

bool TimelineLink::IsKeyMarkerSelected(u32 id) const
{
    return mEditor.mSelectedKeyMarkers.Find(id).IsValid();
}

bool TimelineLink::IsDraggingKeys() const
{
    return mEditor.mDraggingKeys;
}

float TimelineLink::GetKeyDragOffset() const
{
    return mEditor.mKeyDragOffset;
}

void TimelineLink::SetKeyDragOffset(float offset)
{
    // Stored as given, without a limit. TooltipTime clamps the resulting key time when it reads
    // the offset.
    mEditor.mKeyDragOffset = offset;
}

void InstallTimelineLookup()
{
    // Registers LinkOf as the way from a gameplay state to its editor's timeline. The state is
    // looked at on each call, so a state without an editor simply gives null.
    SetTimelineLookup(LinkOf);
}
