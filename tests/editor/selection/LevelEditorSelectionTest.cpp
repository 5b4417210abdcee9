// Picking and the selection in Pause mode, on three crates placed far from the start
// level's own objects: A in front of the camera, B right behind A, C beside A.
#include "core/EngineEnums.h"
#include "editor/EditorTestWorld.h"
#include "game/GameEnums.h"
#include "objects/DebugManager.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "physics/CollisionDetComponent.h"
#include "physics/CollisionPrimitives.h"

#include <glm/gtc/quaternion.hpp>

#include <set>
#include <string>
#include <vector>

namespace
{
const glm::vec3 kA(1000.0f, 1000.0f, 0.0f);
const glm::vec3 kB(1000.0f, 1000.0f, -20.0f);
const glm::vec3 kC(1010.0f, 1000.0f, 0.0f);

class LevelEditorSelectionTest : public test::EditorTestWorld
{
protected:
    void SetUp() override
    {
        EditorTestWorld::SetUp();
        EnterMode(LevelEditor::kPauseMode);
        mA = Make("A", kA);
        mB = Make("B", kB);
        mC = Make("C", kC);
        LookAt(kA, 100.0f);
        Step();
        mCentre[0] = ClientWidth() / 2;
        mCentre[1] = ClientHeight() / 2;
    }

    nox::GameObjectHandle Make(const std::string& name, const glm::vec3& position)
    {
        nox::GameObjectHandle handle =
            mSystem->mObjectManager->MakeInstanceAt("RewindCrate.xml", position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        EXPECT_TRUE(handle.IsValid());
        handle->SetName(name);
        return handle;
    }

    // The selected objects' names, and the primary object's.
    std::set<std::string> Selected()
    {
        std::set<std::string> names;
        for (const auto& entry : Editor().GetActiveSelection().mHandles)
            if (entry.second.IsValid())
                names.insert(entry.second->GetName());
        return names;
    }

    std::string Primary()
    {
        const nox::GameObjectHandle primary = Editor().GetSelectedObject();
        return primary.IsValid() ? primary->GetName() : std::string();
    }

    // A click on a world point, through the editor camera. It lands a little left of and
    // below the point: a selected object's centre is the gizmo's, whose handles a click there
    // would take.
    void Click(const glm::vec3& at, bool shift = false)
    {
        int x = 0;
        int y = 0;
        ToScreen(at + glm::vec3(-0.8f, -0.8f, 0.0f), x, y);
        if (shift)
            Hold(kShift, true);
        ClickAt(x, y);
        if (shift)
            Hold(kShift, false);
    }

    // Where a world point shows through the editor camera.
    void ToScreen(const glm::vec3& at, int& x, int& y)
    {
        nox::Camera& camera = EditorCamera();
        const glm::vec4 clip = camera.mPerspectiveMatrix * camera.GetViewMatrix() * glm::vec4(at, 1.0f);
        x = static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * camera.mWidth);
        y = static_cast<int>((0.5f - clip.y / clip.w * 0.5f) * camera.mHeight);
    }

    nox::GameObjectHandle mA;
    nox::GameObjectHandle mB;
    nox::GameObjectHandle mC;
    int mCentre[2] = {0, 0};
};

const glm::vec3 kSky = kA + glm::vec3(0.0f, 30.0f, 0.0f);
} // namespace

TEST_F(LevelEditorSelectionTest, ClicksSelectAddRemoveAndClear)
{
    struct ClickCase
    {
        const char* what;
        glm::vec3 at;
        bool shift;
        std::set<std::string> selected;
        const char* primary;
    };
    const ClickCase cases[] = {
        {"a click boxes the nearest object", kA, false, {"A"}, "A"},
        {"again: the selected one is passed through", kA, false, {"B"}, "B"},
        {"again: back to the front one", kA, false, {"A"}, "A"},
        {"Shift adds and makes primary", kC, true, {"A", "C"}, "C"},
        {"Shift on a selected object removes it", kC, true, {"A"}, "A"},
        {"Shift on the front object removes it", kA, true, {}, ""},
        {"Shift adds again", kA, true, {"A"}, "A"},
        {"empty space clears", kSky, false, {}, ""},
    };
    for (const ClickCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Click(c.at, c.shift);
        EXPECT_EQ(c.selected, Selected());
        EXPECT_EQ(c.primary, Primary());
    }
    EXPECT_TRUE(test::Caught().asserts.empty());
}

// A quick Shift+click within one step acts where the button went down: neither on the handle
// the pointer rested on the step before, nor where the pointer moved on to.
TEST_F(LevelEditorSelectionTest, AClickActsWhereTheButtonWentDownWithinItsStep)
{
    int aX = 0;
    int aY = 0;
    ToScreen(kA, aX, aY);
    int cX = 0;
    int cY = 0;
    ToScreen(kC + glm::vec3(-0.8f, -0.8f, 0.0f), cX, cY);
    int skyX = 0;
    int skyY = 0;
    ToScreen(kSky, skyX, skyY);
    struct PressCase
    {
        const char* what;
        bool restOnGizmo;
        bool moveOn;
    };
    const PressCase cases[] = {
        {"the pointer came from A's gizmo", true, false},
        {"the pointer moved on to empty space", false, true},
    };
    for (const PressCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Click(kSky);
        Click(kA);
        ASSERT_EQ((std::set<std::string>{"A"}), Selected());
        if (c.restOnGizmo)
        {
            plat::fake::MoveCursor(aX, aY);
            Step();
        }
        Hold(kShift, true);
        plat::fake::MoveCursor(cX, cY);
        plat::fake::PushMouseButton(0, true);
        if (c.moveOn)
            plat::fake::MoveCursor(skyX, skyY);
        Step();
        plat::fake::PushMouseButton(0, false);
        Step();
        Hold(kShift, false);
        EXPECT_EQ((std::set<std::string>{"A", "C"}), Selected());
        EXPECT_EQ("C", Primary());
        EXPECT_EQ(kA, mA->mPosition) << "no handle was dragged";
    }
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(LevelEditorSelectionTest, LockSelectionKeepsWhatIsSelected)
{
    Click(kA);
    ASSERT_TRUE(plat::fake::EditBarValue("Gizmo Setting", "Lock Selection", 1));
    Click(kC);
    EXPECT_EQ((std::set<std::string>{"A"}), Selected());
    Click(kSky);
    EXPECT_EQ((std::set<std::string>{"A"}), Selected());
    Click(kC, true);
    EXPECT_EQ((std::set<std::string>{"A", "C"}), Selected());
    // Its shortcut turns it off again.
    Tap('I');
    EXPECT_FALSE(Editor().mLockSelection);
    Click(kSky);
    EXPECT_TRUE(Selected().empty());
}

TEST_F(LevelEditorSelectionTest, SomeObjectsAreNotPickedOrOnlyAlone)
{
    LevelEditor& editor = Editor();
    // An editor camera object is refused next to others, and alone keeps others out.
    mC->mTypeMask |= GAME_GOT_EDITOR_CAMERA_OBJ;
    Click(kA);
    Click(kC, true);
    EXPECT_EQ((std::set<std::string>{"A"}), Selected());
    Click(kSky);
    Click(kC);
    EXPECT_EQ((std::set<std::string>{"C"}), Selected());
    Click(kA, true);
    EXPECT_EQ((std::set<std::string>{"C"}), Selected());
    EXPECT_EQ("C", Primary());
    mC->mTypeMask &= ~static_cast<u32>(GAME_GOT_EDITOR_CAMERA_OBJ);

    // Interface objects are never picked: the click changes nothing.
    Click(kSky);
    Click(kA);
    mC->AddComponent(NOX_CT_UI);
    Click(kC);
    EXPECT_EQ((std::set<std::string>{"A"}), Selected());

    // A press the bars took is no click in the scene.
    plat::fake::SetPointerOverBar(true);
    Click(kSky);
    plat::fake::ClearPointerOverBar();
    EXPECT_EQ((std::set<std::string>{"A"}), Selected());

    // A handle that no longer resolves becomes primary without joining the selection.
    const nox::GameObjectHandle gone = mB;
    mSystem->mObjectManager->DestroyObject(mB);
    editor.SelectObject(gone);
    EXPECT_EQ((std::set<std::string>{"A"}), Selected());
    EXPECT_EQ(gone.GetID(), editor.GetSelectedObject().GetID());
    EXPECT_TRUE(editor.mSelectedArchetypeName.empty());
}

// The start level's pillars stop nothing in play; a click still picks the one under the
// pointer.
TEST_F(LevelEditorSelectionTest, APillarOfTheLevelIsPickedWithAClick)
{
    nox::GameObject* pillar = Named("StartPillar");
    ASSERT_NE(nullptr, pillar);
    const glm::vec3 at = pillar->GetPosition() + glm::vec3(0.0f, 2.0f, 0.0f);
    LookAt(at, 12.0f);
    Step();
    Click(at);
    EXPECT_EQ("Pillar.xml", Editor().mSelectedArchetypeName);
    EXPECT_EQ(1u, Selected().size());
}

TEST_F(LevelEditorSelectionTest, SelectedObjectsAreBoxedInWhiteUntilSpaceHidesThem)
{
    nox::DebugManager& debug = *nox::DebugManager::Instance();
    const auto whiteBoxes = [&debug]()
    {
        int count = 0;
        for (s32 i = 0; i < debug.mPrimitiveCount; ++i)
        {
            const nox::DebugPrimitive& shape = debug.mPrimitives[static_cast<size_t>(i)];
            if (shape.mColor.r == 255 && shape.mColor.g == 255 && shape.mColor.b == 255 && shape.mColor.a == 255)
                ++count;
        }
        return count;
    };
    Step();
    EXPECT_EQ(0, whiteBoxes());
    Click(kA);
    Click(kC, true);
    Step();
    EXPECT_EQ(2, whiteBoxes());
    EXPECT_EQ(Editor().mSelectionCentre, (kA + kC) * 0.5f);
    Tap(' ');
    Step();
    EXPECT_EQ(0, whiteBoxes());
    Tap(27);
    EXPECT_TRUE(Selected().empty());
}

TEST_F(LevelEditorSelectionTest, HSelectsEachCameraSplineInTurn)
{
    Tap('H');
    // The start level holds one camera spline: every press selects it again.
    const nox::GameObjectHandle spline = mSystem->mObjectManager->FindObjectByName("GateSpline");
    ASSERT_TRUE(spline.IsValid());
    ASSERT_TRUE(spline->GetTypeMask() & NOX_GOT_CAMERA_SPLINE);
    EXPECT_EQ(std::set<std::string>{"GateSpline"}, Selected());
    mA->mTypeMask |= NOX_GOT_CAMERA_SPLINE;
    std::vector<std::string> order;
    for (int i = 0; i < 4; ++i)
    {
        Tap('H');
        order.push_back(Primary());
    }
    const bool splineFirst = spline.GetID() < mA.GetID();
    EXPECT_EQ(splineFirst ? (std::vector<std::string>{"A", "GateSpline", "A", "GateSpline"})
                          : (std::vector<std::string>{"GateSpline", "A", "GateSpline", "A"}),
              order);
}

TEST_F(LevelEditorSelectionTest, SearchWalksThroughObjectsOfOneName)
{
    LevelEditor& editor = Editor();
    mB->SetName("A");
    mC->SetName("A");
    // The Search bar lists the names of the level, made when the bars were built.
    Tap(192);
    Tap(192);
    const std::vector<std::string> names = plat::fake::BarEnumLabels("Search", "Search");
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), editor.mSearchName);
    ASSERT_TRUE(plat::fake::ChooseBarEntry("Search", "Search", "A"));
    EXPECT_EQ("A", editor.mSearchName);

    std::vector<u32> picked;
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_TRUE(plat::fake::PressBarButton("Search", "Select Object"));
        ASSERT_EQ(1u, Selected().size());
        picked.push_back(editor.GetSelectedObject().GetID());
    }
    EXPECT_EQ(picked[0], picked[3]);
    EXPECT_EQ((std::set<u32>{mA.GetID(), mB.GetID(), mC.GetID()}), std::set<u32>(picked.begin(), picked.begin() + 3));

    ASSERT_TRUE(plat::fake::PressBarButton("Search", "Select All Object"));
    EXPECT_EQ(3u, editor.GetActiveSelection().Size());

    // A name nobody has: "Select Object" leaves the selection, "Select All Object" empties it.
    editor.mSearchName = "Nobody";
    ASSERT_TRUE(plat::fake::PressBarButton("Search", "Select Object"));
    EXPECT_EQ(3u, editor.GetActiveSelection().Size());
    EXPECT_EQ(0u, editor.mSearchIndex);
    ASSERT_TRUE(plat::fake::PressBarButton("Search", "Select All Object"));
    EXPECT_EQ(0u, editor.GetActiveSelection().Size());
}

// A click on another object as fast as a script sends it after Enter, or while a value is
// still typed, selects that object, once the value typed is set on the object shown before.
TEST_F(LevelEditorSelectionTest, AClickRightAfterAValueTypedSelectsOnceTheValueIsSet)
{
    struct TypedCase
    {
        const char* what;
        bool enter;
        const char* typed;
        float y;
    };
    const TypedCase cases[] = {
        {"Enter and the click within one step", true, "1050", 1050.0f},
        {"the click while the value is typed", false, "1060", 1060.0f},
    };
    for (const TypedCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Editor().ClearSelection();
        Editor().SelectObject(mA);
        Step();
        ASSERT_TRUE(plat::fake::StartTypingBarValue("Position", "Y"));
        ASSERT_TRUE(plat::fake::TypeIntoBar(c.typed));
        Step();
        int x = 0;
        int y = 0;
        ToScreen(kC + glm::vec3(-0.8f, -0.8f, 0.0f), x, y);
        if (c.enter)
        {
            plat::fake::PushKey(13, true);
            plat::fake::PushKey(13, false);
        }
        plat::fake::MoveCursor(x, y);
        plat::fake::PushMouseButton(0, true);
        plat::fake::PushMouseButton(0, false);
        for (int step = 0; step < 4; ++step)
            Step();
        EXPECT_EQ(std::set<std::string>{"C"}, Selected());
        EXPECT_EQ(c.y, mA->mPosition.y) << "the value typed is A's";
        EXPECT_EQ(kC.y, mC->mPosition.y);
        EXPECT_FALSE(plat::TwIsEditingText());
    }
    EXPECT_TRUE(test::Caught().asserts.empty());
}
