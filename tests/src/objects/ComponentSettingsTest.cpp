/*
 * Checks how a component's settings table turns XML text into member values and back. A lamp
 * component declares its table once in SettingFields; ParseXMLElement passes one tag and its text
 * to the reader, and SaveXML passes an element and a master object to the writer. The fixture
 * registers the lamp's factory and two enumerations, then gives an archetype object and an
 * instance object a lamp. The tests read single texts, compare what is written against the
 * archetype, and feed written elements into a copy of the archetype's values.
 */
#include "objects/ComponentSettings.h"

#include "support/ObjectTestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The kind and the two colours are different bits, 8, 4 and 16, so LAMP_KIND_SPOT can also sit in
// the colour mask without hiding a colour.
enum
{
    TEST_CT_LAMP = 42,
    LAMP_KIND_SPOT = 8,
    LAMP_BIT_RED = 4,
    LAMP_BIT_BLUE = 16
};

// Every form the table knows, in the order the writer walks them.
class LampComponent : public nox::Component
{
public:
    static constexpr int kComponentType = TEST_CT_LAMP;
    LampComponent() : nox::Component(TEST_CT_LAMP) {}

    // A template, so that reading and writing can walk the same list, each with its own settings
    // type. The order of the lines is the order of the written elements, which one test compares
    // in full, so a new written setting also needs its place in that test's list.
    template <class Settings> void SettingFields(Settings& s)
    {
        s.Field("Brightness", &LampComponent::mBrightness);
        s.Field("Count", &LampComponent::mCount);
        // Or-ed when read: each Bits element adds its bits to the value already there and clears
        // none.
        s.Field("Bits", &LampComponent::mBits, nox::kOrText);
        s.Field("Lit", &LampComponent::mLit);
        s.Field("Glows", &LampComponent::mGlows, nox::kNonZeroText);
        s.Field("Mark", &LampComponent::mMark);
        s.Field("Bulb", &LampComponent::mBulb, nox::kWordText);
        s.Field("Label", &LampComponent::mLabel);
        s.Field("Offset", &LampComponent::mOffset);
        s.Field("Tint", &LampComponent::mTint);
        s.Field("Glow", &LampComponent::mGlow);
        s.Enum("Kind", &LampComponent::mKind, "LAMP_KINDS");
        s.EnumBits("Colours", &LampComponent::mColours, kColourNames, nox::kOrText);
        // The condition is worked out on each walk from this lamp's own mInstant. While that is
        // true, Warmup is held back even where it differs from the archetype.
        s.Field("Warmup", &LampComponent::mWarmup, nox::WrittenIf(!mInstant));
        s.Field("Instant", &LampComponent::mInstant);
        s.Field("Flicker", &LampComponent::mFlicker, nox::kNeverWritten);
        s.Accessor("Shade", &LampComponent::GetShade, &LampComponent::SetShade);
    }
    void ParseXMLElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement*) override
    {
        // The override returns nothing, so the reader's answer is kept in a member where a test
        // can look at it.
        known = nox::ParseSetting(*this, name, text);
    }
    // The cast is unchecked, so the source must be a LampComponent. Every setting has to be
    // copied, because a test expects a fresh copy to show no difference from its source; known is
    // left alone, being a parse result and not a setting.
    void CopyFrom(const nox::Component* source) override
    {
        const auto* s = static_cast<const LampComponent*>(source);
        mBrightness = s->mBrightness;
        mCount = s->mCount;
        mBits = s->mBits;
        mLit = s->mLit;
        mGlows = s->mGlows;
        mMark = s->mMark;
        mBulb = s->mBulb;
        mLabel = s->mLabel;
        mOffset = s->mOffset;
        mTint = s->mTint;
        mGlow = s->mGlow;
        mKind = s->mKind;
        mColours = s->mColours;
        mWarmup = s->mWarmup;
        mInstant = s->mInstant;
        mFlicker = s->mFlicker;
        mShade = s->mShade;
    }
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override
    {
        return nox::SaveSettings(*this, element, document, master);
    }

    float GetShade() const { return mShade; }
    // The setter keeps shades within 0 to 1, so the reader goes through it.
    void SetShade(float shade) { mShade = shade < 0.0f ? 0.0f : (shade > 1.0f ? 1.0f : shade); }

    // The enumerations whose names may stand for bits of mColours, ended by the null. Bits 4 and
    // 16 are named by the first and bit 8 by the second.
    static constexpr const char* kColourNames[] = {"LAMP_COLOURS", "LAMP_KINDS", nullptr};

    float mBrightness = 1.0f;
    int mCount = 0;
    unsigned int mBits = 1;
    bool mLit = false;
    bool mGlows = false;
    char mMark = 0;
    std::string mBulb;
    std::string mLabel;
    glm::vec3 mOffset = glm::vec3(0.0f);
    nox::Color mTint;
    glm::vec4 mGlow = glm::vec4(0.0f);
    u8 mKind = 0;
    u32 mColours = 0;
    float mWarmup = 0.0f;
    bool mInstant = false;
    float mFlicker = 0.0f;
    float mShade = 0.5f;
    bool known = false;
};
// Before C++17 a static constexpr array whose address is used needs this definition outside the
// class, or linking fails; from C++17 on it is redundant but allowed.
constexpr const char* LampComponent::kColourNames[];

class ComponentSettingsTest : public objtest::ObjectTest
{
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        // The factory has to be registered before the AddComponent calls below, which ask for a
        // component by this type id.
        nox::AddFactory(new nox::Factory<nox::Component, LampComponent>(TEST_CT_LAMP, 8),
                        manager()->mComponentFactories);
        // The first string names the enumeration itself and the null ends the list, so value i
        // belongs to name i + 1: 0 to LAMP_KIND_PLAIN and 8 to LAMP_KIND_SPOT.
        static const char* const kindNames[] = {"LAMP_KINDS", "LAMP_KIND_PLAIN", "LAMP_KIND_SPOT", nullptr};
        static const s32 kindValues[] = {0, LAMP_KIND_SPOT};
        nox::System::Instance()->mStringToEnum->AddEnum(kindNames, kindValues);
        static const char* const colourNames[] = {"LAMP_COLOURS", "LAMP_BIT_RED", "LAMP_BIT_BLUE", nullptr};
        static const s32 colourValues[] = {LAMP_BIT_RED, LAMP_BIT_BLUE};
        nox::System::Instance()->mStringToEnum->AddEnum(colourNames, colourValues);
        mArchetype.AddComponent(TEST_CT_LAMP);
        mInstance.AddComponent(TEST_CT_LAMP);
        // Cleared last, so that nothing reported during set-up counts in a test's checks.
        test::Caught().Clear();
    }

    // Both accessors dereference the search result unchecked, so they hold only once SetUp has
    // added the lamps.
    LampComponent& archetypeLamp() { return *mArchetype.FindComponent<LampComponent>(); }
    LampComponent& instanceLamp() { return *mInstance.FindComponent<LampComponent>(); }

    // What `lamp` writes against `master`: the answer and "Tag=text" per element.
    static std::vector<std::string> Written(LampComponent& lamp, nox::GameObject* master, bool* answer = nullptr)
    {
        tinyxml2::XMLDocument document;
        tinyxml2::XMLElement* element = document.NewElement("Component");
        document.InsertEndChild(element);
        const bool kept = lamp.SaveXML(element, &document, master);
        if (answer)
            *answer = kept;
        // The elements belong to the local document and go with it, so names and texts are copied
        // out. GetText gives null for an element without text, which becomes an empty string here.
        std::vector<std::string> written;
        for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child;
             child = child->NextSiblingElement())
            written.push_back(std::string(child->Name()) + "=" + (child->GetText() ? child->GetText() : ""));
        return written;
    }

    nox::GameObject mArchetype;
    nox::GameObject mInstance;
};

TEST_F(ComponentSettingsTest, EachFormReadsItsTextAndAnUnreadableTextKeepsTheValue)
{
    LampComponent& lamp = instanceLamp();
    struct Case
    {
        const char* tag;
        const char* text;
        bool known;
    };
    // The cases run in order on one lamp, so repeated tags build on each other: Bits goes from 1
    // to 3 to 11. The answer tells whether the tag was accepted, not whether the text could be
    // read: "bright" still gives true. An unknown tag with empty text gives true as well, while an
    // unknown tag with text gives false.
    const Case cases[] = {
        {"Brightness", " 2.5 ", true},
        {"Count", "-3", true},
        {"Bits", "2", true}, // or-ed into 1
        {"Bits", "8", true},
        {"Lit", "1", true},
        {"Glows", "7", true},
        {"Mark", "  \x01 ", true},
        {"Bulb", "warm  white", true},
        {"Label", "warm  white", true},
        {"Offset", "1 -2 0.5", true},
        {"Tint", "300 2 3 4", true}, // the low byte of each channel
        {"Glow", "1 2 3 4", true},
        {"Kind", "LAMP_KIND_SPOT", true},
        {"Colours", "LAMP_BIT_RED", true},
        {"Colours", "LAMP_BIT_BLUE", true},
        {"Shade", "7", true}, // through the setter
        {"Brightness", "bright", true},
        {"SomeTagWithChildren", "", true},
        {"Wattage", "60", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.tag) + " \"" + c.text + "\"");
        lamp.ParseXMLElement(c.tag, c.text, nullptr);
        EXPECT_EQ(c.known, lamp.known);
    }
    EXPECT_EQ(2.5f, lamp.mBrightness) << "the unreadable text left it";
    EXPECT_EQ(-3, lamp.mCount);
    EXPECT_EQ(11u, lamp.mBits);
    EXPECT_TRUE(lamp.mLit);
    EXPECT_TRUE(lamp.mGlows);
    // The blanks around the mark are skipped, leaving character 1.
    EXPECT_EQ('\x01', lamp.mMark);
    // Word text stops at the first blank, while the plain string below keeps the whole text with
    // both of its blanks.
    EXPECT_EQ("warm", lamp.mBulb);
    EXPECT_EQ("warm  white", lamp.mLabel);
    EXPECT_EQ(glm::vec3(1.0f, -2.0f, 0.5f), lamp.mOffset);
    // 300 is 256 + 44, so the low byte is 44.
    EXPECT_EQ(44, lamp.mTint.r);
    EXPECT_EQ(4, lamp.mTint.a);
    EXPECT_EQ(glm::vec4(1.0f, 2.0f, 3.0f, 4.0f), lamp.mGlow);
    EXPECT_EQ(LAMP_KIND_SPOT, lamp.mKind);
    EXPECT_EQ(u32(LAMP_BIT_RED | LAMP_BIT_BLUE), lamp.mColours);
    // The text 7 went through SetShade, which cut it to 1.
    EXPECT_EQ(1.0f, lamp.mShade);
    EXPECT_EQ(1u, test::Count(test::LogFile(), "ParseSetting | \"bright\" is no value for Brightness"));
    // An unreadable text is reported in the log alone, without an error box.
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

TEST_F(ComponentSettingsTest, WritesByTheConventionInTableOrder)
{
    LampComponent& own = archetypeLamp();
    own.mKind = LAMP_KIND_SPOT;
    own.mColours = LAMP_BIT_RED | LAMP_BIT_BLUE;
    own.mMark = 'x';
    bool answer = false;

    SCOPED_TRACE("the archetype's own component writes everything but the read-only setting");
    // Here the lamp is the very component its master holds. That case writes values even though
    // nothing differs, and it is the one that answers true.
    const std::vector<std::string> all = Written(own, &mArchetype, &answer);
    EXPECT_TRUE(answer);
    const std::vector<std::string> expected = {"Brightness=1",
                                               "Count=0",
                                               "Bits=1",
                                               "Lit=0",
                                               "Glows=0",
                                               "Mark=x",
                                               "Bulb=",
                                               "Label=",
                                               "Offset=0 0 0",
                                               "Tint=0 0 0 0",
                                               "Glow=0 0 0 0",
                                               "Kind=LAMP_KIND_SPOT",
                                               "Colours=LAMP_BIT_RED",
                                               "Colours=LAMP_BIT_BLUE",
                                               "Warmup=0",
                                               "Instant=0",
                                               "Shade=0.5"};
    EXPECT_EQ(expected, all);

    LampComponent& lamp = instanceLamp();
    lamp.CopyFrom(&own);
    // CopyFrom made each setting equal to the archetype's, so the comparison finds nothing to
    // write.
    EXPECT_TRUE(Written(lamp, &mArchetype, &answer).empty()) << "an unchanged instance writes nothing";
    EXPECT_FALSE(answer);

    lamp.mLabel = "hall";
    lamp.mShade = 0.25f;
    lamp.mFlicker = 3.0f; // never written
    lamp.mWarmup = 2.0f;
    lamp.mInstant = true; // which also holds Warmup back
    lamp.mKind = 0;
    // Six members were changed but four are written: Flicker never is, and Warmup is held back by
    // Instant. The answer stays false although elements were written, so it does not tell whether
    // the element is empty. The extra parentheses keep the commas in the braces from splitting the
    // macro's arguments.
    EXPECT_EQ((std::vector<std::string>{"Label=hall", "Kind=LAMP_KIND_PLAIN", "Instant=1", "Shade=0.25"}),
              Written(lamp, &mArchetype, &answer));
    EXPECT_FALSE(answer);

    // With no lamp to compare against, whether the master lacks one or is null, nothing is written
    // and the answer is false.
    nox::GameObject bare;
    EXPECT_TRUE(Written(lamp, &bare, &answer).empty()) << "an archetype without the component";
    EXPECT_FALSE(answer);
    EXPECT_TRUE(Written(lamp, nullptr, &answer).empty());
    EXPECT_FALSE(answer);
}

TEST_F(ComponentSettingsTest, WhatAnInstanceWritesReadsBackOverItsArchetype)
{
    LampComponent& lamp = instanceLamp();
    lamp.CopyFrom(&archetypeLamp());
    lamp.mBrightness = 0.125f;
    // Or-ed settings can only gain bits on reading, so the mask keeps the archetype's 1: the
    // written 9 or-ed into 1 gives 9 again.
    lamp.mBits = 1 | 8;
    lamp.mGlows = true;
    lamp.mMark = '\x02';
    lamp.mBulb = "cold";
    // The vectors are compared exactly below, so the written text must carry enough digits to give
    // back the same floats.
    lamp.mOffset = glm::vec3(0.1f, -7.0f, 1e6f);
    lamp.mTint.g = 200;
    lamp.mGlow = glm::vec4(0.5f, 0.0f, 0.0f, 9.0f);
    lamp.mColours = LAMP_BIT_BLUE | LAMP_KIND_SPOT; // 8 is named only by the second enumeration

    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* element = document.NewElement("Component");
    document.InsertEndChild(element);
    lamp.SaveXML(element, &document, &mArchetype);

    LampComponent& reread = archetypeLamp(); // a fresh copy of the archetype's values
    LampComponent copy;
    // Starting from the archetype's values matters because settings equal to them are not written
    // and could not be restored from the elements.
    copy.CopyFrom(&reread);
    // The elements are read straight from the tree in memory, with no printing and parsing in
    // between, so the control character in Mark never has to pass through XML text.
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        copy.ParseXMLElement(child->Name(), child->GetText() ? child->GetText() : "", child);
    EXPECT_EQ(lamp.mBrightness, copy.mBrightness);
    EXPECT_EQ(lamp.mBits, copy.mBits);
    EXPECT_EQ(lamp.mGlows, copy.mGlows);
    EXPECT_EQ(lamp.mMark, copy.mMark);
    EXPECT_EQ(lamp.mBulb, copy.mBulb);
    EXPECT_EQ(lamp.mOffset, copy.mOffset);
    EXPECT_EQ(lamp.mTint, copy.mTint);
    EXPECT_EQ(lamp.mGlow, copy.mGlow);
    EXPECT_EQ(lamp.mColours, copy.mColours);
}

TEST_F(ComponentSettingsTest, ABitNoEnumerationNamesIsLeftOutWithALine)
{
    LampComponent& own = archetypeLamp();
    // The mask is 68: 4 has a name in LAMP_COLOURS, while 64 has none in either enumeration.
    own.mColours = LAMP_BIT_RED | 64;
    // The archetype's own lamp writes its other settings too, so the lambda keeps just the entries
    // that begin with the Colours tag.
    EXPECT_EQ((std::vector<std::string>{"Colours=LAMP_BIT_RED"}),
              [&]
              {
                  std::vector<std::string> colours;
                  for (const std::string& entry : Written(own, &mArchetype))
                      if (entry.rfind("Colours=", 0) == 0)
                          colours.push_back(entry);
                  return colours;
              }());
    // The lamp was saved once, so the unnamed bit leaves one line.
    EXPECT_EQ(1u, test::Count(test::LogFile(), "No enumerator names the value 64 of Colours"));
}
} // namespace
