/*
 * Feeds literal strings to the bar model's three text parsers and compares what comes out with
 * tables of expected results. ParseDefine splits a string into an optional target path and named
 * options whose values stay plain text. ParseNumber and ParseShortcut then read such texts as a
 * number or a key, so "0.1f" and "CTRL+d" appear both as raw option values and as parsed results.
 * Each case starts from fresh output objects, so cases share no state and may stand in any order.
 */
#include "platform/bars/BarModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using plat::bars::Define;
using plat::bars::Option;

struct DefineCase
{
    // Passed to ParseDefine as it stands, and shown by the trace when a case fails.
    const char* text;
    // Whether the string starts with a target path. The empty string parses without a target and
    // fails with one.
    bool withTarget;
    // The path's parts, split at the slash with quotes removed: File/'Initial Rot ' gives "File"
    // and "Initial Rot ", its trailing blank kept.
    std::vector<std::string> target;
    std::vector<std::pair<std::string, std::string>> options;
};

// Turns the options into plain string pairs, so that one EXPECT_EQ checks names, values, order and
// number together.
std::vector<std::pair<std::string, std::string>> Pairs(const Define& define)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const Option& option : define.options)
        pairs.emplace_back(option.name, option.value);
    return pairs;
}
} // namespace

// Every shape of define string the editor writes reads as meant, with no error.
TEST(BarDefineTest, EditorStringsParseAsMeant)
{
    // Blanks may stand on either side of the equals sign, and blanks inside quotes are kept. An
    // unquoted value runs on over blanks until the next option name or the end: "label=Life Time"
    // gives "Life Time", but "label=Radius min=0.0000001" stops at "Radius" because an equals sign
    // follows "min". An empty quoted value still makes an option.
    const DefineCase cases[] = {
        {" GLOBAL contained=true fontsize=1   fontresizable=false ",
         true,
         {"GLOBAL"},
         {{"contained", "true"}, {"fontsize", "1"}, {"fontresizable", "false"}}},
        {"'File' size='140 648' position='0 0' valueswidth=80 iconifiable=false color='255 165 0' alpha=255 "
         "refresh=0.0167 movable=false resizable=false",
         true,
         {"File"},
         {{"size", "140 648"},
          {"position", "0 0"},
          {"valueswidth", "80"},
          {"iconifiable", "false"},
          {"color", "255 165 0"},
          {"alpha", "255"},
          {"refresh", "0.0167"},
          {"movable", "false"},
          {"resizable", "false"}}},
        {" ObjectInformation size='220  663'  color='49 79 79' alpha=255 position= '804  105' iconifiable=false "
         "movable=false   resizable=false",
         true,
         {"ObjectInformation"},
         {{"size", "220  663"},
          {"color", "49 79 79"},
          {"alpha", "255"},
          {"position", "804  105"},
          {"iconifiable", "false"},
          {"movable", "false"},
          {"resizable", "false"}}},
        {"File/'Initial Rot ' group='Skybox #2' ", true, {"File", "Initial Rot "}, {{"group", "Skybox #2"}}},
        {" ObjectInformation/Plane visible=false", true, {"ObjectInformation", "Plane"}, {{"visible", "false"}}},
        {"ObjectInformation/'Scale Rate' group='Scale Component' ",
         true,
         {"ObjectInformation", "Scale Rate"},
         {{"group", "Scale Component"}}},
        {" 'ObjectInformation' color='255 165 0'", true, {"ObjectInformation"}, {{"color", "255 165 0"}}},
        {"precision=2 min=.5 max =180", false, {}, {{"precision", "2"}, {"min", ".5"}, {"max", "180"}}},
        {"label='Radius' group='Wandering' step=0.1f",
         false,
         {},
         {{"label", "Radius"}, {"group", "Wandering"}, {"step", "0.1f"}}},
        {"group='Life Time Component'  label=Life Time",
         false,
         {},
         {{"group", "Life Time Component"}, {"label", "Life Time"}}},
        {"label=Radius min=0.0000001  group='Spline Setting'",
         false,
         {},
         {{"label", "Radius"}, {"min", "0.0000001"}, {"group", "Spline Setting"}}},
        {"label='Current Time' step=0.016 keyIncr=. keyDecr=,",
         false,
         {},
         {{"label", "Current Time"}, {"step", "0.016"}, {"keyIncr", "."}, {"keyDecr", ","}}},
        {"label='Cinematic Mode' keyIncr=;", false, {}, {{"label", "Cinematic Mode"}, {"keyIncr", ";"}}},
        {"group='' ", false, {}, {{"group", ""}}},
        {"group='Physics Component' true='True' false='False'",
         false,
         {},
         {{"group", "Physics Component"}, {"true", "True"}, {"false", "False"}}},
        {"key=CTRL+d group=Prefab", false, {}, {{"key", "CTRL+d"}, {"group", "Prefab"}}},
        {" keyIncr='TAB'", false, {}, {{"keyIncr", "TAB"}}},
        {"group='Level Setting' coloralpha=true", false, {}, {{"group", "Level Setting"}, {"coloralpha", "true"}}},
        {"", false, {}, {}},
    };
    for (const DefineCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        Define define;
        std::string error;
        EXPECT_TRUE(plat::bars::ParseDefine(c.text, c.withTarget, define, error)) << error;
        EXPECT_EQ(c.target, define.target);
        EXPECT_EQ(c.options, Pairs(define));
    }
}

TEST(BarDefineTest, MalformedStringsKeepWhatCameBeforeTheFault)
{
    struct Bad
    {
        const char* text;
        bool withTarget;
        // Number of complete options before the fault; the test checks the count, not their
        // contents.
        size_t optionsKept;
    };
    // In "step=0.1 'min'" the step is kept and the name without a value fails, so one option
    // remains. A bare "min=" fails, although group='' is accepted. With a target expected, an
    // option in its place fails, and so does a path that ends in a slash.
    const Bad cases[] = {
        {"label='Open", false, 0},       {"step=0.1 'min'", false, 1}, {"min=", false, 0},
        {"group='A' =5", false, 1},      {"size='1 2'", true, 0},      {"", true, 0},
        {"Bar/ visible=false", true, 0},
    };
    for (const Bad& c : cases)
    {
        SCOPED_TRACE(c.text);
        Define define;
        std::string error;
        EXPECT_FALSE(plat::bars::ParseDefine(c.text, c.withTarget, define, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(c.optionsKept, define.options.size());
    }
}

TEST(BarDefineTest, NumbersAsDefinesWriteThem)
{
    // One trailing f is accepted, as in a C++ float literal.
    const std::pair<const char*, double> good[] = {
        {"5", 5.0}, {"-359", -359.0}, {".5", 0.5}, {"0.1f", 0.1}, {"1e-7", 1e-7}, {"0.0000001", 1e-7}, {"180", 180.0},
    };
    for (const auto& c : good)
    {
        SCOPED_TRACE(c.first);
        double value = 0.0;
        ASSERT_TRUE(plat::bars::ParseNumber(c.first, value));
        // Tolerates only a few units in the last place of a double, so "0.1f" must be read as the
        // double 0.1; a float widened to double would fail.
        EXPECT_DOUBLE_EQ(c.second, value);
    }
    // The whole text must be a number: "1.5x" is refused, not read as 1.5.
    for (const char* bad : {"", "abc", "1.5x", "0.1ff", "- 1"})
    {
        SCOPED_TRACE(bad);
        double value = 0.0;
        EXPECT_FALSE(plat::bars::ParseNumber(bad, value));
    }
}

TEST(BarDefineTest, ShortcutsNameAKeyAndItsExactModifiers)
{
    struct ShortcutCase
    {
        const char* text;
        int key;
        int modifiers;
    };
    // A lower-case letter gives the capital's key code without a modifier, while a lone capital
    // adds SHIFT. Modifier names match in either case. Function keys count up from 112, so F5 is
    // 111 + 5 = 116 and F12 is 123. In "CTRL++" the last plus is the key itself, and it brings
    // SHIFT with it.
    const ShortcutCase cases[] = {
        {"y", 'Y', plat::TW_MOD_NONE},
        {"g", 'G', plat::TW_MOD_NONE},
        {"A", 'A', plat::TW_MOD_SHIFT},
        {"CTRL+x", 'X', plat::TW_MOD_CTRL},
        {"CTRL+d", 'D', plat::TW_MOD_CTRL},
        {"ctrl+s", 'S', plat::TW_MOD_CTRL},
        {"ALT+SHIFT+F5", 116, plat::TW_MOD_ALT | plat::TW_MOD_SHIFT},
        {"TAB", 9, plat::TW_MOD_NONE},
        {"F12", 123, plat::TW_MOD_NONE},
        {";", 186, plat::TW_MOD_NONE},
        {".", 190, plat::TW_MOD_NONE},
        {",", 188, plat::TW_MOD_NONE},
        {"2", '2', plat::TW_MOD_NONE},
        {"CTRL++", 187, plat::TW_MOD_CTRL | plat::TW_MOD_SHIFT},
    };
    for (const ShortcutCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        plat::bars::Shortcut shortcut;
        ASSERT_TRUE(plat::bars::ParseShortcut(c.text, shortcut));
        EXPECT_EQ(c.key, shortcut.key);
        EXPECT_EQ(c.modifiers, shortcut.modifiers);
    }
    // "CTRL+" has a modifier but no key, and F0 and F99 lie outside the function keys.
    for (const char* bad : {"", "CTRL+", "META+x", "F0", "F99", "banana"})
    {
        SCOPED_TRACE(bad);
        plat::bars::Shortcut shortcut;
        EXPECT_FALSE(plat::bars::ParseShortcut(bad, shortcut));
    }
}
