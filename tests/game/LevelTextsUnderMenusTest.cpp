// The texts a level shows over the screen against the menu pages opened over it: every sign
// a level places (an object with a UI trigger) and the lines of the game's death and resume
// hints lie wholly inside the dark band behind the in-game menu and behind the options page,
// so that a page opened over them reads whole, and none of them covers the crosshair at the
// screen's centre. Read from the asset files, in UI space (origin at the screen's centre, y
// upwards; an object's scale is its size, its position its centre; a text's pen its top
// left).
#include "graphics/Font.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{
struct Rect
{
    float left, bottom, right, top;

    bool Inside(const Rect& outer) const
    {
        return left >= outer.left && right <= outer.right && bottom >= outer.bottom && top <= outer.top;
    }
    bool Overlaps(const Rect& other) const
    {
        return left < other.right && other.left < right && bottom < other.top && other.bottom < top;
    }
};

std::ostream& operator<<(std::ostream& out, const Rect& r)
{
    return out << "x " << r.left << ".." << r.right << ", y " << r.bottom << ".." << r.top;
}

// The crosshair, 24 units square at the screen's centre.
constexpr Rect kCrosshair{-12.0f, -12.0f, 12.0f, 12.0f};
// Where the game puts its hints (the death text at the centre, the resume text above it).
constexpr float kDeathTextY = 0.0f;
constexpr float kResumeTextY = 128.0f;

std::vector<float> Numbers(const char* text)
{
    std::vector<float> numbers;
    std::istringstream in(text ? text : "");
    for (float n; in >> n;)
        numbers.push_back(n);
    return numbers;
}

struct Document
{
    explicit Document(const std::string& relative)
    {
        loaded = document.LoadFile(test::SourcePath("assets/" + relative).c_str()) == tinyxml2::XML_SUCCESS;
    }
    tinyxml2::XMLDocument document;
    bool loaded = false;
};

const tinyxml2::XMLElement* FindComponent(const tinyxml2::XMLElement* object, const char* type)
{
    for (const tinyxml2::XMLElement* c = object ? object->FirstChildElement("Component") : nullptr; c;
         c = c->NextSiblingElement("Component"))
        if (c->Attribute("Type", type))
            return c;
    return nullptr;
}

// The rectangle of a level's instance: its own position and scale, or its archetype's.
Rect InstanceRect(const tinyxml2::XMLElement* instance, const tinyxml2::XMLElement* archetype)
{
    std::vector<float> position =
        Numbers(instance->FirstChildElement("Position") ? instance->FirstChildElement("Position")->GetText() : "0 0 0");
    const tinyxml2::XMLElement* scaleElement = instance->FirstChildElement("Scale")
                                                   ? instance->FirstChildElement("Scale")
                                                   : archetype->FirstChildElement("Scale");
    std::vector<float> scale = Numbers(scaleElement ? scaleElement->GetText() : "1 1 1");
    position.resize(3, 0.0f);
    scale.resize(3, 1.0f);
    return {position[0] - scale[0] / 2, position[1] - scale[1] / 2, position[0] + scale[0] / 2,
            position[1] + scale[1] / 2};
}

// Every instance of `file` (a file of the levels folder) whose archetype passes `wanted`,
// with its rectangle.
template <class Wanted> std::vector<std::pair<std::string, Rect>> Instances(const std::string& file, Wanted wanted)
{
    std::vector<std::pair<std::string, Rect>> found;
    Document level("levels/" + file);
    EXPECT_TRUE(level.loaded) << file;
    const tinyxml2::XMLElement* objects =
        level.document.RootElement() ? level.document.RootElement()->FirstChildElement("Init") : nullptr;
    objects = objects ? objects->FirstChildElement("Objects") : nullptr;
    for (const tinyxml2::XMLElement* instance = objects ? objects->FirstChildElement("Object") : nullptr; instance;
         instance = instance->NextSiblingElement("Object"))
    {
        const char* type = instance->Attribute("Type");
        if (!type)
            continue;
        Document archetype(std::string("objects/") + type);
        const tinyxml2::XMLElement* root = archetype.document.FirstChildElement("Object");
        if (root && wanted(type, root))
            found.emplace_back(type, InstanceRect(instance, root));
    }
    return found;
}

// The line of text a hint hangs from it, for the hint placed at (0, y).
Rect HintLine(const std::string& hint, float y)
{
    Document archetype("objects/" + hint);
    const tinyxml2::XMLElement* attachment =
        FindComponent(archetype.document.FirstChildElement("Object"), "NOX_CT_ATTACHMENT");
    const tinyxml2::XMLElement* record = attachment ? attachment->FirstChildElement("Attach") : nullptr;
    record = record ? record->FirstChildElement("AddObject") : nullptr;
    EXPECT_NE(nullptr, record) << hint;
    if (!record)
        return {};
    const std::vector<float> local = Numbers(record->FirstChildElement("LocalMtx")->GetText());
    Document line("objects/" + std::string(record->Attribute("Archetype")));
    const tinyxml2::XMLElement* text = FindComponent(line.document.FirstChildElement("Object"), "NOX_CT_TEXT");
    EXPECT_NE(nullptr, text) << hint;
    if (!text)
        return {};
    nox::Font font;
    font.Parse(
        test::ReadText(test::SourcePath("assets/fonts/" + std::string(text->FirstChildElement("Font")->GetText()))));
    const float g = text->FirstChildElement("TextSize")->FloatText() / font.mSize;
    float width = 0.0f;
    for (const char letter : std::string(text->FirstChildElement("Text")->GetText()))
        width += font.GetGlyph(static_cast<unsigned char>(letter)).xadvance * g;
    // Row-major, as the files write it: the pen's offset is the last column.
    const float penX = local[3];
    const float penY = y + local[7];
    return {penX, penY - font.mLineHeight * g, penX + width, penY};
}
} // namespace

TEST(LevelTextsUnderMenusTest, EverySignAndHintLiesInsideTheMenuPagesBandsAndClearOfTheCrosshair)
{
    std::vector<std::pair<std::string, Rect>> texts;
    for (const auto& entry : std::filesystem::directory_iterator(test::SourcePath("assets/levels")))
    {
        const std::string file = entry.path().filename().string();
        for (const auto& sign : Instances(file, [](const char*, const tinyxml2::XMLElement* archetype)
                                          { return FindComponent(archetype, "GAME_CT_TRIGGERUI") != nullptr; }))
            texts.emplace_back(file + ": " + sign.first, sign.second);
    }
    ASSERT_GE(texts.size(), 5u) << "the levels' signs";
    texts.emplace_back("DeathText.xml", HintLine("DeathText.xml", kDeathTextY));
    texts.emplace_back("ResumeText.xml", HintLine("ResumeText.xml", kResumeTextY));

    for (const char* page : {"MenuInGameMain.xml", "MenuOptions.xml"})
    {
        SCOPED_TRACE(page);
        const auto bands = Instances(page, [](const char* type, const tinyxml2::XMLElement*)
                                     { return std::string(type) == "MenuBackdrop.xml"; });
        ASSERT_EQ(1u, bands.size());
        for (const auto& text : texts)
            EXPECT_TRUE(text.second.Inside(bands[0].second))
                << text.first << " at " << text.second << " outside the band at " << bands[0].second;
    }
    for (const auto& text : texts)
        EXPECT_FALSE(text.second.Overlaps(kCrosshair))
            << text.first << " at " << text.second << " covers the crosshair";
}
