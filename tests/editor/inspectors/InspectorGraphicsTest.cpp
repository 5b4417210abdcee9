// The Graphics, Level Goal and Rotating inspectors: what they put on the ObjectInformation
// bar (names, types, options, groups, Stop-mode access) and the setters that clamp or
// normalise.
#include "core/EngineEnums.h"
#include "editor/InspectorTestWorld.h"
#include "game/GameEnums.h"
#include "game/level/LevelGoalComponent.h"
#include "game/movers/RotatingObjectComponent.h"
#include "graphics/GraphicsComponent.h"
#include "support/TestSupport.h"

#include <cmath>

namespace
{
// One variable as the bar holds it.
struct Expected
{
    const char* name;
    plat::TwType type; // TW_TYPE_UNDEF: an enumeration
    const char* group;
    // Expected to be locked in Stop mode only; a variable with false here must stay editable in
    // both modes tested.
    bool readOnlyInStop;
    double step; // 0: none
    // Whether the bar item of a colour also has its alpha option set; false for all types that are
    // not colours.
    bool colorAlpha;
};

// The expected bar is held in tables, one per inspector, and ExpectVariables compares a table with
// what the bar really holds. The remaining tests type values through the bar and read them back
// from the components of the two turntables, and in places from the bar too.
class InspectorGraphicsTest : public test::InspectorTestWorld
{
protected:
    void SetUp() override
    {
        InspectorTestWorld::SetUp();
        mA = Make("Turntable.xml", "A", glm::vec3(1000.0f, 1000.0f, 0.0f));
        mB = Make("Turntable.xml", "B", glm::vec3(1100.0f, 1000.0f, 0.0f));
    }

    // Every expected variable is on the bar in its group, in this order, with its type and
    // options; read-only exactly when `stop` and its flag say so.
    void ExpectVariables(const std::vector<Expected>& expected, bool stop)
    {
        plat::bars::Bar* bar = plat::bars::Model::Get().FindBar(Bar());
        ASSERT_NE(nullptr, bar);
        for (const Expected& variable : expected)
        {
            SCOPED_TRACE(variable.name);
            // Looking the item up by "group/name" also checks the group, since a variable placed
            // elsewhere is not found under this path.
            const plat::bars::Item* item = Item(std::string(variable.group) + "/" + variable.name);
            ASSERT_NE(nullptr, item);
            // The exact type number of an enumeration is not fixed by the table, so only the lower
            // bound of the enumeration range is checked.
            if (variable.type == plat::TW_TYPE_UNDEF)
                EXPECT_GE(item->type, plat::TW_TYPE_ENUM_BASE);
            else
                EXPECT_EQ(variable.type, item->type);
            EXPECT_EQ(stop && variable.readOnlyInStop, item->readOnly);
            EXPECT_DOUBLE_EQ(variable.step, item->step);
            EXPECT_EQ(variable.colorAlpha, item->colorAlpha);
        }
        std::vector<std::string> order;
        for (const Expected& variable : expected)
            order.push_back(variable.name);
        // The group is taken from the first entry, so a table must not be empty and all its
        // entries must name the same group.
        std::vector<std::string> shown = InGroup(expected.front().group);
        // Names outside the table are dropped while the rest keep their order. If the bar showed
        // A, X, B and the table lists A and B, A and B are compared; B before A would still fail.
        shown.erase(std::remove_if(shown.begin(), shown.end(),
                                   [&order](const std::string& name)
                                   { return std::find(order.begin(), order.end(), name) == order.end(); }),
                    shown.end());
        EXPECT_EQ(order, shown);
    }

    nox::GameObjectHandle mA;
    nox::GameObjectHandle mB;
};

// The order of the rows is part of the check. "Transparent" is the one variable locked in Stop
// mode, and the three colours are the ones with alpha.
const std::vector<Expected> kGraphics = {
    {"Blend Mode", plat::TW_TYPE_UNDEF, "Graphics Component", false, 0.0, false},
    {"Visibility", plat::TW_TYPE_BOOLCPP, "Graphics Component", false, 0.0, false},
    {"Transparent", plat::TW_TYPE_BOOLCPP, "Graphics Component", true, 0.0, false},
    {"Color", plat::TW_TYPE_COLOR32, "Graphics Component", false, 0.0, true},
    {"RimColor", plat::TW_TYPE_COLOR32, "Graphics Component", false, 0.0, true},
    {"OutlineColor", plat::TW_TYPE_COLOR32, "Graphics Component", false, 0.0, true},
    {"Dissolve Factor", plat::TW_TYPE_FLOAT, "Graphics Component", false, 0.01, false},
    {"Shatter Amount", plat::TW_TYPE_FLOAT, "Graphics Component", false, 0.1, false},
    {"Shader", plat::TW_TYPE_UNDEF, "Graphics Component", false, 0.0, false},
    {"Mesh", plat::TW_TYPE_UNDEF, "Graphics Component", false, 0.0, false},
    {"Material", plat::TW_TYPE_UNDEF, "Graphics Component", false, 0.0, false},
    {"Distortion Type", plat::TW_TYPE_UNDEF, "Graphics Component", false, 0.0, false},
    {"Distortion Scale", plat::TW_TYPE_FLOAT, "Graphics Component", false, 0.01, false},
};

// Nothing here is locked in Stop mode, and the speed has no step of its own.
const std::vector<Expected> kRotating = {
    {"Is Local Rotation", plat::TW_TYPE_BOOLCPP, "Rotating Component", false, 0.0, false},
    {"Rotation Axis", plat::TW_TYPE_DIR3F, "Rotating Component", false, 0.0, false},
    {"Rotation Speed", plat::TW_TYPE_FLOAT, "Rotating Component", false, 0.0, false},
};

TEST_F(InspectorGraphicsTest, TheVariablesInTheirGroupsWithStopModeAccess)
{
    // Pause is checked first because it can use the object made in SetUp. Entering Stop makes that
    // handle useless, so the second pass needs a new one.
    for (int mode : {LevelEditor::kPauseMode, LevelEditor::kStopMode})
    {
        SCOPED_TRACE(mode);
        if (mode == LevelEditor::kStopMode)
        {
            // Stop restarts the level: the objects are made again afterwards.
            EnterMode(LevelEditor::kStopMode);
            Step();
            mA = Make("Turntable.xml", "A", glm::vec3(1000.0f, 1000.0f, 0.0f));
        }
        Select({mA});
        ExpectVariables(kGraphics, mode == LevelEditor::kStopMode);
        ExpectVariables(kRotating, mode == LevelEditor::kStopMode);
    }
    // The labels are read after the loop, from the bar of the Stop-mode selection. Their order
    // matters as much as their names, because a choice is passed on as a number.
    EXPECT_EQ((std::vector<std::string>{"NOX_BM_NORMAL", "NOX_BM_ADD", "NOX_BM_SUB"}),
              plat::fake::BarEnumLabels(Bar(), "Blend Mode"));
    EXPECT_EQ((std::vector<std::string>{"NOX_DT_NONE", "NOX_DT_VORTEX_RANDOM", "NOX_DT_VORTEX_FIXED"}),
              plat::fake::BarEnumLabels(Bar(), "Distortion Type"));
    const plat::bars::Item* local = Item("Is Local Rotation");
    ASSERT_NE(nullptr, local);
    EXPECT_EQ("True", local->trueText);
    EXPECT_EQ("False", local->falseText);
}

// Each of the three values is an index into its own list of labels, so it means something only
// when it is looked up there.
TEST_F(InspectorGraphicsTest, TheResourceChoicesShowTheShownObjectsResources)
{
    Select({mA});
    plat::bars::Value value;
    for (const char* resource : {"Shader", "Mesh", "Material"})
    {
        SCOPED_TRACE(resource);
        ASSERT_TRUE(plat::fake::ReadBarValue(Bar(), resource, value));
        const std::vector<std::string> labels = plat::fake::BarEnumLabels(Bar(), resource);
        ASSERT_LT(value.number, labels.size());
        // The names are those the turntable's object file brings along; a change to its resources
        // has to be repeated here.
        const std::string expected = std::string(resource) == "Shader" ? "Default.xml"
                                     : std::string(resource) == "Mesh" ? "Disc.NOXModel"
                                                                       : "HexPillars.xml";
        EXPECT_EQ(expected, labels[static_cast<std::size_t>(value.number)]);
    }
}

TEST_F(InspectorGraphicsTest, AColourAndAClampedDissolveReachEverySelectedObject)
{
    Select({mA, mB});
    ASSERT_TRUE(plat::fake::EditBarColor(Bar(), "Color", 10, 20, 30, 40));
    Step();
    for (const nox::GameObjectHandle& handle : {mA, mB})
    {
        const nox::Color& color = handle->mGraphicsComponent->GetColor();
        EXPECT_EQ(10, color.r);
        EXPECT_EQ(20, color.g);
        EXPECT_EQ(30, color.b);
        EXPECT_EQ(40, color.a);
    }
    // One colour edit over two objects is one undo step.
    EXPECT_EQ(1, Snapshots());

    struct DissolveCase
    {
        double typed;
        float stored;
    };
    // 1.5 is cut to 1 and -0.5 is raised to 0, while 0.25 passes unchanged. All three stored
    // values are exact in float, which lets the bar's double be compared without trouble from
    // rounding.
    const DissolveCase cases[] = {{1.5, 1.0f}, {-0.5, 0.0f}, {0.25, 0.25f}};
    for (const DissolveCase& dissolve : cases)
    {
        SCOPED_TRACE(dissolve.typed);
        ASSERT_TRUE(plat::fake::EditBarValue(Bar(), "Dissolve Factor", dissolve.typed));
        Step();
        EXPECT_FLOAT_EQ(dissolve.stored, mA->mGraphicsComponent->GetDissolveFactor());
        EXPECT_FLOAT_EQ(dissolve.stored, mB->mGraphicsComponent->GetDissolveFactor());
        // The bar must show the clamped value and not the one typed.
        EXPECT_DOUBLE_EQ(dissolve.stored, Number(Bar(), "Dissolve Factor"));
    }

    // Flags share one byte: switching one leaves the others.
    ASSERT_TRUE(plat::fake::EditBarValue(Bar(), "Blend Mode", NOX_BM_ADD));
    ASSERT_TRUE(plat::fake::EditBarValue(Bar(), "Visibility", 0));
    Step();
    // The blend mode is read after the visibility was switched off, so a setter that overwrote the
    // whole byte would show up here. The second object is used to prove that both were reached.
    EXPECT_EQ(NOX_BM_ADD, mB->mGraphicsComponent->GetBlendingMode());
    EXPECT_EQ(0, mB->mGraphicsComponent->GetVisible());
}

TEST_F(InspectorGraphicsTest, TheRotationAxisIsStoredAsAUnitVectorAndAZeroVectorKeepsIt)
{
    Select({mA, mB});
    struct AxisCase
    {
        glm::vec3 typed;
        glm::vec3 stored;
    };
    // The order of the rows matters. (3, 0, 4) has length 5 and is stored as (0.6, 0, 0.8). The
    // zero vector has no direction and cannot be divided by its length, so it must leave the axis
    // of the row before.
    const AxisCase cases[] = {
        {{0.0f, 2.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
        {{3.0f, 0.0f, 4.0f}, {0.6f, 0.0f, 0.8f}},
        {{0.0f, 0.0f, 0.0f}, {0.6f, 0.0f, 0.8f}},
    };
    for (const AxisCase& axis : cases)
    {
        SCOPED_TRACE(testing::Message() << axis.typed.x << " " << axis.typed.y << " " << axis.typed.z);
        plat::bars::Value value;
        // The current value is read first and only its direction is replaced, so whatever else the
        // value holds stays as the bar gave it.
        ASSERT_TRUE(plat::fake::ReadBarValue(Bar(), "Rotation Axis", value));
        value.dir[0] = axis.typed.x;
        value.dir[1] = axis.typed.y;
        value.dir[2] = axis.typed.z;
        // The write goes straight to the model with the ids of bar and item, because a direction
        // is three numbers and the EditBarValue helper used elsewhere takes one.
        ASSERT_TRUE(plat::bars::Model::Get().Write(plat::bars::Model::Get().FindBar(Bar())->id,
                                                   Item("Rotation Axis")->id, value));
        Step();
        for (const nox::GameObjectHandle& handle : {mA, mB})
        {
            const glm::vec3 stored = handle->FindComponent<RotatingObjectComponent>()->mAxisAngle;
            // Dividing by the length leaves rounding errors, so the parts are compared within a
            // small tolerance.
            EXPECT_NEAR(axis.stored.x, stored.x, 1e-6f);
            EXPECT_NEAR(axis.stored.y, stored.y, 1e-6f);
            EXPECT_NEAR(axis.stored.z, stored.z, 1e-6f);
        }
        // Reading again shows that the bar follows the stored axis; after the zero vector it still
        // has to show the earlier one.
        ASSERT_TRUE(plat::fake::ReadBarValue(Bar(), "Rotation Axis", value));
        EXPECT_NEAR(axis.stored.y, value.dir[1], 1e-6f);
    }
}

TEST_F(InspectorGraphicsTest, TheLevelGoalsTargetIsAText)
{
    nox::GameObjectHandle goal = Make("LevelGoal.xml", "Goal", glm::vec3(1300.0f, 1000.0f, 0.0f));
    Select({goal});
    const plat::bars::Item* target = Item("Level Goal Component/Target Level");
    ASSERT_NE(nullptr, target);
    // The target is an ordinary string on the bar, so a level name can be typed and need not come
    // from a list.
    EXPECT_EQ(plat::TW_TYPE_STDSTRING, target->type);
    ASSERT_TRUE(plat::fake::EditBarText(Bar(), "Target Level", "level2.xml"));
    Step();
    EXPECT_EQ("level2.xml", goal->FindComponent<LevelGoalComponent>()->GetTargetLevel());
    EXPECT_EQ(1, Snapshots());
}
} // namespace
