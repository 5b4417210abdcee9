// The text component: its settings and their defaults, when the drawing pass shows it,
// and what a level keeps of it.
#include "ui/TextComponent.h"

#include "support/UITestWorld.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <string>

namespace
{
// The settings are read through real archetypes, so that the loader, the enum table and the log
// take part; Text hands back the component of an archetype or an instance alike.
class TextComponentTest : public uitest::UIWorld
{
protected:
    static nox::TextComponent* Text(nox::GameObject* object) { return object->FindComponent<nox::TextComponent>(); }
};

// Size, colour and flush differ from the defaults the first test checks, so a setting that was not
// read would show.
const char* const kLabel = R"(<Object><Component Type="NOX_CT_TEXT">
    <Text>Volume</Text><Font>AgencyFont.fnt</Font><TextSize>24</TextSize><Color>10 20 30 200</Color>
    <Visible>1</Visible><FlushType>NOX_UI_FLUSH_DOWN</FlushType>
  </Component></Object>)";
} // namespace

TEST_F(TextComponentTest, SettingsAreReadAndMissingOnesGetTheFontsSizeVisibleAndNoFlush)
{
    Start();
    const nox::TextComponent* full = Text(DefineArchetype("Full.xml", kLabel));
    EXPECT_EQ("Volume", full->GetText());
    EXPECT_EQ("AgencyFont.fnt", full->GetFont());
    EXPECT_EQ(24.0f, full->GetTextSize());
    // Red is the highest byte: 0A 14 1E C8 is 10 20 30 200.
    EXPECT_EQ(nox::ColorFromRGBA(0x0A141EC8u), full->GetColor());
    EXPECT_EQ(NOX_UI_FLUSH_DOWN, full->GetFlushType());

    // A number and a flag that cannot be parsed, and an unknown element: the first two count as
    // missing, the third is passed over.
    const nox::TextComponent* bare = Text(DefineArchetype("Bare.xml", R"(<Object><Component Type="NOX_CT_TEXT">
        <Text>Hi</Text><TextSize>big</TextSize><Visible>maybe</Visible><Shadow>1</Shadow></Component></Object>)"));
    // The component knows that no size was set, yet still reports a usable one, the font's.
    EXPECT_FALSE(bare->HasTextSize());
    EXPECT_GT(bare->GetTextSize(), 0.0f);
    EXPECT_TRUE(bare->IsVisible());
    EXPECT_EQ(NOX_UI_FLUSH_NONE, bare->GetFlushType());
    EXPECT_EQ(nox::ColorFromRGBA(0xFFFFFFFFu), bare->GetColor());
    EXPECT_TRUE(bare->IsDrawn());

    // A flush name that is no enumerator: the table's error and no flush.
    MarkLog();
    const nox::TextComponent* odd = Text(DefineArchetype("Odd.xml", R"(<Object><Component Type="NOX_CT_TEXT">
        <FlushType>SIDEWAYS</FlushType></Component></Object>)"));
    EXPECT_EQ(NOX_UI_FLUSH_NONE, odd->GetFlushType());
    EXPECT_EQ(1u, Logged("StringToEnum::GetValue | Unable to find requested enum for SIDEWAYS\n"));
}

TEST_F(TextComponentTest, ATextLongerThanTheBoundIsCutWithOneLine)
{
    Start();
    MarkLog();
    const std::string longText(20000, 'W');
    const std::string longXml =
        "<Object><Component Type=\"NOX_CT_TEXT\"><Text>" + longText + "</Text></Component></Object>";
    const nox::TextComponent* text = Text(DefineArchetype("Long.xml", longXml.c_str()));
    EXPECT_EQ(longText.substr(0, 4096), text->GetText());
    // The line names the length read and the bound; of the 20000 characters the first 4096 are
    // kept.
    EXPECT_EQ(1u, Logged("TextComponent::ParseXMLElement | A text of 20000 characters is cut to 4096\n"));
    const std::string fullXml =
        "<Object><Component Type=\"NOX_CT_TEXT\"><Text>" + longText.substr(0, 4096) + "</Text></Component></Object>";
    // Exactly at the bound nothing is cut. The log is not marked again, so the count of one below
    // covers both texts.
    const nox::TextComponent* atBound = Text(DefineArchetype("Full4096.xml", fullXml.c_str()));
    EXPECT_EQ(4096u, atBound->GetText().size());
    EXPECT_EQ(1u, Logged("is cut to"));
}

TEST_F(TextComponentTest, OnlyAVisibleOpaqueNonEmptyTextIsDrawn)
{
    Start();
    struct Case
    {
        const char* text;
        bool visible;
        u8 alpha;
        bool drawn;
    };
    // Each undrawn row breaks one condition of the three, and alpha 1 is the lowest that still
    // draws.
    const Case cases[] = {
        {"Play", true, 255, true},   {"Play", true, 1, true}, {"Play", true, 0, false},
        {"Play", false, 255, false}, {"", true, 255, false},
    };
    // One component without an owner serves for the whole table, since each row sets all three
    // values anew.
    nox::TextComponent text;
    for (const Case& c : cases)
    {
        // The alpha is cast because a u8 would be streamed as a character.
        SCOPED_TRACE(::testing::Message() << '"' << c.text << "\" visible " << c.visible << " alpha " << int(c.alpha));
        text.SetText(c.text);
        text.mVisible = c.visible;
        text.mColor.a = c.alpha;
        EXPECT_EQ(c.drawn, text.IsDrawn());
    }
}

TEST_F(TextComponentTest, ALevelKeepsTheChangedWordsButNotTheColourOrVisibility)
{
    Start();
    nox::GameObject* master = DefineArchetype("Label.xml", kLabel);
    nox::GameObject* label = Make("Label.xml", glm::vec3(0.0f));
    EXPECT_EQ("Volume", Text(label)->GetText());
    Text(label)->SetText("Loudness");
    Text(label)->mColor = nox::ColorFromRGBA(0xFF0000FFu);
    Text(label)->mVisible = false;

    // Writes the object's text component into an empty element, compared with the archetype, and
    // returns SaveXML's result with the compact text.
    auto save = [&](nox::GameObject* object)
    {
        tinyxml2::XMLDocument document;
        tinyxml2::XMLElement* element = document.NewElement("Component");
        document.InsertEndChild(element);
        const bool keep = Text(object)->SaveXML(element, &document, master);
        tinyxml2::XMLPrinter printer(nullptr, true);
        document.Print(&printer);
        return std::make_pair(keep, std::string(printer.CStr()));
    };
    // The instance writes just the words that differ and returns false; the archetype itself
    // writes its settings and returns true. Neither writes colour or visibility.
    EXPECT_EQ(std::make_pair(false, std::string("<Component><Text>Loudness</Text></Component>")), save(label));
    EXPECT_EQ(std::make_pair(true, std::string("<Component><FlushType>NOX_UI_FLUSH_DOWN</FlushType><Text>Volume</Text>"
                                               "<TextSize>24</TextSize><Font>AgencyFont.fnt</Font></Component>")),
              save(master));

    // Reloaded as the level loader does: the archetype's colour and visibility again.
    nox::GameObject* reloaded = Make("Label.xml", glm::vec3(0.0f));
    tinyxml2::XMLDocument document;
    // Parse copies its input, so the temporary string may go at the end of the line.
    document.Parse(save(label).second.c_str());
    // The text is put over the clone's own; colour and visibility are not in the XML, so the
    // label's red and its hiding are lost.
    Text(reloaded)->Load(document.FirstChildElement()->FirstChildElement());
    EXPECT_EQ("Loudness", Text(reloaded)->GetText());
    EXPECT_EQ(Text(master)->GetColor(), Text(reloaded)->GetColor());
    EXPECT_TRUE(Text(reloaded)->IsVisible());

    // Without a text component in the archetype nothing is written.
    tinyxml2::XMLDocument empty;
    tinyxml2::XMLElement* element = empty.NewElement("Component");
    empty.InsertEndChild(element);
    EXPECT_FALSE(Text(label)->SaveXML(element, &empty, DefineArchetype("Plain.xml", "<Object/>")));
    EXPECT_EQ(nullptr, element->FirstChild());
}
