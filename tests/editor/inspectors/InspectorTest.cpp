// The value bindings: loading, applying an edit to the selection with one undo snapshot,
// the exact float comparison, one snapshot per drag, a missing component; the container binding's
// bounds; the inspector base's settings from "Editor.cfg".
#include "editor/inspectors/Inspector.h"

#include "core/EngineEnums.h"
#include "core/Input.h"
#include "editor/InspectorTestWorld.h"
#include "game/movers/RotatingObjectComponent.h"
#include "graphics/Graphs.h"
#include "support/TestSupport.h"

#include <cmath>
#include <memory>

namespace
{
using Speed = Data<float, RotatingObjectComponent>;

class InspectorTest : public test::InspectorTestWorld
{
protected:
    void SetUp() override
    {
        InspectorTestWorld::SetUp();
        mA = Make("Turntable.xml", "A", glm::vec3(1000.0f, 1000.0f, 0.0f));
        mB = Make("Turntable.xml", "B", glm::vec3(1100.0f, 1000.0f, 0.0f));
        mCrate = Make("RewindCrate.xml", "Crate", glm::vec3(1200.0f, 1000.0f, 0.0f));
        RotatingOf(mA).mSpeed = 10.0f;
        RotatingOf(mB).mSpeed = 20.0f;
        Editor().ClearSelection();
        Editor().SelectObject(mB);
        Editor().SelectObject(mCrate);
        Editor().SelectObject(mA);
    }

    static RotatingObjectComponent& RotatingOf(const nox::GameObjectHandle& handle)
    {
        return *handle->FindComponent<RotatingObjectComponent>();
    }

    // A speed binding that counts its setter's calls.
    std::unique_ptr<Speed> SpeedBinding()
    {
        return std::make_unique<Speed>([](RotatingObjectComponent& c) { return c.mSpeed; },
                                       [this](RotatingObjectComponent& c, const float& v)
                                       {
                                           ++mSets;
                                           c.mSpeed = v;
                                       });
    }

    void Run(BaseData& binding, const nox::GameObjectHandle& shown)
    {
        binding.Update(shown, Editor().GetActiveSelection(), Editor().mUndoStack);
    }

    nox::GameObjectHandle mA;
    nox::GameObjectHandle mB;
    nox::GameObjectHandle mCrate;
    int mSets = 0;
};

TEST_F(InspectorTest, TheFirstUpdateOnlyLoadsThenAnEditReachesTheSelectionAfterOneSnapshot)
{
    std::unique_ptr<Speed> binding = SpeedBinding();
    binding->mValue = 99.0f; // whatever the bar held before the first load is not an edit
    Run(*binding, mA);
    EXPECT_EQ(0, mSets);
    EXPECT_EQ(0, Snapshots());
    EXPECT_FLOAT_EQ(10.0f, binding->mValue);
    EXPECT_FLOAT_EQ(20.0f, RotatingOf(mB).mSpeed);

    binding->mValue = 45.0f;
    Run(*binding, mA);
    // The shown object and the other turntable; the crate has no rotating component and
    // is passed over.
    EXPECT_EQ(2, mSets);
    EXPECT_EQ(1, Snapshots());
    EXPECT_FLOAT_EQ(45.0f, RotatingOf(mA).mSpeed);
    EXPECT_FLOAT_EQ(45.0f, RotatingOf(mB).mSpeed);
    EXPECT_TRUE(test::Caught().asserts.empty());

    // Reloaded from the shown object every step: a change made elsewhere is no edit.
    RotatingOf(mA).mSpeed = 7.0f;
    Run(*binding, mA);
    EXPECT_EQ(2, mSets);
    EXPECT_EQ(1, Snapshots());
    EXPECT_FLOAT_EQ(7.0f, binding->mValue);
    EXPECT_FLOAT_EQ(45.0f, RotatingOf(mB).mSpeed);
}

TEST_F(InspectorTest, FloatsCompareExactly)
{
    std::unique_ptr<Speed> binding = SpeedBinding();
    Run(*binding, mA);
    binding->mValue = 10.0f;
    Run(*binding, mA);
    EXPECT_EQ(0, mSets);
    EXPECT_EQ(0, Snapshots());

    binding->mValue = std::nextafter(10.0f, 11.0f);
    Run(*binding, mA);
    EXPECT_EQ(2, mSets);
    EXPECT_EQ(1, Snapshots());
}

// A value dragged on the bar changes at every step of the drag and is undone whole: one
// snapshot per press on the bar; a value typed (no button down) takes one of its own; none
// while the left button stays held in both of its input states. The bar edits the value
// when it is drawn, after a step; the binding applies the edit in the next step.
TEST_F(InspectorTest, OnePressOnTheBarTakesOneSnapshotHoweverOftenItsDragChangesTheValue)
{
    enum Button
    {
        Up,
        Press,
        Held,
        Release
    };
    struct StepCase
    {
        const char* what;
        Button bar;
        Button scene;
        // The bar changes the value in the frame drawn after the step, and the snapshots
        // that the change costs when the next step applies it.
        bool change;
        int snapshots;
    };
    const StepCase steps[] = {
        {"a press on the bar whose drag changes the value", Press, Up, true, 1},
        {"the drag goes on", Held, Up, true, 0},
        {"and on", Held, Up, true, 0},
        {"let go", Release, Up, false, 0},
        {"a value typed", Up, Up, true, 1},
        {"another value typed", Up, Up, true, 1},
        {"a press that changes nothing yet", Press, Up, false, 0},
        {"its drag changes the value", Held, Up, true, 1},
        {"and goes on", Held, Up, true, 0},
        {"let go", Release, Up, false, 0},
        {"pressed again in the very next step", Press, Up, false, 0},
        {"its drag changes the value", Held, Up, true, 1},
        {"let go once more", Release, Up, false, 0},
        {"nothing held", Up, Up, false, 0},
        {"pressed on the bar and over the scene", Press, Press, false, 0},
        {"held in both states", Held, Held, true, 0},
        {"still held in both", Held, Held, false, 0},
        {"let go of both", Release, Release, false, 0},
        {"a new press on the bar", Press, Up, true, 1},
        {"let go", Release, Up, false, 0},
    };
    nox::Input* const realInput = mSystem->mInput;
    nox::Input input;
    mSystem->mInput = &input;
    std::unique_ptr<Speed> binding = SpeedBinding();
    Run(*binding, mA);
    const auto apply = [&input](int button, Button state)
    {
        if (state == Press)
            input.OnMouseDown(button);
        else if (state == Release)
            input.OnMouseUp(button);
    };
    const StepCase* drawn = nullptr;
    for (const StepCase& step : steps)
    {
        input.Update();
        apply(NOX_INPUT_MOUSE_1_ATB, step.bar);
        apply(NOX_INPUT_MOUSE_1, step.scene);
        const int before = Snapshots();
        Run(*binding, mA);
        Editor().mUndoStack.EndBarPress();
        if (drawn)
        {
            SCOPED_TRACE(drawn->what);
            EXPECT_EQ(before + drawn->snapshots, Snapshots());
            EXPECT_FLOAT_EQ(binding->mValue, RotatingOf(mB).mSpeed); // applied either way
        }
        if (step.change)
            binding->mValue += 1.0f;
        drawn = &step;
    }
    mSystem->mInput = realInput;
}

TEST_F(InspectorTest, AMissingComponentAssertsAndChangesNothing)
{
    std::unique_ptr<Speed> binding = SpeedBinding();
    Run(*binding, mA);
    binding->mValue = 50.0f;
    Run(*binding, mCrate);
    ASSERT_EQ(1u, test::Caught().asserts.size());
    EXPECT_EQ("comp", test::Caught().asserts[0]);
    EXPECT_EQ(0, mSets);
    EXPECT_EQ(0, Snapshots());
    EXPECT_FLOAT_EQ(50.0f, binding->mValue);
    EXPECT_FLOAT_EQ(10.0f, RotatingOf(mA).mSpeed);
}

TEST_F(InspectorTest, ADisplayOnlyBindingShowsTheValueAndTheBarRefusesEdits)
{
    Select({mA});
    AddDataVar(Editor().mObjectInformationBar, "Speed Shown", plat::TW_TYPE_FLOAT, "", &Editor(), false,
               new Speed([](RotatingObjectComponent& c) { return c.mSpeed; }));
    Step();
    EXPECT_DOUBLE_EQ(10.0, Number(Bar(), "Speed Shown"));
    EXPECT_FALSE(plat::fake::EditBarValue(Bar(), "Speed Shown", 3.0));
    Step();
    EXPECT_FLOAT_EQ(10.0f, RotatingOf(mA).mSpeed);
    EXPECT_EQ(0, Snapshots());
}

TEST_F(InspectorTest, AContainerBindingWalksNoFurtherThanItsArraysOrTheContainer)
{
    // The container is the test's own, reached through the shown object's component.
    nox::GraphHelix first;
    nox::GraphHelix second;
    nox::GraphHelix third;
    first.Speed = 1.0f;
    second.Speed = 2.0f;
    third.Speed = 3.0f;
    std::vector<nox::BaseGraph*> graphs = {&first, &second};

    using Graphs = DataContainer<float, RotatingObjectComponent, nox::BaseGraph>;
    Graphs binding(
        graphs.size(), [&graphs](RotatingObjectComponent&) -> std::vector<nox::BaseGraph*>& { return graphs; },
        [](const nox::BaseGraph& g) { return g.Speed; }, [](nox::BaseGraph& g, const float& v) { g.Speed = v; });
    Run(binding, mA);
    ASSERT_EQ(2u, binding.Count());
    EXPECT_FLOAT_EQ(2.0f, binding.mValues[1].value);

    // More graphs than when it was made: the third is left alone.
    graphs.push_back(&third);
    binding.mValues[0].value = 10.0f;
    binding.mValues[1].value = 20.0f;
    Run(binding, mA);
    EXPECT_FLOAT_EQ(10.0f, first.Speed);
    EXPECT_FLOAT_EQ(20.0f, second.Speed);
    EXPECT_FLOAT_EQ(3.0f, third.Speed);
    // No snapshot for graph edits.
    EXPECT_EQ(0, Snapshots());

    // Fewer: nothing is read or written past the container's end.
    graphs.resize(1);
    binding.mValues[0].value = 11.0f;
    binding.mValues[1].value = 21.0f;
    Run(binding, mA);
    EXPECT_FLOAT_EQ(11.0f, first.Speed);
    EXPECT_FLOAT_EQ(20.0f, second.Speed);
}

TEST_F(InspectorTest, TheStopModeFlagMakesAVariableReadOnlyOnlyInStop)
{
    const auto readOnlyIn = [this](int mode, bool flag)
    {
        Select({mA});
        const std::string name = "Probe" + std::to_string(mode) + (flag ? "f" : "n");
        AddDataVar(Editor().mObjectInformationBar, name, plat::TW_TYPE_FLOAT, "", &Editor(), flag,
                   SpeedBinding().release());
        const plat::bars::Item* item = Item(name);
        return item && item->readOnly;
    };
    EXPECT_FALSE(readOnlyIn(LevelEditor::kPauseMode, true));
    EXPECT_FALSE(readOnlyIn(LevelEditor::kPauseMode, false));
    EnterMode(LevelEditor::kStopMode);
    EXPECT_TRUE(readOnlyIn(LevelEditor::kStopMode, true));
    EXPECT_FALSE(readOnlyIn(LevelEditor::kStopMode, false));
}

TEST_F(InspectorTest, EditorConfigElementsSetTheGroupAndItsOpenState)
{
    struct ConfigCase
    {
        const char* tag;
        const char* text;
        bool expanded;
        const char* group;
        int errors;
    };
    const ConfigCase cases[] = {
        {"Expanded", "0", false, "Rotating Component", 0},
        {"Expanded", "true", false, "Rotating Component", 0}, // not a number: kept
        {"Expanded", "2", false, "Rotating Component", 0},
        {"Expanded", "1", true, "Rotating Component", 0},
        {"Expanded", "yes", true, "Rotating Component", 0},
        {"GroupName", "Spinner", true, "Spinner", 0},
        {"GroupName", "", true, "", 0},
        {"Colour", "red", true, "", 1},
    };
    InspectorBase& inspector = *Editor().mInspectors.at(GAME_CT_ROTATINGOBJECT);
    inspector.Expanded = false;
    for (const ConfigCase& config : cases)
    {
        SCOPED_TRACE(std::string(config.tag) + " " + config.text);
        test::Caught().Clear();
        inspector.ParseXmlElement(config.tag, config.text, nullptr);
        EXPECT_EQ(config.expanded, inspector.Expanded);
        EXPECT_EQ(config.group, inspector.GroupName);
        EXPECT_EQ(config.errors, test::BoxesContaining("Unrecognised tag: Colour"));
    }
}

TEST_F(InspectorTest, ARenamedCollapsedInspectorCarriesItsVariablesIntoItsGroup)
{
    InspectorBase& inspector = *Editor().mInspectors.at(GAME_CT_ROTATINGOBJECT);
    inspector.SetGroupName("Spinner");
    inspector.Expanded = false;
    Select({mA});
    const std::vector<std::string> expected = {"Is Local Rotation", "Rotation Axis", "Rotation Speed"};
    EXPECT_EQ(expected, InGroup("Spinner"));
    plat::bars::Bar* bar = plat::bars::Model::Get().FindBar(Bar());
    ASSERT_NE(nullptr, bar);
    const plat::bars::Item* group = bar->FindGroup("Spinner");
    ASSERT_NE(nullptr, group);
    EXPECT_FALSE(group->opened);
}
} // namespace
