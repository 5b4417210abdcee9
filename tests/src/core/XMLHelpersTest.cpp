/*
 * Checks how values become XML text and back: writing single values, parsing whole texts, reading
 * vectors and colours from streams, and walking sibling elements. Settings stands in for a
 * component with a getter per type, and WriteAllIfChanged runs its fields through the writer that
 * compares a component with its archetype. Children flattens the resulting elements to
 * "name=text", so that a test can compare content and order at once. CommaLocale changes the
 * process locale for one scope to show that the number format does not follow it.
 */
#include "core/XMLHelpers.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// A process locale with a decimal comma and digit grouping, which must not reach the files.
struct CommaNumbers : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // Group sizes are given as character values, so \3 means groups of three digits and 1234567
    // prints as 1.234.567. The digit '3' would mean groups of 51.
    std::string do_grouping() const override { return "\3"; }
};

class CommaLocale
{
public:
    // The new locale owns the facet and deletes it with its last copy, so the bare new needs no
    // delete here. Setting the global locale returns the previous one, which is kept for the
    // destructor.
    CommaLocale() : mOld(std::locale::global(std::locale(std::locale::classic(), new CommaNumbers))) {}
    // Runs also when a failed ASSERT leaves the test early, so later tests do not inherit the
    // comma.
    ~CommaLocale() { std::locale::global(mOld); }

private:
    std::locale mOld;
};

// A component with one getter per text form; two of them are as callers write them in
// practice: non-const, and returning a reference.
struct Settings
{
    float f = 0.5f;
    int i = -3;
    // This and count hold the largest value of their type, which a detour through a signed type of
    // the same width would turn into -1.
    u16 u = 65535;
    unsigned int count = 4294967295u;
    bool b = true;
    char c = 'x';
    std::string s = "Crate <big> & \"heavy\"";
    glm::vec3 v{1, 0.5f, -2};
    glm::bvec3 flags{true, false, true};
    nox::Color colour{255, 0, 128, 255};
    glm::quat q{1, 0, 0.5f, -2}; // w, x, y, z

    float GetF() const { return f; }
    int GetI() const { return i; }
    u16 GetU() const { return u; }
    unsigned int GetCount() const { return count; }
    bool GetB() const { return b; }
    char GetC() const { return c; }
    const std::string& GetS() const { return s; }
    glm::vec3 GetV() { return v; }
    glm::bvec3 GetFlags() const { return flags; }
    nox::Color GetColour() const { return colour; }
    glm::quat GetQ() const { return q; }
};

// The value type is spelled out in the calls, since a getter may return a reference, as GetS does.
// Passing the same object as master and component is allowed and means an archetype saving itself.
void WriteAllIfChanged(tinyxml2::XMLElement* parent, tinyxml2::XMLDocument* doc, Settings* master, Settings* component)
{
    nox::WriteXMLElementIfChanged<float>(parent, doc, "F", &Settings::GetF, master, component);
    nox::WriteXMLElementIfChanged<int>(parent, doc, "I", &Settings::GetI, master, component);
    nox::WriteXMLElementIfChanged<u16>(parent, doc, "U", &Settings::GetU, master, component);
    nox::WriteXMLElementIfChanged<unsigned int>(parent, doc, "Count", &Settings::GetCount, master, component);
    nox::WriteXMLElementIfChanged<bool>(parent, doc, "B", &Settings::GetB, master, component);
    nox::WriteXMLElementIfChanged<char>(parent, doc, "C", &Settings::GetC, master, component);
    nox::WriteXMLElementIfChanged<std::string>(parent, doc, "S", &Settings::GetS, master, component);
    nox::WriteXMLElementIfChanged<glm::vec3>(parent, doc, "V", &Settings::GetV, master, component);
    nox::WriteXMLElementIfChanged<glm::bvec3>(parent, doc, "Flags", &Settings::GetFlags, master, component);
    nox::WriteXMLElementIfChanged<nox::Color>(parent, doc, "Colour", &Settings::GetColour, master, component);
    nox::WriteXMLElementIfChanged<glm::quat>(parent, doc, "Q", &Settings::GetQ, master, component);
}

// "name=text" for every child of the element, in order.
std::vector<std::string> Children(const tinyxml2::XMLElement* parent)
{
    std::vector<std::string> out;
    // GetText gives null for an element without text, and building a std::string from null is
    // undefined, so null becomes "".
    for (const tinyxml2::XMLElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement())
        out.push_back(std::string(e->Name()) + "=" + (e->GetText() ? e->GetText() : ""));
    return out;
}

// These are the texts held in memory. Escaping of < and & happens when a document is printed, so
// they appear here as they are.
const std::vector<std::string> kAllFields = {"F=0.5",
                                             "I=-3",
                                             "U=65535",
                                             "Count=4294967295",
                                             "B=1",
                                             "C=x",
                                             "S=Crate <big> & \"heavy\"",
                                             "V=1 0.5 -2",
                                             "Flags=1 0 1",
                                             "Colour=255 0 128 255",
                                             "Q=1 0 0.5 -2"};

struct Visitor
{
    std::vector<std::string> seen;
    // Notes a missing element in the recorded text, so a null passed along with a name would show
    // up in the comparison.
    void Visit(const std::string& name, const std::string& text, const tinyxml2::XMLElement* element)
    {
        seen.push_back(name + "=" + text + (element ? "" : " (no element)"));
    }
};
} // namespace

TEST(XMLHelpersTest, TextFormsOfEveryType)
{
    // Floats get six significant digits: 1/3 becomes 0.333333, and 1234567.0f shortens to
    // 1.23457e+06, while the int 1234567 keeps all its digits. A float written this way may
    // therefore read back slightly changed.
    const struct
    {
        std::string actual, expected;
    } cases[] = {
        {nox::XMLText(0.5f), "0.5"},
        {nox::XMLText(100.0f), "100"},
        {nox::XMLText(1.0f / 3.0f), "0.333333"},
        {nox::XMLText(0.1f), "0.1"},
        {nox::XMLText(1234567.0f), "1.23457e+06"},
        {nox::XMLText(-0.0f), "-0"},
        {nox::XMLText(std::numeric_limits<float>::infinity()), "inf"},
        {nox::XMLText(1234567), "1234567"},
        {nox::XMLText(static_cast<u16>(65535)), "65535"},
        {nox::XMLText(true), "1"},
        {nox::XMLText(false), "0"},
        {nox::XMLText('A'), "A"},
        {nox::XMLText(glm::vec3(1, 0.5f, -2)), "1 0.5 -2"},
        {nox::XMLText(glm::bvec3(false, true, false)), "0 1 0"},
        {nox::XMLText(nox::Color{255, 0, 128, 255}), "255 0 128 255"},
        {nox::XMLText(glm::quat(1, 0, 0.5f, -2)), "1 0 0.5 -2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, c.actual);
}

TEST(XMLHelpersTest, NumbersIgnoreTheProcessLocale)
{
    // Must come before the streams below, because a stream takes the global locale when it is
    // constructed.
    CommaLocale comma;
    std::ostringstream plain;
    plain << 1234567 << ' ' << 0.5f;
    ASSERT_EQ("1.234.567 0,5", plain.str()) << "the locale under test must change plain streams";

    EXPECT_EQ("1234567", nox::XMLText(1234567));
    EXPECT_EQ("0.5", nox::XMLText(0.5f));
    EXPECT_EQ("1 0.5 -2", nox::XMLText(glm::vec3(1, 0.5f, -2)));

    float f = 0;
    EXPECT_TRUE(nox::ParseXMLText("2.75", f));
    EXPECT_EQ(2.75f, f);
    int i = 0;
    EXPECT_TRUE(nox::ParseXMLText("1234567", i));
    EXPECT_EQ(1234567, i);

    // This stream carries the comma locale, in which '.' separates digit groups. ReadVec3 has to
    // change the locale for the reading, or 1.5 would not be read as one and a half.
    std::istringstream in("1.5 2.25 -3");
    glm::vec3 v;
    nox::ReadVec3(in, v);
    EXPECT_EQ(glm::vec3(1.5f, 2.25f, -3), v);
    // The caller's stream gets its own locale back.
    EXPECT_EQ(',', std::use_facet<std::numpunct<char>>(in.getloc()).decimal_point());
}

TEST(XMLHelpersTest, ParseFollowsStreamExtraction)
{
    const struct
    {
        const char* text;
        bool ok;
        int value;
    } ints[] = {{"42", true, 42}, {"  -7", true, -7}, {"12abc", true, 12},      {"abc", false, 99},
                {"", false, 99},  {"+5", true, 5},    {"2147483648", false, 99}};
    for (const auto& c : ints)
    {
        SCOPED_TRACE(c.text);
        // The start value shows that a failed parse writes nothing. Plain extraction would store 0
        // for "abc" and the largest int for 2147483648, whereas here both leave 99. Text after a
        // number is ignored, so "12abc" gives 12.
        int value = 99;
        EXPECT_EQ(c.ok, nox::ParseXMLText(c.text, value));
        EXPECT_EQ(c.value, value);
    }

    const struct
    {
        const char* text;
        bool ok;
        unsigned int value;
    } uints[] = {{"4294967295", true, 4294967295u}, {"-1", false, 99}, {" -0", false, 99}, {"4294967296", false, 99}};
    for (const auto& c : uints)
    {
        SCOPED_TRACE(c.text);
        // Plain extraction would wrap "-1" round to 4294967295. Here a minus sign is refused, even
        // in " -0", where the number itself would fit.
        unsigned int value = 99;
        EXPECT_EQ(c.ok, nox::ParseXMLText(c.text, value));
        EXPECT_EQ(c.value, value);
    }

    const struct
    {
        const char* text;
        bool ok;
        float value;
    } floats[] = {{"0.14", true, 0.14f}, {"1e3", true, 1000.0f}, {"-.5x", true, -0.5f},
                  {"nan", false, 9.0f},  {"1e999", false, 9.0f}, {",5", false, 9.0f}};
    for (const auto& c : floats)
    {
        SCOPED_TRACE(c.text);
        // Reading stops at the first character that does not belong to the number, so "-.5x" gives
        // -0.5. A number too large for a float fails and leaves 9 in place.
        float value = 9.0f;
        EXPECT_EQ(c.ok, nox::ParseXMLText(c.text, value));
        EXPECT_EQ(c.value, value);
    }

    const struct
    {
        const char* text;
        bool ok;
        bool value;
    } bools[] = {{"1", true, true}, {"0", true, false}, {"true", false, true}, {"2", false, true}, {"", false, true}};
    for (const auto& c : bools)
    {
        SCOPED_TRACE(c.text);
        // Starts as true, so "0" is the one case that changes it. The word "true" and the number 2
        // are refused.
        bool value = true;
        EXPECT_EQ(c.ok, nox::ParseXMLText(c.text, value));
        EXPECT_EQ(c.value, value);
    }
}

TEST(XMLHelpersTest, StreamReaders)
{
    {
        std::istringstream in("1 2");
        glm::vec3 v(7, 7, 7);
        // The components are stored as they are read: x and y are already replaced when z is found
        // missing, and z keeps its 7. The caller must check the stream to notice.
        nox::ReadVec3(in, v);
        EXPECT_TRUE(in.fail());
        EXPECT_EQ(glm::vec3(1, 2, 7), v);
    }
    {
        std::istringstream in("  0.5 -1 2 extra");
        glm::vec3 v;
        // Reading ends after three numbers, and what follows them does not make the stream fail.
        nox::ReadVec3(in, v);
        EXPECT_FALSE(in.fail());
        EXPECT_EQ(glm::vec3(0.5f, -1, 2), v);
    }
    {
        std::istringstream in("1 0 0.5 -2");
        glm::quat q;
        // The text has w first, in the order XMLText writes it.
        nox::ReadQuat(in, q);
        EXPECT_EQ(1.0f, q.w);
        EXPECT_EQ(0.0f, q.x);
        EXPECT_EQ(0.5f, q.y);
        EXPECT_EQ(-2.0f, q.z);
    }
    {
        std::istringstream in("300 -1 7 255");
        nox::Color c;
        // Numbers outside 0 to 255 wrap round instead of failing: 300 - 256 = 44, and -1 becomes
        // 255.
        nox::ReadColor(in, c);
        EXPECT_EQ((nox::Color{44, 255, 7, 255}), c);
    }
    {
        std::istringstream in("10 20 x");
        nox::Color c{1, 2, 3, 4};
        // Reading stops at the x, so the last two components keep their old 3 and 4.
        nox::ReadColor(in, c);
        EXPECT_EQ((nox::Color{10, 20, 3, 4}), c);
    }
    const struct
    {
        const char* text;
        glm::bvec3 expected;
    } flags[] = {{"1 0 1", {true, false, true}},
                 {"0 5 1", {false, true, true}},
                 {"1", {true, false, false}},
                 {"", {false, false, false}}};
    for (const auto& c : flags)
    {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        // Starts as all true to show that missing flags are set to false, unlike the components
        // ReadVec3 leaves alone. Numbers other than 0 count as true, as the 5 does.
        glm::bvec3 value(true, true, true);
        nox::ReadBool3(in, value);
        EXPECT_EQ(c.expected, value);
    }
}

TEST(XMLHelpersTest, ReadXMLIntReadsUnsignedNumbers)
{
    // More lenient than ParseXMLText for unsigned numbers: "-1" wraps to 4294967295, a number that
    // is too large stops at that same value, and text without a number gives 0.
    const struct
    {
        const char* text;
        u32 expected;
    } cases[] = {{"42", 42},
                 {" 7", 7},
                 {"12abc", 12},
                 {"abc", 0},
                 {"", 0},
                 {"-1", 4294967295u},
                 {"4294967295", 4294967295u},
                 {"99999999999", 4294967295u}};
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* element = doc.NewElement("E");
    doc.InsertEndChild(element);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        element->SetAttribute("Seed", c.text);
        EXPECT_EQ(c.expected, nox::ReadXMLInt(element->FindAttribute("Seed")));
    }
    // A missing attribute reads as 0, so the result does not tell it from a stored "0".
    EXPECT_EQ(0u, nox::ReadXMLInt(nullptr));
}

TEST(XMLHelpersTest, WritersAppendElementsInOrder)
{
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* parent = doc.NewElement("Component");
    doc.InsertEndChild(parent);
    nox::WriteXMLElement<float>(parent, &doc, "Mass", 2.5f);
    nox::WriteXMLElement<glm::vec3>(parent, &doc, "Gravity", glm::vec3(0, -9.8f, 0));
    // An empty text still gets its element, printed as a pair of tags rather than left out.
    nox::WriteXMLElement<std::string>(parent, &doc, "Name", "");
    nox::WriteXMLBoolElement(parent, &doc, "Loop", false);
    nox::WriteQuatElement(parent, &doc, "Rotation", glm::quat(1, 0, 0, 0));
    nox::WriteXMLElement<nox::Color>(parent, &doc, "Tint", nox::Color{255, 0, 128, 255});

    EXPECT_EQ((std::vector<std::string>{"Mass=2.5", "Gravity=0 -9.8 0", "Name=", "Loop=0", "Rotation=1 0 0 0",
                                        "Tint=255 0 128 255"}),
              Children(parent));

    // The second argument asks for compact output, without the line breaks and indents that would
    // otherwise be part of the compared text.
    tinyxml2::XMLPrinter printer(nullptr, true);
    doc.Print(&printer);
    EXPECT_EQ("<Component><Mass>2.5</Mass><Gravity>0 -9.8 0</Gravity><Name></Name><Loop>0</Loop>"
              "<Rotation>1 0 0 0</Rotation><Tint>255 0 128 255</Tint></Component>",
              std::string(printer.CStr()));
}

TEST(XMLHelpersTest, IfChangedWritesOnlyWhatDiffersFromTheArchetype)
{
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* parent = doc.NewElement("Component");
    doc.InsertEndChild(parent);

    Settings archetype;
    Settings same;
    // Two separate objects with equal fields: the values are compared, and nothing is written.
    WriteAllIfChanged(parent, &doc, &archetype, &same);
    EXPECT_TRUE(Children(parent).empty());

    // An archetype saving itself writes every field, defaults included.
    WriteAllIfChanged(parent, &doc, &archetype, &archetype);
    EXPECT_EQ(kAllFields, Children(parent));
    // The writers append, so the children are removed before the next list is checked.
    parent->DeleteChildren();

    Settings changed;
    changed.f = 0.1f;
    // Differs from 0.1f by less than six digits can show. F is still written, as "0.1", because
    // the values are compared and not their texts. The same holds for v.z, which is written as -2.
    archetype.f = 0.1000001f;
    changed.v.z = -2.0000002f;
    changed.flags.y = true;
    // A change in one component writes the whole field, so the text can be read back without the
    // archetype.
    changed.colour.a = 254;
    changed.q.x = -0.0f; // equal to 0: not a change
    changed.s = "Crate <big> & \"heavy\" ";
    WriteAllIfChanged(parent, &doc, &archetype, &changed);
    EXPECT_EQ((std::vector<std::string>{"F=0.1", "S=Crate <big> & \"heavy\" ", "V=1 0.5 -2", "Flags=1 1 1",
                                        "Colour=255 0 128 254"}),
              Children(parent));
    parent->DeleteChildren();

    // A NaN never equals itself, so it is always written.
    archetype.f = changed.f = std::numeric_limits<float>::quiet_NaN();
    nox::WriteXMLElementIfChanged<float>(parent, &doc, "F", &Settings::GetF, &archetype, &changed);
    EXPECT_EQ(1u, Children(parent).size());
}

TEST(XMLHelpersTest, ForEachXMLChildVisitsAnElementAndItsFollowingSiblings)
{
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(tinyxml2::XML_SUCCESS,
              doc.Parse("<Root><Skipped>0</Skipped><A>1</A><B><Nested>2</Nested></B><!-- c --><C/></Root>"));
    const tinyxml2::XMLElement* root = doc.FirstChildElement("Root");

    Visitor visitor;
    // Starting at A leaves out the earlier sibling Skipped. The comment node is passed over and
    // Nested is not entered. B has an element as its first child and therefore no text of its own.
    nox::ForEachXMLChild(&visitor, root->FirstChildElement("A"), &Visitor::Visit);
    EXPECT_EQ((std::vector<std::string>{"A=1", "B=", "C="}), visitor.seen);

    Visitor single;
    // The start element itself is visited, not its children, and Root has no siblings after it.
    nox::ForEachXMLChild(&single, root, &Visitor::Visit);
    EXPECT_EQ((std::vector<std::string>{"Root="}), single.seen);

    Visitor none;
    // A null start visits nothing, so the result of FirstChildElement can be passed on even when
    // there is no child.
    nox::ForEachXMLChild(&none, static_cast<const tinyxml2::XMLElement*>(nullptr), &Visitor::Visit);
    EXPECT_TRUE(none.seen.empty());
}
