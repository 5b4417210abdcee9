// The key-frame timeline strip in Pause mode on a 1024 x 768 window, showing the keys of
// levelvista's camera path: its geometry and setters, the strip's buttons under a scripted
// mouse, key markers picked, dragged and deleted, keys added from the KeyFrame bar, the
// tooltip and the cinematic preview.
#include "ai/BSplineComponent.h"
#include "core/HashString.h"
#include "editor/EditorTestWorld.h"
#include "game/GameEnums.h"
#include "game/timeline/KeyFrameComponent.h"
#include "graphics/GraphicsComponent.h"
#include "objects/AttachmentComponent.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "states/GameStateManager.h"
#include "ui/TextComponent.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const u32 kCameraMarkers = HashString("editorSplineObj");
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

class TimelineTest : public test::EditorTestWorld
{
protected:
    std::string Level() const override { return "levelvista.xml"; }

    void SetUp() override
    {
        EditorTestWorld::SetUp();
        nox::Window& window = *mSystem->mWindow;
        window.mClientWidth = window.mModeWidth = kWidth;
        window.mClientHeight = window.mModeHeight = kHeight;
        EnterMode(LevelEditor::kPauseMode);
        // The strip's top row when the bars take one row (a fullscreen window has no title
        // bar, and the strip moves up by half of one).
        mY0 = 90.0f + (kHeight + (window.mFullScreen ? 25.0f : 0.0f)) / 2.0f - kHeight;
        mSpline = mSystem->mObjectManager->FindObjectByName("VistaSpline");
        ASSERT_TRUE(mSpline.IsValid());
        // Selecting a camera spline shows its keys.
        Editor().SelectObject(mSpline);
        plat::fake::MoveCursor(500, 300);
        Step();
    }

    nox::BSplineComponent& Spline() const { return *mSpline->FindComponent<nox::BSplineComponent>(); }

    // The spline's spline-time keys become exactly `keys`, and the strip shows them.
    void SetKeys(const std::map<float, float>& keys)
    {
        Spline().mSplineTimeTrack = keys;
        Spline().mRotationTrack.clear();
        Spline().mEndTime = keys.empty() ? 0.0f : keys.rbegin()->first;
        Editor().SetTimelineSpline(nox::GameObjectHandle());
        Editor().SetTimelineSpline(mSpline);
        Step();
    }

    // The window pixel of a UI point.
    static int WindowX(float x) { return static_cast<int>(std::lround(x + kWidth / 2.0f)); }
    static int WindowY(float y) { return static_cast<int>(std::lround(kHeight / 2.0f - y)); }

    // Rests the pointer on a UI point for a step (the strip's buttons see a press only
    // once the pointer has entered them), then presses and releases the left button.
    void ClickUI(float x, float y, bool shift = false)
    {
        plat::fake::MoveCursor(WindowX(x), WindowY(y));
        Step();
        if (shift)
            Hold(kShift, true);
        ClickAt(WindowX(x), WindowY(y));
        if (shift)
            Hold(kShift, false);
    }

    float RowX(float time) const { return Editor().GetTimelineGeometry().TimeToX(time); }

    // The marker of the spline-time key at `time`, or null.
    KeyFrameComponent* MarkerAt(float time) const
    {
        for (const auto& entry : Editor().mKeyMarkers.mHandles)
        {
            if (!entry.second.IsValid())
                continue;
            KeyFrameComponent* key = entry.second->FindComponent<KeyFrameComponent>();
            if (key && key->mTime == time && key->IsSplineTimeKey())
                return key;
        }
        return nullptr;
    }

    size_t LiveMarkers() const
    {
        size_t n = 0;
        for (const auto& entry : Editor().mKeyMarkers.mHandles)
            n += entry.second.IsValid() ? 1 : 0;
        return n;
    }

    // Presses on the spline-time marker at `time` (Shift adds it to the selection), moves
    // the held pointer by dx in each of `steps` steps, then lets go.
    void DragMarker(float time, int dx, int steps, bool shift = false)
    {
        const int x = WindowX(RowX(time));
        const int y = WindowY(Editor().mSplineTimeRowY);
        plat::fake::MoveCursor(x, y);
        Step();
        if (shift)
            Hold(kShift, true);
        plat::fake::PushMouseButton(0, true);
        Step();
        if (shift)
            Hold(kShift, false);
        for (int i = 0; i < steps; ++i)
        {
            plat::fake::MoveCursor(x + dx, y);
            Step();
        }
        plat::fake::PushMouseButton(0, false);
        Step();
        // The pointer is let go at the start of the next step.
        Step();
    }

    // The camera marker that the level hangs on its path, where the editor hangs one on
    // every camera path.
    nox::GameObjectHandle CameraMarker() const
    {
        const nox::GameObjectGroup markers = mSpline->mAttachmentComponent->GetAttachedObjects(kCameraMarkers);
        return markers.Size() == 1 ? markers.mHandles.begin()->second : nox::GameObjectHandle();
    }

    nox::GameObjectHandle mSpline;
    float mY0 = 0.0f;
};

TEST_F(TimelineTest, TheStripLiesAlongTheBottomAndTheSettersKeepTheTimeLineInRange)
{
    LevelEditor& editor = Editor();
    EXPECT_FLOAT_EQ(-442.0f, editor.mTimelineLeftX);
    EXPECT_FLOAT_EQ(252.0f, editor.mTimelineRightX);
    EXPECT_FLOAT_EQ(-95.0f, editor.GetTimelineGeometry().TimeToX(15.0f));
    EXPECT_EQ(kHeight - 120, editor.mBarColumns.mRemainingHeight);
    EXPECT_FLOAT_EQ(mY0 - 30.0f, editor.mSplineTimeRowY);
    EXPECT_FLOAT_EQ(mY0 - 60.0f, editor.mRotationRowY);
    EXPECT_FLOAT_EQ(13.5f, editor.mScrollSliderHalfWidth);
    ASSERT_TRUE(editor.mTimelineSliderObject.IsValid());
    EXPECT_FLOAT_EQ(-442.0f, editor.mTimelineSliderObject->mPosition.x);
    // UI objects, never level objects: a saved level holds none of them.
    GameplayState& state = *static_cast<GameplayState*>(mSystem->mStateManager->GetCurrentState());
    nox::GameObjectGroup saved;
    editor.LevelObjects(saved);
    EXPECT_GT(saved.Size(), 0u);
    for (const auto& entry : editor.mTimelineObjects.mHandles)
    {
        // Markers of keys shown before are gone.
        if (!entry.second.IsValid())
            continue;
        EXPECT_TRUE(state.mUIObjects.Find(entry.first).IsValid());
        EXPECT_FALSE(state.mStateObjects.Find(entry.first).IsValid());
        EXPECT_FALSE(saved.Find(entry.first).IsValid());
    }
    // Both keys of the path have their markers, placed at their times.
    ASSERT_NE(nullptr, MarkerAt(6.0f));
    EXPECT_FLOAT_EQ(RowX(6.0f), MarkerAt(6.0f)->GetOwner()->mPosition.x);
    EXPECT_TRUE(MarkerAt(0.0f) && MarkerAt(0.0f)->mShown);
    // A mode change rebuilds the bars and the strip: the keys get their markers again, and
    // in Play mode too the strip places them and answers the mouse.
    editor.ChangeMode(LevelEditor::kPlayMode);
    Step();
    Step();
    EXPECT_EQ(2u, LiveMarkers());
    EXPECT_TRUE(MarkerAt(6.0f) && MarkerAt(6.0f)->mShown);
    EXPECT_FLOAT_EQ(RowX(6.0f), MarkerAt(6.0f)->GetOwner()->mPosition.x);
    ClickUI(editor.mTimelineRightX + 6.0f, mY0 - 86.0f);
    EXPECT_FLOAT_EQ(1.5f, editor.mTimelineRangeStart);
    editor.SetTimelineRangeStart(0.0f);
    editor.ChangeMode(LevelEditor::kPauseMode);
    Step();

    struct Case
    {
        const char* item;
        float value;
        float time, maxDuration, resolution;
    };
    const Case cases[] = {
        {"Current Time", 120.0f, 90.0f, 90.0f, 30.0f}, {"Current Time", -5.0f, 0.0f, 90.0f, 30.0f},
        {"Current Time", 45.5f, 45.5f, 90.0f, 30.0f},  {"Resolution", 200.0f, 45.5f, 90.0f, 89.0f},
        {"Resolution", 0.25f, 45.5f, 90.0f, 1.0f},     {"Resolution", 30.0f, 45.5f, 90.0f, 30.0f},
        {"Max Duration", 10.0f, 45.5f, 45.5f, 30.0f},  {"Current Time", 2.0f, 2.0f, 45.5f, 30.0f},
        {"Max Duration", 10.0f, 2.0f, 31.0f, 30.0f},   {"Max Duration", 90.0f, 2.0f, 90.0f, 30.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.item) + " " + std::to_string(c.value));
        ASSERT_TRUE(plat::fake::EditBarValue("KeyFrame", c.item, c.value));
        EXPECT_FLOAT_EQ(c.time, editor.mTimelineTime);
        EXPECT_FLOAT_EQ(c.maxDuration, editor.mTimelineMaxDuration);
        EXPECT_FLOAT_EQ(c.resolution, editor.mTimelineResolution);
    }
    // The range start stays within [0, M - R].
    editor.SetTimelineRangeStart(100.0f);
    EXPECT_FLOAT_EQ(60.0f, editor.mTimelineRangeStart);
    editor.SetTimelineRangeStart(-1.0f);
    EXPECT_FLOAT_EQ(0.0f, editor.mTimelineRangeStart);
    // Ctrl with the wheel: 5 seconds, 1 with Shift, never past M - 1.
    Hold(kCtrl, true);
    plat::fake::PushWheel(-120);
    Step();
    EXPECT_FLOAT_EQ(25.0f, editor.mTimelineResolution);
    Hold(kShift, true);
    plat::fake::PushWheel(120);
    Step();
    EXPECT_FLOAT_EQ(26.0f, editor.mTimelineResolution);
    Hold(kShift, false);
    editor.mTimelineResolution = 88.0f;
    plat::fake::PushWheel(120);
    Step();
    EXPECT_FLOAT_EQ(89.0f, editor.mTimelineResolution);
    Hold(kCtrl, false);
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(TimelineTest, ArrowsAndTheScrollBarMoveTheVisiblePart)
{
    LevelEditor& editor = Editor();
    const float arrowY = mY0 - 86.0f; // inside the arrows, above the window's bottom edge
    ClickUI(kWidth / 2.0f - 245.0f, arrowY);
    EXPECT_FLOAT_EQ(1.5f, editor.mTimelineRangeStart);
    for (int i = 0; i < 45; ++i)
        ClickUI(kWidth / 2.0f - 245.0f, arrowY);
    EXPECT_FLOAT_EQ(60.0f, editor.mTimelineRangeStart);
    ClickUI(55.0f - kWidth / 2.0f, arrowY);
    EXPECT_FLOAT_EQ(58.5f, editor.mTimelineRangeStart);
    // The scroll bar's slider stands where the range starts.
    const TimelineGeometry geometry = editor.GetTimelineGeometry();
    EXPECT_FLOAT_EQ(geometry.SliderX(), editor.mScrollBarSliderObject->mPosition.x);
    // A press on the scroll bar's middle shows the middle of the time line.
    ClickUI((geometry.mLeftX + geometry.mRightX) / 2.0f, arrowY);
    EXPECT_NEAR(30.0f, editor.mTimelineRangeStart, 0.01f);
    // Keys out of sight hide, and come back when the range scrolls to them.
    ASSERT_NE(nullptr, MarkerAt(6.0f));
    EXPECT_FALSE(MarkerAt(6.0f)->mShown);
    EXPECT_FALSE(MarkerAt(6.0f)->GetOwner()->mGraphicsComponent->GetVisible());
    // A hidden key stays where it was last shown, and cannot be picked there.
    ClickUI(MarkerAt(6.0f)->GetOwner()->mPosition.x, editor.mSplineTimeRowY);
    EXPECT_EQ(0u, editor.mSelectedKeyMarkers.Size());
    editor.SetTimelineRangeStart(0.0f);
    Step();
    EXPECT_TRUE(MarkerAt(6.0f)->mShown);
    EXPECT_TRUE(MarkerAt(6.0f)->GetOwner()->mGraphicsComponent->GetVisible());
}

TEST_F(TimelineTest, TheTimeSliderSetsTheTimeSnapsToTheStartAndScrollsPastTheEnd)
{
    LevelEditor& editor = Editor();
    const float sliderY = mY0 + 7.5f;
    // The time bar: a press sets the time there.
    ClickUI(RowX(15.0f), mY0 - 40.0f);
    EXPECT_NEAR(15.0f, editor.mTimelineTime, 0.05f);
    // The cinematic follows, as far as the path's keys reach.
    EXPECT_FLOAT_EQ(6.0f, Spline().mCinematicTime);
    Step();
    EXPECT_NEAR(RowX(15.0f), editor.mTimelineSliderObject->mPosition.x, 1.0f);

    // Grab the slider, drag it to 2 pixels right of the bar's start: within 0.1 s of 0.
    const int x = WindowX(editor.mTimelineSliderObject->mPosition.x);
    plat::fake::MoveCursor(x, WindowY(sliderY));
    Step();
    plat::fake::PushMouseButton(0, true);
    Step();
    plat::fake::MoveCursor(WindowX(editor.mTimelineLeftX + 2.0f), WindowY(sliderY));
    Step();
    EXPECT_FLOAT_EQ(0.0f, editor.mTimelineTime);
    // 100 pixels past the right end scroll by 0.001 x R per pixel in each step.
    plat::fake::MoveCursor(WindowX(editor.mTimelineRightX + 100.0f), WindowY(sliderY));
    Step();
    EXPECT_NEAR(3.0f, editor.mTimelineRangeStart, 1e-4f);
    EXPECT_NEAR(33.0f, editor.mTimelineTime, 1e-3f);
    EXPECT_FLOAT_EQ(editor.mTimelineRightX, editor.mTimelineSliderObject->mPosition.x);
    Step();
    EXPECT_NEAR(6.0f, editor.mTimelineRangeStart, 1e-4f);
    plat::fake::PushMouseButton(0, false);
    Step();
    Step();
    EXPECT_NEAR(6.0f, editor.mTimelineRangeStart, 1e-4f);
}

TEST_F(TimelineTest, DraggedKeysStopTogetherAtBothEndsOfTheTimeLine)
{
    SetKeys({{2.0f, 0.5f}, {5.0f, 1.5f}});
    LevelEditor& editor = Editor();
    // Both keys, dragged far left: the earlier stops at 0 and the other keeps its distance.
    DragMarker(2.0f, 0, 0);
    DragMarker(5.0f, -300, 1, true);
    EXPECT_FALSE(editor.mDraggingKeys);
    EXPECT_EQ((std::map<float, float>{{0.0f, 0.5f}, {3.0f, 1.5f}}), Spline().mSplineTimeTrack);
    ASSERT_NE(nullptr, MarkerAt(0.0f));
    ASSERT_NE(nullptr, MarkerAt(3.0f));
    EXPECT_EQ(2u, editor.mSelectedKeyMarkers.Size());

    // The later alone, dragged far right: it stops at the end of the time line, and the
    // visible part scrolls along after it. (A plain press on a selected key keeps the
    // selection, to drag it whole: a press on empty strip clears it first.)
    ClickUI(-100.0f, editor.mRotationRowY);
    EXPECT_EQ(0u, editor.mSelectedKeyMarkers.Size());
    DragMarker(3.0f, 0, 0);
    ASSERT_EQ(1u, editor.mSelectedKeyMarkers.Size());
    DragMarker(3.0f, 400, 8);
    EXPECT_EQ((std::map<float, float>{{0.0f, 0.5f}, {90.0f, 1.5f}}), Spline().mSplineTimeTrack);
    EXPECT_FLOAT_EQ(90.0f, Spline().mEndTime);
    EXPECT_GT(editor.mTimelineRangeStart, 0.0f);
    // Presses on the strip never change the object selection.
    EXPECT_EQ(1u, editor.GetActiveSelection().Size());
}

TEST_F(TimelineTest, ShiftingSeveralKeysKeepsEveryKey)
{
    // Each key moves onto the old time of the next: moved one by one, the first would
    // overwrite the second before the second had left.
    SetKeys({{1.0f, 0.25f}, {2.0f, 0.5f}, {4.0f, 1.0f}});
    LevelEditor& editor = Editor();
    for (float time : {1.0f, 2.0f})
    {
        nox::GameObject* marker = MarkerAt(time)->GetOwner();
        editor.mSelectedKeyMarkers.Add(nox::GameObjectHandle(marker->GetID(), marker));
    }
    const int cursor = editor.mUndoStack.Cursor();
    editor.ShiftSelectedKeys(1.0f);
    EXPECT_EQ((std::map<float, float>{{2.0f, 0.25f}, {3.0f, 0.5f}, {4.0f, 1.0f}}), Spline().mSplineTimeTrack);
    EXPECT_NE(nullptr, MarkerAt(2.0f));
    EXPECT_NE(nullptr, MarkerAt(3.0f));
    EXPECT_EQ(cursor + 1, editor.mUndoStack.Cursor());
    // No move, no snapshot.
    editor.ShiftSelectedKeys(0.0f);
    EXPECT_EQ(cursor + 1, editor.mUndoStack.Cursor());
}

TEST_F(TimelineTest, KeysComeFromTheKeyFrameBarAndGoWithDelete)
{
    LevelEditor& editor = Editor();
    const int cursor = editor.mUndoStack.Cursor();
    // a: a spline-time key at the current time with the spline's parameter.
    editor.SetTimelineTime(3.0f);
    Spline().mSplineTime = 1.25f;
    Tap('A');
    EXPECT_FLOAT_EQ(1.25f, Spline().mSplineTimeTrack.at(3.0f));
    EXPECT_NE(nullptr, MarkerAt(3.0f));
    EXPECT_EQ(3u, LiveMarkers());
    // Again at the same time: the value is replaced, one marker stays, the end time holds.
    Spline().mSplineTime = 2.0f;
    ASSERT_TRUE(plat::fake::PressBarButton("KeyFrame", "Add Spline Time"));
    EXPECT_FLOAT_EQ(2.0f, Spline().mSplineTimeTrack.at(3.0f));
    EXPECT_FLOAT_EQ(2.0f, MarkerAt(3.0f)->mSplineTimeValue);
    EXPECT_EQ(3u, LiveMarkers());
    EXPECT_FLOAT_EQ(6.0f, Spline().mEndTime);

    // s keys the camera marker's turn. (Setting the time puts the marker on the path: it
    // is turned after.)
    const nox::GameObjectHandle marker = CameraMarker();
    ASSERT_TRUE(marker.IsValid());
    editor.SetTimelineTime(4.0f);
    const glm::quat turn = glm::angleAxis(0.5f, glm::vec3(0.0f, 1.0f, 0.0f));
    marker->mOrientation = turn;
    Tap('S');
    ASSERT_EQ(1u, Spline().mRotationTrack.count(4.0f));
    EXPECT_NEAR(turn.y, Spline().mRotationTrack.at(4.0f).y, 1e-5f);
    EXPECT_EQ(4u, LiveMarkers());
    EXPECT_EQ(cursor + 3, editor.mUndoStack.Cursor());
    // Without a camera marker, s adds nothing and takes no snapshot.
    mSpline->mAttachmentComponent->DiscardGroup(kCameraMarkers, true, true);
    editor.SetTimelineTime(5.0f);
    Tap('S');
    EXPECT_EQ(1u, Spline().mRotationTrack.size());
    EXPECT_EQ(cursor + 3, editor.mUndoStack.Cursor());

    // Go to Start and Go to End read both tracks.
    ASSERT_TRUE(plat::fake::PressBarButton("KeyFrame", "Go to End"));
    EXPECT_FLOAT_EQ(6.0f, editor.mTimelineTime);
    ASSERT_TRUE(plat::fake::PressBarButton("KeyFrame", "Go to Start"));
    EXPECT_FLOAT_EQ(0.0f, editor.mTimelineTime);

    // Delete over the strip takes the selected keys (one snapshot) and leaves the objects.
    DragMarker(3.0f, 0, 0);
    DragMarker(6.0f, 0, 0, true);
    ASSERT_EQ(2u, editor.mSelectedKeyMarkers.Size());
    const int before = editor.mUndoStack.Cursor();
    plat::fake::MoveCursor(WindowX(RowX(10.0f)), WindowY(editor.mRotationRowY));
    Tap(46);
    EXPECT_EQ((std::map<float, float>{{0.0f, 0.0f}}), Spline().mSplineTimeTrack);
    EXPECT_EQ(before + 1, editor.mUndoStack.Cursor());
    EXPECT_EQ(2u, LiveMarkers());
    EXPECT_TRUE(mSpline.IsValid());
}

TEST_F(TimelineTest, TheTooltipShowsTheTimeUnderTheMouse)
{
    SetKeys({{12.3456789f, 1.0f}});
    LevelEditor& editor = Editor();
    const float x = RowX(12.3456789f);
    plat::fake::MoveCursor(WindowX(x), WindowY(editor.mSplineTimeRowY));
    Step();
    ASSERT_TRUE(editor.mTimelineTooltip.IsValid());
    const nox::TextComponent* text = editor.mTimelineTooltip->FindComponent<nox::TextComponent>();
    ASSERT_NE(nullptr, text);
    EXPECT_TRUE(text->IsVisible());
    EXPECT_EQ("12.3457", text->GetText());
    EXPECT_NEAR(x, editor.mTimelineTooltip->mPosition.x, 0.5f);
    EXPECT_NEAR(editor.mSplineTimeRowY + 20.0f, editor.mTimelineTooltip->mPosition.y, 0.5f);

    // Over the time slider: the current time.
    editor.SetTimelineTime(1.5f);
    // The slider moves in one step and its collider follows in the next.
    Step();
    Step();
    plat::fake::MoveCursor(WindowX(editor.mTimelineSliderObject->mPosition.x), WindowY(mY0 + 7.5f));
    Step();
    EXPECT_EQ("1.5", text->GetText());
    // Over the scene: hidden.
    plat::fake::MoveCursor(500, 300);
    Step();
    EXPECT_FALSE(text->IsVisible());
}

// The hover of a key follows it along its row: dragged from under the pointer, which runs
// ahead of it (a pixel of drag moves a key less than a pixel), it shows the time the key has
// as it goes and the time it is let go at, beside the key.
TEST_F(TimelineTest, TheTooltipOfADraggedKeyShowsItsTimeAsItIsNow)
{
    SetKeys({{5.0f, 1.0f}});
    LevelEditor& editor = Editor();
    const nox::TextComponent* text = editor.mTimelineTooltip->FindComponent<nox::TextComponent>();
    ASSERT_NE(nullptr, text);
    const auto format = [](float time)
    {
        std::ostringstream out;
        out << time;
        return out.str();
    };
    // Held over the row for a few steps of the drag, then let go.
    const int x = WindowX(RowX(5.0f));
    const int y = WindowY(editor.mSplineTimeRowY);
    plat::fake::MoveCursor(x, y);
    Step();
    EXPECT_EQ("5", text->GetText());
    const float besideKey = editor.mTimelineTooltip->mPosition.x - MarkerAt(5.0f)->GetOwner()->mPosition.x;
    plat::fake::PushMouseButton(0, true);
    Step();
    plat::fake::MoveCursor(x + 100, y);
    Step();
    Step();
    ASSERT_TRUE(editor.mDraggingKeys);
    const float dragged = 5.0f + editor.mKeyDragOffset;
    ASSERT_GT(dragged, 5.5f);
    Step();
    EXPECT_TRUE(text->IsVisible());
    EXPECT_EQ(format(dragged), text->GetText()) << "while the key is dragged";
    plat::fake::PushMouseButton(0, false);
    Step();
    Step();
    ASSERT_FALSE(editor.mDraggingKeys);
    ASSERT_EQ(1u, Spline().mSplineTimeTrack.size());
    const float moved = Spline().mSplineTimeTrack.begin()->first;
    const KeyFrameComponent* key = MarkerAt(moved);
    ASSERT_NE(nullptr, key);
    Step();
    EXPECT_TRUE(text->IsVisible());
    EXPECT_EQ(format(moved), text->GetText()) << "once let go";
    EXPECT_NEAR(key->GetOwner()->mPosition.x + besideKey, editor.mTimelineTooltip->mPosition.x, 0.5f);

    // Scrolled out of the visible part, the key takes its hover with it.
    editor.SetTimelineRangeStart(moved + 1.0f);
    Step();
    Step();
    EXPECT_FALSE(text->IsVisible());
}

// The camera path is recorded by the rewind, yet the time the editor gives it by hand stays
// in Pause and Stop modes, with the path's camera marker where that time puts it: no record
// is played back over it there.
TEST_F(TimelineTest, ARecordedPathKeepsTheTimeTheEditorGivesItInPauseAndStopModes)
{
    LevelEditor& editor = Editor();
    ASSERT_TRUE(mSpline->GetTypeMask() & GAME_GOT_CAN_REWIND);
    const struct
    {
        int mode;
        float time;
    } cases[] = {{LevelEditor::kPauseMode, 3.0f}, {LevelEditor::kStopMode, 4.5f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        editor.ChangeMode(LevelEditor::kGameMode);
        for (int i = 0; i < 120; ++i)
            Step();
        EnterMode(c.mode);
        // Stop mode restarts the level: the path is made anew, and picked again.
        Step();
        mSpline = mSystem->mObjectManager->FindObjectByName("VistaSpline");
        ASSERT_TRUE(mSpline.IsValid());
        editor.SelectObject(mSpline);
        Step();
        editor.SetTimelineTime(c.time);
        for (int i = 0; i < 60; ++i)
            Step();
        EXPECT_FLOAT_EQ(c.time, Spline().mCinematicTime);
        EXPECT_FLOAT_EQ(c.time, editor.GetTimelineTime());
        const glm::vec3 placed = Spline().Evaluate(c.time).first;
        ASSERT_TRUE(CameraMarker().IsValid());
        EXPECT_NEAR(0.0f, glm::length(CameraMarker()->mPosition - placed), 1e-3f);
    }
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(TimelineTest, ThePreviewLooksThroughTheCameraMarkerAndGivesTheCameraBack)
{
    LevelEditor& editor = Editor();
    LookAt(glm::vec3(10.0f, 5.0f, -20.0f), 80.0f);
    nox::Camera& camera = EditorCamera();
    camera.GetOrientation();
    const glm::vec3 position = camera.mPosition;
    const glm::vec3 target = camera.mTarget;
    const glm::quat turn = glm::angleAxis(0.7f, glm::vec3(0.0f, 1.0f, 0.0f));
    const nox::GameObjectHandle marker = CameraMarker();
    ASSERT_TRUE(marker.IsValid());
    ASSERT_EQ(marker.GetID(), editor.GetCameraMarker().GetID());
    marker->mPosition = glm::vec3(-12.0f, 6.0f, 0.0f);
    marker->mOrientation = turn;
    marker->mWorldMatrixValid = 0;

    ASSERT_TRUE(plat::fake::EditBarValue("KeyFrame", "Cinematic Mode", 1));
    EXPECT_TRUE(editor.mCinematicPreview);
    Step();
    EXPECT_NEAR(0.0f, glm::length(camera.mPosition - marker->mPosition), 1e-3f);
    const glm::vec3 forward = -(glm::mat3_cast(turn)[2]);
    EXPECT_NEAR(1.0f, glm::dot(glm::normalize(camera.mTarget - camera.mPosition), forward), 1e-4f);

    // A right-button drag scrubs along the spline, and the marker follows the camera.
    const float parameter = Spline().mSplineTime;
    plat::fake::MoveCursor(500, 300);
    plat::fake::PushMouseButton(1, true);
    Step();
    plat::fake::MoveCursor(600, 300);
    Step();
    plat::fake::PushMouseButton(1, false);
    Step();
    EXPECT_NEAR(parameter + 0.2f, Spline().mSplineTime, 1e-4f);
    EXPECT_NEAR(0.0f, glm::length(marker->mPosition - Spline().GetWorldPosition(Spline().mSplineTime)), 1e-3f);

    ASSERT_TRUE(plat::fake::EditBarValue("KeyFrame", "Cinematic Mode", 0));
    EXPECT_FALSE(editor.mCinematicPreview);
    EXPECT_NEAR(0.0f, glm::length(camera.mPosition - position), 1e-3f);
    EXPECT_NEAR(0.0f, glm::length(camera.mTarget - target), 1e-3f);
}
} // namespace
