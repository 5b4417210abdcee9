// The editor's bars read whole at 1024 x 768: in each editing mode, with every object of the
// game shown in the ObjectInformation bar, every label, button, group header and title fits
// where its bar puts it, measured with the bars' own font; every value fits its column or,
// where the labels leave the column no more room, shows whole under the pointer; and the
// Position, Rotation and Scale bars show their numbers as their definitions ask. The
// editor's nine bars show all their entries without scrolling; only the ObjectInformation
// bar scrolls, through an object's many components.
#include "editor/InspectorTestWorld.h"

#include "platform/bars/BarFont.h"
#include "platform/bars/BarLayout.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
class EditorBarsReadTest : public test::EditorTestWorld
{
protected:
    void SetUp() override
    {
        EditorTestWorld::SetUp();
        mSystem->mWindow->mClientWidth = 1024;
        mSystem->mWindow->mClientHeight = 768;
    }

    // Every text of every bar that does not show whole, as "bar/text: ends at x, room to
    // y", and every bar whose entries need more height than it has.
    static std::vector<std::string> CutTexts()
    {
        std::vector<std::string> cut;
        plat::bars::Model& model = plat::bars::Model::Get();
        for (int id : model.BarIds())
        {
            const plat::bars::Bar& bar = *model.FindBarById(id);
            if (plat::bars::TitleEnd(bar) > plat::bars::TitleLimit(bar))
                cut.push_back(bar.name + " (title)");
            // The ObjectInformation bar scrolls through an object's many components.
            if (bar.name != "ObjectInformation" && plat::bars::ContentHeight(bar) > bar.height)
                cut.push_back(bar.name + ": entries need " + std::to_string(plat::bars::ContentHeight(bar)) +
                              " pixels, the bar has " + std::to_string(bar.height));
            // Where the labels let the values column start.
            int labels = 0;
            for (const auto& entry : bar.items)
                if (entry.second.visible && entry.second.kind == plat::bars::ItemKind::Variable)
                    labels = std::max(labels, plat::bars::LabelEnd(bar, entry.second) + plat::bars::kLabelGap);
            for (const auto& entry : bar.items)
            {
                const plat::bars::Item& item = entry.second;
                if (!item.visible || item.kind == plat::bars::ItemKind::Separator)
                    continue;
                const int end = plat::bars::TextEnd(bar, item);
                const int limit = plat::bars::TextLimit(bar, item);
                if (end > limit)
                    cut.push_back(bar.name + "/" + item.Shown() + ": ends at " + std::to_string(end) + ", room to " +
                                  std::to_string(limit));
                if (!plat::bars::ValueCut(bar, item))
                    continue;
                // A value too long for its column shows whole under the pointer, and only
                // when the labels leave the column no more room.
                const std::string value = plat::bars::ValueText(item);
                const int room = plat::bars::ContentRight(bar) - plat::bars::ValuesX(bar);
                if (plat::bars::HoverText(bar, item) != value || value.empty())
                    cut.push_back(bar.name + "/" + item.Shown() + ": value '" + value + "' cut, not shown on hover");
                else if (plat::bars::ValuesX(bar) > labels)
                    cut.push_back(bar.name + "/" + item.Shown() + ": value '" + value + "' needs " +
                                  std::to_string(plat::bars::ValueWidthNeeded(item)) + ", the column has " +
                                  std::to_string(room) + " and could have more");
            }
        }
        return cut;
    }

    // The object files of the game, each made once far from the level's own objects.
    std::vector<std::pair<std::string, nox::GameObjectHandle>> MakeEveryObject()
    {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator("assets/objects"))
            if (entry.is_regular_file() && entry.path().extension() == ".xml")
                files.push_back(entry.path().filename().string());
        std::sort(files.begin(), files.end());
        std::vector<std::pair<std::string, nox::GameObjectHandle>> made;
        float x = 5000.0f;
        for (const std::string& file : files)
        {
            const nox::GameObjectHandle handle = mSystem->mObjectManager->MakeInstanceAt(
                file, glm::vec3(x, 5000.0f, 0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            x += 100.0f;
            if (handle.IsValid())
                made.emplace_back(file, handle);
        }
        return made;
    }

    void Show(const nox::GameObjectHandle& handle)
    {
        Editor().ClearSelection();
        Editor().SelectObject(handle);
        Step();
    }

    // What a bar shows for a number of it.
    static std::string Shown(const std::string& bar, const std::string& item)
    {
        plat::bars::Value value;
        const plat::bars::Item* found = plat::fake::FindBarItem(bar, item);
        if (!found || !plat::fake::ReadBarValue(bar, item, value))
            return "(missing)";
        return plat::bars::FormatNumber(*found, value.number);
    }
};
} // namespace

TEST_F(EditorBarsReadTest, EveryTextOfEveryBarShowsWholeInEveryModeForEveryObject)
{
    const int modes[] = {LevelEditor::kPauseMode, LevelEditor::kStopMode, LevelEditor::kPlayMode};
    for (int mode : modes)
    {
        SCOPED_TRACE(mode);
        EnterMode(mode);
        if (mode == LevelEditor::kStopMode)
        {
            // Two skyboxes: the second's groups carry the longer names.
            ASSERT_TRUE(plat::fake::PressBarButton("File", "Add Skybox"));
            Step();
            ASSERT_TRUE(plat::fake::PressBarButton("File", "Add Skybox"));
            Step();
        }
        EXPECT_EQ(std::vector<std::string>{}, CutTexts()) << "nothing selected";
        const std::vector<std::pair<std::string, nox::GameObjectHandle>> objects = MakeEveryObject();
        EXPECT_GT(objects.size(), 50u);
        // What does not show whole, with the first object that showed it.
        std::map<std::string, std::string> cut;
        for (const auto& object : objects)
        {
            if (!object.second.IsValid())
                continue;
            Show(object.second);
            for (const std::string& text : CutTexts())
                cut.emplace(text, object.first);
        }
        EXPECT_EQ((std::map<std::string, std::string>{}), cut);
        // Back to the game; Stop asks to save first, and No leaves the level as it was.
        if (mode == LevelEditor::kStopMode)
            plat::fake::QueueAnswer(plat::Answer::No);
        Editor().ClearSelection();
        Editor().ChangeMode(LevelEditor::kGameMode);
        Step();
        ASSERT_EQ(LevelEditor::kGameMode, LevelEditor::CurrentMode());
    }
}

TEST_F(EditorBarsReadTest, PositionRotationAndScaleShowTheirNumbersAsTheirDefinitionsAsk)
{
    EnterMode(LevelEditor::kPauseMode);
    const nox::GameObjectHandle crate = mSystem->mObjectManager->MakeInstanceAt(
        "Box.xml", glm::vec3(5000.0f, 5000.0f, 0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    ASSERT_TRUE(crate.IsValid());
    struct NumberCase
    {
        const char* what;
        glm::vec3 position;
        glm::vec3 degrees;
        glm::vec3 scale;
        // X, Y and Z of Position, Rotation and Scale as shown.
        const char* shown[3][3];
    };
    const NumberCase cases[] = {
        // Position always with two places; a remainder that rounds away shows no sign.
        {"whole",
         {5000.0f, -20.0f, 0.0f},
         {0.0f, 0.0f, 0.0f},
         {1.0f, 2.0f, 8.0f},
         {{"5000.00", "-20.00", "0.00"}, {"0", "0", "0"}, {"1", "2", "8"}}},
        {"tiny remainders",
         {-0.001f, 0.004f, -0.0049f},
         {-5.00896e-06f, 3e-7f, -2e-6f},
         {1e-7f, -1e-7f, 1.0000001f},
         {{"0.00", "0.00", "0.00"}, {"0", "0", "0"}, {"0", "0", "1"}}},
        // Rotation and Scale, without a precision, show the places a value needs, three at
        // most (Rotation's step of 0.5 needs fewer).
        {"fractions",
         {1234.5678f, -0.5f, 99999.0f},
         {30.0f, 12.5f, -45.25f},
         {0.4f, 2.3456f, -0.125f},
         {{"1234.57", "-0.50", "99999.00"}, {"30", "12.5", "-45.25"}, {"0.4", "2.346", "-0.125"}}},
    };
    const char* const bars[] = {"Position", "Rotation", "Scale"};
    const char* const axes[] = {"X", "Y", "Z"};
    for (const NumberCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        crate->mPosition = c.position;
        crate->mOrientation = QuaternionFromEulerDegrees(c.degrees);
        crate->mScale = c.scale;
        Show(crate);
        for (int bar = 0; bar < 3; ++bar)
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_EQ(c.shown[bar][axis], Shown(bars[bar], axes[axis])) << bars[bar] << " " << axes[axis];
    }
}
