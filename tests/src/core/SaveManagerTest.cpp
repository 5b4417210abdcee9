/*
 * Drives the settings store through whole runs: Load reads "Save.xml" from the profile's folder
 * into a map of names and texts, GetValue and SetValue work on that map, and Save writes it back.
 * GetValue also stores the default of a name it does not find, which is how a first run comes to
 * write a full file. Other tests cover a file that cannot be parsed, read, moved or replaced, a
 * write from a second thread, and the level that the continue button starts. A new run is
 * simulated by a new object on the same file.
 */
#include "core/SaveManager.h"

#include "core/Logger.h"
#include "core/PathManager.h"
#include "nox/Config.h"
#include "support/TestSupport.h"

#include "platform/Files.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstddef>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
class SaveManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { test::Caught().Clear(); }
    void TearDown() override
    {
        // Tests that call Instance() leave a singleton behind, and its settings must not carry
        // over into the next test.
        if (nox::SaveManager::Exists())
            nox::SaveManager::DeleteInstance();
        nox::NOXDeleteSingletons();
    }

    static std::string SaveFolder() { return test::ScratchFolder() + "/My Documents/Orlith/GlimmerWake/"; }
    static std::string SaveFile() { return SaveFolder() + "Save.xml"; }

    static void WriteSaveFile(const std::string& text)
    {
        // Parents come before children, and a folder that exists already has to count as success,
        // because some tests call this helper several times on the same path. A failed ASSERT
        // leaves only this helper, not the test that called it.
        ASSERT_TRUE(plat::CreateFolder(test::ScratchFolder() + "/My Documents/"));
        ASSERT_TRUE(plat::CreateFolder(test::ScratchFolder() + "/My Documents/Orlith/"));
        ASSERT_TRUE(plat::CreateFolder(SaveFolder()));
        ASSERT_TRUE(plat::WriteFileAtomic(SaveFile(), text));
    }

    // Reads every setting the program reads, with its default, as the game does at start-up.
    static void ReadEverySetting(nox::SaveManager& saves)
    {
        // The type of the default picks the overload, so 1920 is read as an int, 0.14f as a float
        // and true as a bool. Each name that is not stored yet is added with its default, which
        // makes 15 entries on an empty map.
        saves.GetValue("Width", 1920);
        saves.GetValue("Height", 1080);
        saves.GetValue("FullScreen", true);
        saves.GetValue("Sensitivity", 0.14f);
        saves.GetValue("PostProcessing", true);
        saves.GetValue("Particles", true);
        saves.GetValue("MaxLights", 5);
        saves.GetValue("AOActive", 1);
        saves.GetValue("AOSamples", 3);
        saves.GetValue("AOSamples2", 2);
        saves.GetValue("AOStrength", 0.33f);
        saves.GetValue("AOSampleDistance", 8.0f);
        saves.GetValue("AOScale", 20.0f);
        saves.GetValue("Mute", false);
        saves.GetValue("Volume", 1.0f);
    }

    // A start that finds a "Save.xml" it cannot read: it goes on with the defaults, says
    // where the unreadable one was kept, and writes the defaults at its end.
    static void StartOnTheDefaults(const std::string& keptAs)
    {
        nox::SaveManager saves;
        saves.Load();
        // Nothing of the unreadable file may be used, not even elements that stood before the
        // fault.
        EXPECT_TRUE(saves.mSettings.empty());
        EXPECT_EQ(keptAs, saves.GetKeptUnreadableCopy());
        ReadEverySetting(saves);
        // Called for its side effect: it adds an empty "LastCompletedLevel", the sixteenth element
        // of kDefaultsFile. Without it the file written by Save would lack that line.
        saves.GetContinueLevel();
        saves.Save();
    }

    // Written with the XML library's default printing, which puts an empty line between
    // two top-level elements.
    const std::string kDefaultsFile = "<AOActive>1</AOActive>\n\n"
                                      "<AOSampleDistance>8</AOSampleDistance>\n\n"
                                      "<AOSamples>3</AOSamples>\n\n"
                                      "<AOSamples2>2</AOSamples2>\n\n"
                                      "<AOScale>20</AOScale>\n\n"
                                      "<AOStrength>0.33</AOStrength>\n\n"
                                      "<FullScreen>1</FullScreen>\n\n"
                                      "<Height>1080</Height>\n\n"
                                      "<LastCompletedLevel></LastCompletedLevel>\n\n"
                                      "<MaxLights>5</MaxLights>\n\n"
                                      "<Mute>0</Mute>\n\n"
                                      "<Particles>1</Particles>\n\n"
                                      "<PostProcessing>1</PostProcessing>\n\n"
                                      "<Sensitivity>0.14</Sensitivity>\n\n"
                                      "<Volume>1</Volume>\n\n"
                                      "<Width>1920</Width>\n";
};

// Level files are looked up relative to the working folder; each test process gets its
// own, so the fixtures never land in the source tree.
void WriteLevel(const std::string& name, const std::string& text)
{
    // The path is relative, so the tests change to the scratch folder before they call this
    // helper.
    ASSERT_TRUE(plat::CreateFolder("assets"));
    ASSERT_TRUE(plat::CreateFolder("assets/levels"));
    ASSERT_TRUE(plat::WriteFileAtomic("assets/levels/" + name, text));
}

std::string LevelWithGoals(const std::string& goals)
{
    // The crate is a decoy: it has a goal component but is not of type "LevelGoal.xml". A search
    // that went by the component alone would find "wrong.xml" in a level without real goals.
    return "<Level><Dependencies/><Init><Objects>"
           "<Object Type=\"Crate.xml\"><Component Type=\"GAME_CT_LEVELGOAL\"><TargetLevel>wrong.xml</TargetLevel>"
           "</Component></Object>" +
           goals + "</Objects></Init></Level>";
}

std::string Goal(const std::string& target)
{
    // The graphics component stands before the goal component, so a search that looked only at an
    // object's first component would miss the target.
    return "<Object Type=\"LevelGoal.xml\"><Name>Goal</Name><Component Type=\"NOX_CT_GRAPHICS\"/>"
           "<Component Type=\"GAME_CT_LEVELGOAL\"><TargetLevel>" +
           target + "</TargetLevel></Component></Object>";
}
} // namespace

TEST_F(SaveManagerTest, FirstRunWritesEveryDefaultInNameOrder)
{
    nox::SaveManager* saves = nox::SaveManager::Instance();
    saves->Load();
    EXPECT_EQ(SaveFolder(), saves->GetSaveFolder());
    EXPECT_EQ(SaveFile(), saves->GetFilePath());
    // Load alone makes no file; the first Save does.
    EXPECT_FALSE(plat::FileExists(SaveFile()));

    ReadEverySetting(*saves);
    EXPECT_EQ("", saves->GetContinueLevel());
    saves->Save();

    // The order is by character code, not by dictionary: "AOSampleDistance" comes before
    // "AOSamples" because a capital D sorts before a small s. The whole text is compared, so a new
    // setting or a changed default must be entered in kDefaultsFile as well.
    EXPECT_EQ(kDefaultsFile, test::ReadText(SaveFile()));
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

TEST_F(SaveManagerTest, SavedValuesComeBackInTheNextRun)
{
    {
        nox::SaveManager saves;
        saves.Load();
        saves.SetValue("Sensitivity", 0.2f);
        saves.SetValue("FullScreen", false);
        saves.SetValue("Width", 1280u);
        // The ampersand and the angle brackets have to be escaped on writing and restored on
        // reading, or the file would not parse or would give back another name.
        saves.SetValue("LastCompletedLevel", std::string("Level 1 & <2>.xml"));
        saves.Save();
    }
    nox::SaveManager saves;
    saves.Load();
    EXPECT_EQ(0.2f, saves.GetValue("Sensitivity", 0.14f));
    EXPECT_FALSE(saves.GetValue("FullScreen", true));
    EXPECT_EQ(1280, saves.GetValue("Width", 1920));
    // The store holds text only, so one entry can be read as a signed or as an unsigned number.
    EXPECT_EQ(1280u, saves.GetValue("Width", 1920u));
    EXPECT_EQ("Level 1 & <2>.xml", saves.mSettings["LastCompletedLevel"]);
    // Only the four values set above are there: reading a name that is stored adds nothing.
    EXPECT_EQ(4u, saves.mSettings.size());
}

TEST_F(SaveManagerTest, NumbersAreWrittenInTheStreamsDefaultForm)
{
    nox::SaveManager saves;
    // The default form keeps six significant digits, so a value can lose precision when stored:
    // 0.333333333 becomes "0.333333", and 1234567 becomes "1.23457e+06". Whole floats are written
    // without a decimal point.
    const struct
    {
        float value;
        const char* text;
    } cases[] = {{0.14f, "0.14"}, {1.0f, "1"},
                 {20.0f, "20"},   {0.333333333f, "0.333333"},
                 {-2.5f, "-2.5"}, {1234567.0f, "1.23457e+06"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        saves.SetValue("Value", c.value);
        EXPECT_EQ(c.text, saves.mSettings["Value"]);
    }
    saves.SetValue("Flag", true);
    EXPECT_EQ("1", saves.mSettings["Flag"]);
    saves.SetValue("Count", 4294967295u);
    // This is the largest 32-bit unsigned value; going through a signed int would write "-1".
    EXPECT_EQ("4294967295", saves.mSettings["Count"]);
}

TEST_F(SaveManagerTest, StoredTextIsParsedAsTheRequestedType)
{
    // A number is read from the front of the text: leading spaces are skipped and what follows the
    // number is ignored, so "1280abc" gives 1280 and "0.25volts" gives 0.25.
    WriteSaveFile("<Width>1280abc</Width>\n"
                  "<Height>  768</Height>\n"
                  "<Sensitivity>0.5</Sensitivity>\n"
                  "<Mute>1</Mute>\n"
                  "<FullScreen>0</FullScreen>\n"
                  "<Volume>0.25volts</Volume>\n");
    nox::SaveManager saves;
    saves.Load();
    EXPECT_EQ(1280, saves.GetValue("Width", 1920));
    EXPECT_EQ(768, saves.GetValue("Height", 1080));
    EXPECT_EQ(0.5f, saves.GetValue("Sensitivity", 0.14f));
    EXPECT_TRUE(saves.GetValue("Mute", false));
    EXPECT_FALSE(saves.GetValue("FullScreen", true));
    EXPECT_EQ(0.25f, saves.GetValue("Volume", 1.0f));
    // Reading never rewrites what was stored.
    EXPECT_EQ("1280abc", saves.mSettings["Width"]);
}

TEST_F(SaveManagerTest, UnparseableTextGivesTheDefaultAndStaysStored)
{
    // Each text fails for its own reason: no digits, nothing at all, a value too large for the
    // type, a minus sign on an unsigned number, or a flag that is neither 0 nor 1. "-1" matters
    // most, since a plain conversion to unsigned would wrap it to 4294967295 instead of refusing
    // it.
    const struct
    {
        const char* name;
        const char* text;
    } stored[] = {{"IntLetters", "abc"}, {"IntEmpty", ""},         {"IntHuge", "99999999999"}, {"UintMinus", "-1"},
                  {"UintLetters", "x1"}, {"FloatLetters", "fast"}, {"FloatHuge", "1e999"},     {"BoolWord", "true"},
                  {"BoolTwo", "2"},      {"BoolLetter", " x"}};
    std::string file;
    for (const auto& s : stored)
        file += std::string("<") + s.name + ">" + s.text + "</" + s.name + ">\n";
    WriteSaveFile(file);

    nox::SaveManager saves;
    saves.Load();
    EXPECT_EQ(7, saves.GetValue("IntLetters", 7));
    EXPECT_EQ(7, saves.GetValue("IntEmpty", 7));
    EXPECT_EQ(7, saves.GetValue("IntHuge", 7));
    EXPECT_EQ(640u, saves.GetValue("UintMinus", 640u));
    EXPECT_EQ(640u, saves.GetValue("UintLetters", 640u));
    EXPECT_EQ(0.5f, saves.GetValue("FloatLetters", 0.5f));
    EXPECT_EQ(0.5f, saves.GetValue("FloatHuge", 0.5f));
    EXPECT_TRUE(saves.GetValue("BoolWord", true));
    // Asked again with the opposite default, the same text gives the opposite answer, so the
    // result comes from the default and not from the word "true".
    EXPECT_FALSE(saves.GetValue("BoolWord", false));
    EXPECT_TRUE(saves.GetValue("BoolTwo", true));
    EXPECT_FALSE(saves.GetValue("BoolLetter", false));
    for (const auto& s : stored)
    {
        SCOPED_TRACE(s.name);
        // Falling back to the default does not replace the player's text, so a later Save would
        // write it as it was.
        EXPECT_EQ(s.text, saves.mSettings[s.name]);
    }
}

TEST_F(SaveManagerTest, EveryTopLevelElementCountsByNameAndText)
{
    // "Mute" takes its own text, 1, and neither the attribute nor the child's 0. "Volume" appears
    // twice and the later 0.75 wins. An element without text is stored as an empty string.
    WriteSaveFile("<Mute a=\"1\">1<Child>0</Child></Mute>\n"
                  "<Volume>0.5</Volume>\n"
                  "<!-- a comment -->\n"
                  "<Volume>0.75</Volume>\n"
                  "<Nothing/>\n");
    nox::SaveManager saves;
    saves.Load();
    EXPECT_TRUE(saves.GetValue("Mute", false));
    EXPECT_EQ(0.75f, saves.GetValue("Volume", 1.0f));
    EXPECT_EQ("", saves.mSettings["Nothing"]);
    // The three are Mute, Volume and Nothing; the comment and the nested Child add no entry.
    EXPECT_EQ(3u, saves.mSettings.size());
}

TEST_F(SaveManagerTest, BrokenOrEmptyFileGivesDefaultsAndIsReplacedOnSave)
{
    // The first text has a complete Width before the cut, which shows that a file is taken whole
    // or not at all. An empty file counts as broken too.
    const char* files[] = {"<Width>1280</Width>\n<Height>720", "", "not xml at all <<<", "\x01\x02\xff"};
    for (const char* contents : files)
    {
        SCOPED_TRACE(contents);
        WriteSaveFile(contents);
        nox::SaveManager saves;
        saves.Load();
        EXPECT_TRUE(saves.mSettings.empty());
        ReadEverySetting(saves);
        // 1280 stood in the first of the broken files; the default shows that it was not picked
        // up.
        EXPECT_EQ(1920, saves.GetValue("Width", 1920));
        saves.GetContinueLevel();
        saves.Save();
        EXPECT_EQ(kDefaultsFile, test::ReadText(SaveFile()));
    }
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

// A file the game cannot read holds the player's progress and settings all the same: it is
// kept beside the new one, byte for byte, under a name that says what it is, and a kept
// copy is never overwritten by a later one.
TEST_F(SaveManagerTest, AnUnreadableFileIsKeptBesideTheOneTheGameWrites)
{
    // The binary texts are built with an explicit length because they contain zero bytes, and a
    // string made from the bare literal would end at the first of them. Each case has a second,
    // different text, so that the next start needs a copy of its own.
    const struct
    {
        const char* name;
        std::string first;
        std::string second;
    } cases[] = {
        {"one bad closing tag",
         "<LastCompletedLevel>level2.xml</LastCompletedLevel><Volume>0.5</Volum><Width>800</Width>",
         "<Sensitivity>0.1</Sensitivit>"},
        {"cut short", "<FullScreen>0</FullScreen>\n<LastCompletedLevel>level3.x", "<Width>1280</Width>\n<Hei"},
        {"empty", "", "   \n"},
        {"binary garbage", std::string("\x89PNG\r\n\x1a\n\0\0\xff\xfe<", 13), std::string("\0\x01\x02", 3)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Copies are numbered by what is already in the folder, so each case needs an empty one to
        // begin at 1.
        std::filesystem::remove_all(SaveFolder());
        WriteSaveFile(c.first);
        const std::string firstCopy = SaveFile() + ".unreadable-1";
        const std::string secondCopy = SaveFile() + ".unreadable-2";
        StartOnTheDefaults(firstCopy);
        EXPECT_EQ(kDefaultsFile, test::ReadText(SaveFile()));
        EXPECT_EQ(c.first, test::ReadText(firstCopy));
        EXPECT_NE(std::string::npos, test::LogFile().find("SaveManager::Load | Kept the unreadable file as " + firstCopy + "\n"));

        // The next start finds another unreadable file: both copies stay.
        ASSERT_TRUE(plat::WriteFileAtomic(SaveFile(), c.second));
        {
            // A fresh object stands for the next start; it must number its copy 2, because 1 is
            // taken by a file with other contents.
            nox::SaveManager saves;
            saves.Load();
            EXPECT_EQ(secondCopy, saves.GetKeptUnreadableCopy());
            ReadEverySetting(saves);
            saves.Save();
        }
        EXPECT_EQ(c.first, test::ReadText(firstCopy));
        EXPECT_EQ(c.second, test::ReadText(secondCopy));
        // The full listing also shows that no temporary file is left behind.
        EXPECT_EQ(std::vector<std::string>({"Save.xml", "Save.xml.unreadable-1", "Save.xml.unreadable-2"}),
                  plat::ListFolder(SaveFolder(), "*"));
    }
}

// Something named "Save.xml" that the game may not read at all (a file left by another
// user, a folder) may hold a player's progress all the same: it is never taken for a file
// not made yet. The log says what stands in the way, and it is moved aside whole under the
// first free "Save.xml.unreadable-N" before the game writes its own file. Under root the
// modes bind through test::FileModesBind, which sets aside the rights that pass them.
TEST_F(SaveManagerTest, AFileTheGameMayNotReadIsMovedAsideWhole)
{
    namespace fs = std::filesystem;
    const std::string progress = "<FullScreen>0</FullScreen>\n"
                                 "<LastCompletedLevel>level2.xml</LastCompletedLevel>\n"
                                 "<Sensitivity>0.3</Sensitivity>\n";
    // Each row makes something at the path of "Save.xml" that cannot be read as a file, and names
    // the reason expected in the log. The link's target is relative, so it resolves in the link's
    // own folder and leads back to the link.
    const struct
    {
        const char* name;
        void (*make)(const std::string& path, const std::string& progress);
        const char* reason;
    } cases[] = {
        {"no permission to read it",
         [](const std::string& path, const std::string& text) {
             ASSERT_TRUE(plat::WriteFileAtomic(path, text));
             fs::permissions(path, fs::perms::none);
         },
         "Permission denied"},
        {"a folder",
         [](const std::string& path, const std::string& text) {
             ASSERT_TRUE(plat::CreateFolder(path));
             ASSERT_TRUE(plat::WriteFileAtomic(path + "/inside.xml", text));
         },
         "it is a folder"},
        {"a link that leads to itself",
         [](const std::string& path, const std::string&) { fs::create_symlink("Save.xml", path); },
         "Too many levels of symbolic links"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(SaveFolder());
        // A copy kept by an earlier start has the first name already.
        WriteSaveFile("<Width>800</Widt>");
        // Moving the broken file away frees the name "Save.xml" for what the case makes next and
        // uses up number 1, so the next free name ends in 2.
        ASSERT_TRUE(plat::MoveWithoutReplacing(SaveFile(), SaveFile() + ".unreadable-1") == plat::MoveStatus::Ok);
        c.make(SaveFile(), progress);
        const std::string aside = SaveFile() + ".unreadable-2";
        {
            // Held only for this block, so that the file modes bind while the store runs but not
            // while the test inspects the results afterwards.
            const test::FileModesBind modes;
            std::string contents;
            // Makes sure that the file really cannot be read here; if it could, the rest of the
            // case would prove nothing.
            ASSERT_NE(plat::ReadStatus::Ok, plat::ReadFileBounded(SaveFile(), contents, 1 << 20));
            StartOnTheDefaults(aside);
        }
        const std::string log = test::LogFile();
        EXPECT_NE(std::string::npos, log.find("SaveManager::Load | " + SaveFile() + " cannot be read (" + c.reason +
                                              "), using defaults\n"));
        EXPECT_NE(std::string::npos, log.find("SaveManager::Load | Moved the unreadable file aside as " + aside + "\n"));
        // This line would mean that the unreadable thing had been mistaken for a first run.
        EXPECT_EQ(std::string::npos, log.find("SaveManager::Load | No " + SaveFile() + " yet"));
        EXPECT_EQ(kDefaultsFile, test::ReadText(SaveFile()));
        EXPECT_EQ("<Width>800</Widt>", test::ReadText(SaveFile() + ".unreadable-1"));
        EXPECT_EQ(std::vector<std::string>({"Save.xml", "Save.xml.unreadable-1", "Save.xml.unreadable-2"}),
                  plat::ListFolder(SaveFolder(), "*"));
        // The link has to be tested for first, because is_directory and status follow links: once
        // moved, this one leads to the new "Save.xml", and the checks below would look at that
        // file instead.
        if (fs::is_symlink(aside))
            EXPECT_EQ("Save.xml", fs::read_symlink(aside).string());
        else if (fs::is_directory(aside))
            EXPECT_EQ(progress, test::ReadText(aside + "/inside.xml"));
        else
        {
            // The move keeps the mode as it was, with no rights at all, so the test must grant
            // reading before it can compare the contents.
            EXPECT_EQ(fs::perms::none, fs::status(aside).permissions() & fs::perms::all);
            fs::permissions(aside, fs::perms::owner_read);
            EXPECT_EQ(progress, test::ReadText(aside));
        }
        // Recorded error boxes are dropped so that they do not build up from case to case.
        test::Caught().Clear();
    }
}

// Where the folder allows no move, the file the game may not read stays where it is, and
// the game never writes over it.
TEST_F(SaveManagerTest, AFileTheGameMayNotReadNorMoveIsNeverWrittenOver)
{
    namespace fs = std::filesystem;
    const std::string progress = "<LastCompletedLevel>level2.xml</LastCompletedLevel>\n";
    WriteSaveFile(progress);
    fs::permissions(SaveFile(), fs::perms::none);
    // Renaming an entry needs write permission on its folder. Without it, Load can neither move
    // the file aside nor put anything next to it.
    fs::permissions(SaveFolder(), fs::perms::owner_read | fs::perms::owner_exec);
    {
        const test::FileModesBind modes;
        nox::SaveManager saves;
        saves.Load();
        // An empty name tells the caller that no copy was kept.
        EXPECT_EQ("", saves.GetKeptUnreadableCopy());
        ReadEverySetting(saves);
        // Gives Save something new to write, so that an unchanged file afterwards means the write
        // was refused and not that there was nothing to do.
        saves.SetValue("LastCompletedLevel", std::string("level1.xml"));
        saves.Save();
    }
    // The rights are given back before the checks, which have to read the file, and so that the
    // folder can be changed again later.
    fs::permissions(SaveFolder(), fs::perms::owner_all);
    fs::permissions(SaveFile(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(progress, test::ReadText(SaveFile()));
    EXPECT_EQ(std::vector<std::string>({"Save.xml"}), plat::ListFolder(SaveFolder(), "*"));
    const std::string log = test::LogFile();
    EXPECT_NE(std::string::npos,
              log.find("SaveManager::Load | " + SaveFile() + " cannot be read (Permission denied), using defaults\n"));
    EXPECT_NE(std::string::npos, log.find("SaveManager::Load | Could not move " + SaveFile() +
                                          " aside (Permission denied); it will not be overwritten\n"));
    // The refusal comes from what Load found earlier: Save gives up because the old contents exist
    // nowhere else.
    EXPECT_NE(std::string::npos, log.find("SaveManager::Save | " + SaveFile() + " could not be read and no copy of it "
                                          "could be kept; settings not written\n"));
    // The refusal goes to the log alone and raises no error box.
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

TEST_F(SaveManagerTest, AnUnreadableFileSeenByTwoStartsIsKeptOnce)
{
    WriteSaveFile("<Width>800</Widt>");
    for (int start = 0; start < 2; ++start)
    {
        // The first start ends before it saves (a kill, a power cut).
        nox::SaveManager saves;
        saves.Load();
        // Both starts report the same copy. The second finds that number 1 already holds the same
        // bytes and uses it instead of making number 2; otherwise each start cut short would add
        // another file.
        EXPECT_EQ(SaveFile() + ".unreadable-1", saves.GetKeptUnreadableCopy());
    }
    EXPECT_EQ(std::vector<std::string>({"Save.xml", "Save.xml.unreadable-1"}), plat::ListFolder(SaveFolder(), "*"));
    EXPECT_NE(std::string::npos,
              test::LogFile().find("SaveManager::Load | The unreadable file is kept already as " + SaveFile() +
                                   ".unreadable-1\n"));
}

TEST_F(SaveManagerTest, AReadableFileKeepsNoCopy)
{
    WriteSaveFile("<Width>800</Width>");
    nox::SaveManager saves;
    saves.Load();
    // The name stays empty when the file could be parsed, even though this object did load one.
    EXPECT_EQ("", saves.GetKeptUnreadableCopy());
    saves.Save();
    EXPECT_EQ(std::vector<std::string>({"Save.xml"}), plat::ListFolder(SaveFolder(), "*"));
}

// A file of countless settings the game does not know (a tool's, a hand's) keeps every one
// the game reads and a bounded number of the others; the rest are dropped with a line.
TEST_F(SaveManagerTest, UnknownSettingsAreKeptUpToABound)
{
    const std::size_t extra = 40;
    std::string file;
    // Writes 40 more unknown names than the store keeps, numbered in file order so that the checks
    // can tell the last one kept from the first one dropped.
    for (std::size_t i = 0; i < nox::SaveManager::kMaxUnknownSettings + extra; ++i)
        file += "<Unknown" + std::to_string(i) + ">" + std::to_string(i) + "</Unknown" + std::to_string(i) + ">\n";
    // Known ones after the bound is reached, and a repeat of a kept unknown one.
    file += "<Width>800</Width>\n<LastCompletedLevel>level2.xml</LastCompletedLevel>\n<Unknown3>again</Unknown3>\n";
    WriteSaveFile(file);

    nox::SaveManager saves;
    saves.Load();
    // The two above the bound are Width and LastCompletedLevel. Known names do not count towards
    // the bound, and the repeated "Unknown3" replaces its value without taking another place.
    EXPECT_EQ(nox::SaveManager::kMaxUnknownSettings + 2, saves.mSettings.size());
    EXPECT_EQ(800, saves.GetValue("Width", 1024));
    EXPECT_EQ("level2.xml", saves.mSettings["LastCompletedLevel"]);
    EXPECT_EQ("again", saves.mSettings["Unknown3"]);
    // The first ones in the file are kept: counting from 0, the last kept has the index of the
    // bound minus 1, and the one at the bound itself is gone.
    EXPECT_EQ(1u, saves.mSettings.count("Unknown" + std::to_string(nox::SaveManager::kMaxUnknownSettings - 1)));
    EXPECT_EQ(0u, saves.mSettings.count("Unknown" + std::to_string(nox::SaveManager::kMaxUnknownSettings)));
    // Exactly the 40 extra names are counted as dropped; the repeat of a kept name is not among
    // them.
    EXPECT_NE(std::string::npos, test::LogFile().find("SaveManager::ParseSaveData | Dropped " + std::to_string(extra) +
                                                      " settings the game does not know, beyond the " +
                                                      std::to_string(nox::SaveManager::kMaxUnknownSettings) +
                                                      " it keeps\n"));
    saves.Save();
    // A dropped setting is lost for good once the file is saved. The closing bracket in the search
    // text stops it from matching a longer number that begins with the same digits.
    EXPECT_EQ(0u, test::Count(test::ReadText(SaveFile()), "<Unknown" + std::to_string(nox::SaveManager::kMaxUnknownSettings) + ">"));
}

// A number setting whose text gives no finite number is replaced by what the game uses,
// and the log says so.
TEST_F(SaveManagerTest, ANumberSettingThatIsNoNumberIsLogged)
{
    // "1e308" is a valid double but too large for a float, so it counts as no number. An empty
    // text is not reported, and "0.25x" passes because a number is read from its front.
    const struct
    {
        const char* text;
        bool logged;
    } cases[] = {{"nan", true},   {"NaN", true}, {"1e308", true}, {"inf", true},   {"-inf", true},
                 {"+inf", true},  {"fast", true}, {"", false},     {"0.5", false}, {"0.25x", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        nox::SaveManager saves;
        saves.mSettings["Volume"] = c.text;
        const std::string line = std::string("SoundManager::SoundManager | Setting Volume \"") + c.text +
                                 "\" is not a number; using 1\n";
        // The log is shared by all the cases, so the test compares the count before and after the
        // call instead of expecting a fixed total.
        const size_t before = test::Count(test::LogFile(), line);
        EXPECT_EQ(!c.logged, saves.CheckNumberSetting("SoundManager::SoundManager", "Volume", 1.0f));
        EXPECT_EQ(before + (c.logged ? 1 : 0), test::Count(test::LogFile(), line));
    }
    nox::SaveManager saves;
    // A setting that is not stored at all passes the check as well.
    EXPECT_TRUE(saves.CheckNumberSetting("Main", "Sensitivity", 0.14f));
}

TEST_F(SaveManagerTest, StartUpRemovesWhatAnInterruptedSaveLeft)
{
    WriteSaveFile("<Width>800</Width>");
    // A kill between writing the temporary file and renaming it leaves a complete file.
    const std::string stale = SaveFile() + ".tmpQ7w2Zk";
    // The leftover is well formed and holds another width, so reading it by mistake would give 640
    // and not the 800 of the real file.
    ASSERT_TRUE(plat::WriteFileAtomic(stale, "<Width>640</Width>"));

    nox::SaveManager& saves = *nox::SaveManager::Instance();
    saves.Load();
    EXPECT_FALSE(plat::FileExists(stale));
    EXPECT_EQ(800, saves.GetValue("Width", 1024));
    EXPECT_NE(std::string::npos,
              test::LogFile().find("SaveManager::Load | Removed Save.xml.tmpQ7w2Zk, left by an interrupted save\n"));
}

TEST_F(SaveManagerTest, ProfileFallsBackToHome)
{
    const std::string home = test::ScratchFolder() + "/home";
    ASSERT_TRUE(plat::CreateFolder(home));
    // HOME is used only when USERPROFILE is missing, so that one has to be taken away first. The
    // last argument of setenv makes it replace a HOME that is already set.
    unsetenv("USERPROFILE");
    setenv("HOME", home.c_str(), 1);

    nox::SaveManager saves;
    saves.Load();
    EXPECT_EQ(home + "/My Documents/Orlith/GlimmerWake/", saves.GetSaveFolder());
    saves.SetValue("Mute", true);
    saves.Save();
    // Only the setting that was set is written, because no other one was read in this run.
    EXPECT_EQ("<Mute>1</Mute>\n", test::ReadText(home + "/My Documents/Orlith/GlimmerWake/Save.xml"));
}

TEST_F(SaveManagerTest, NoProfileAtAllLeavesNoSaveFolder)
{
    unsetenv("USERPROFILE");
    unsetenv("HOME");

    nox::SaveManager saves;
    saves.Load();
    // With neither variable set there is no folder to build on, and both paths stay empty. The
    // settings still work in memory, as the next read shows.
    EXPECT_EQ("", saves.GetSaveFolder());
    EXPECT_EQ("", saves.GetFilePath());
    EXPECT_EQ(5, saves.GetValue("MaxLights", 5));
    // With an empty path, Save must write nothing. A bare "Save.xml" would land in the working
    // folder, which the next check rules out.
    saves.Save();
    EXPECT_FALSE(plat::FileExists("Save.xml"));
    EXPECT_FALSE(plat::FileExists(SaveFile()));
#if NOX_EDITOR
    // One box in all: it comes from the missing profile, and the Save that wrote nothing does not
    // add a second.
    ASSERT_EQ(1u, test::Caught().errorBoxes.size());
    EXPECT_EQ("ERROR: User profile variable not found in environment block\n", test::Caught().errorBoxes[0]);
#endif
}

TEST_F(SaveManagerTest, FailedWriteIsReported)
{
    nox::SaveManager saves;
    // Load has to run before the folder takes the file's place. A Load that found the folder there
    // would move it aside, and the write would then succeed.
    saves.Load();
    // A folder in the file's place: nothing can be renamed over it.
    ASSERT_TRUE(plat::CreateFolder(SaveFile()));
    saves.SetValue("Mute", false);
    saves.Save();
    // The temporary file is removed when it cannot be renamed, so a failed save leaves nothing
    // behind.
    EXPECT_TRUE(plat::ListFolder(SaveFolder(), "*.tmp*").empty());
#if NOX_EDITOR
    ASSERT_EQ(1u, test::Caught().errorBoxes.size());
    // Position 0 means that the message begins with this text; what follows it is left open.
    EXPECT_EQ(0u, test::Caught().errorBoxes[0].find("SaveManager::Save | Failed to write " + SaveFile()));
#endif
}

// The quit watchdog writes from its own thread while the game may still change its settings:
// each file it writes is whole, holding the settings as they stood at one moment.
TEST_F(SaveManagerTest, AWriteFromAnotherThreadWhileTheGameChangesItsSettingsIsWhole)
{
    // A text of `length` times one letter, the letter told by the length: a text read while
    // it is overwritten shows two.
    const auto Uniform = [](size_t length) { return std::string(length, static_cast<char>('a' + length % 26)); };
    nox::SaveManager saves;
    saves.Load();
    // No file is ever empty: an empty document is no XML to the parser.
    saves.SetValue("Mute", false);
    constexpr int kWrites = 40;
    // The counter is also the stop signal: the writer raises it after each write, and the loop on
    // the main thread goes on changing settings until it reaches 40.
    std::atomic<int> writes{0};
    // Only the writer adds to this list, and the main thread reads it after the join, so it needs
    // no lock.
    std::vector<std::string> problems;
    std::thread writer(
        [&]
        {
            for (; writes.load() < kWrites; ++writes)
            {
                std::string problem;
                if (saves.WriteSettings(&problem, std::chrono::milliseconds(5000)) !=
                    nox::SaveManager::WriteStatus::Written)
                    problems.push_back(problem);
                // No other thread writes the file during the loop, so this reads back the text of
                // the write just made.
                const std::string text = test::ReadText(SaveFile());
                tinyxml2::XMLDocument document;
                if (document.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS)
                    problems.push_back("not XML: " + text);
                for (const tinyxml2::XMLElement* e = document.FirstChildElement(); e; e = e->NextSiblingElement())
                {
                    const std::string value = e->GetText() ? e->GetText() : "";
                    // The prefix of seven letters picks the settings filled by Uniform; the others
                    // hold plain numbers. A whole value follows from its length: three characters
                    // must be "ddd". A mix of two letters, or a length that does not fit the
                    // letter, means the text was read while it changed.
                    if (std::string(e->Name()).compare(0, 7, "Setting") == 0 && value != Uniform(value.size()))
                        problems.push_back(std::string("torn: ") + e->Name() + " " + value);
                }
            }
        });
    // Values of every length and new names, until the writer is done: the map's nodes and
    // texts move about under a reader that does not wait for them.
    for (unsigned int i = 0; writes.load() < kWrites; ++i)
    {
        // The name repeats after 300 rounds and the length after 97, so a name gets another length
        // each time round: "Setting0" has 1 character at i = 0 and 10 at i = 300.
        saves.SetValue("Setting" + std::to_string(i % 300), Uniform(i % 97 + 1));
        // Reading takes part in the race too, because GetValue adds the default under a name it
        // has not seen and so changes the map.
        saves.GetValue("Read" + std::to_string(i % 3000), static_cast<int>(i));
    }
    // The join comes before the first look at the list, which the writer may still be filling
    // until then.
    writer.join();
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(nox::SaveManager::WriteStatus::Written, saves.WriteSettings());
    // With the writer gone nothing changes the settings any more, so the file must match the text
    // the store produces now.
    EXPECT_EQ(saves.WriteSaveData(), test::ReadText(SaveFile()));
}

TEST_F(SaveManagerTest, ContinueLevelFollowsTheLastCompletedLevelsGoal)
{
    // Level files are found relative to the working folder, so the lookups below need it to be the
    // one that WriteLevel writes to.
    ASSERT_EQ(0, chdir(test::ScratchFolder().c_str()));
    WriteLevel("level1.xml", LevelWithGoals(Goal("level2.xml")));
    // With two goals in one level the last one counts, so the answer is "level3.xml". That file is
    // written below because the target has to exist.
    WriteLevel("level2.xml", LevelWithGoals(Goal("level9.xml") + Goal("level3.xml")));
    WriteLevel("level3.xml", "<Level/>");
    // No level file named "MenuMain.xml" is written here, so there is nothing to continue with
    // after this level.
    WriteLevel("last.xml", LevelWithGoals(Goal("MenuMain.xml")));
    // A goal object without a goal component names no target.
    WriteLevel("nogoal.xml", "<Level><Init><Objects><Object Type=\"LevelGoal.xml\"/></Objects></Init></Level>");
    // The goal is complete, but its objects are not inside Init, where the search looks.
    WriteLevel("noinit.xml", "<Level><Objects>" + Goal("level2.xml") + "</Objects></Level>");
    WriteLevel("broken.xml", "<Level><Init>");

    const struct
    {
        const char* lastCompleted;
        const char* expected;
    } cases[] = {{"level1.xml", "level2.xml"}, {"level2.xml", "level3.xml"}, {"last.xml", ""},    {"nogoal.xml", ""},
                 {"noinit.xml", ""},           {"broken.xml", ""},           {"missing.xml", ""}, {"", ""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.lastCompleted);
        // A new object for each case, so that an answer cached for one level cannot serve the
        // next.
        nox::SaveManager saves;
        // Set directly in the map without a Load, so the case needs no settings file.
        saves.mSettings["LastCompletedLevel"] = c.lastCompleted;
        EXPECT_EQ(c.expected, saves.GetContinueLevel());
    }
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

TEST_F(SaveManagerTest, ContinueLevelIsFoundAgainAfterAnotherLevelIsCompleted)
{
    ASSERT_EQ(0, chdir(test::ScratchFolder().c_str()));
    WriteLevel("level1.xml", LevelWithGoals(Goal("level2.xml")));
    WriteLevel("level2.xml", LevelWithGoals(Goal("level3.xml")));
    WriteLevel("level3.xml", "<Level/>");

    nox::SaveManager saves;
    EXPECT_EQ("", saves.GetContinueLevel());
    // The call has added the name with an empty value, which is how it comes to appear in a saved
    // file.
    EXPECT_EQ(1u, saves.mSettings.count("LastCompletedLevel"));

    saves.mSettings["LastCompletedLevel"] = "level1.xml";
    EXPECT_EQ("level2.xml", saves.GetContinueLevel());
    // Cached: the file is not read again while the last completed level stays the same.
    WriteLevel("level1.xml", LevelWithGoals(Goal("elsewhere.xml")));
    // The goal on disk now says "elsewhere.xml"; the old answer shows that it came from memory.
    EXPECT_EQ("level2.xml", saves.GetContinueLevel());

    // The cached answer belongs to the name it was found for, so a changed name is enough to make
    // the store read a level again.
    saves.mSettings["LastCompletedLevel"] = "level2.xml";
    EXPECT_EQ("level3.xml", saves.GetContinueLevel());
}

TEST_F(SaveManagerTest, LevelThatDoesNotLoadIsLookedForAgain)
{
    ASSERT_EQ(0, chdir(test::ScratchFolder().c_str()));
    nox::SaveManager saves;
    saves.mSettings["LastCompletedLevel"] = "level1.xml";
    // A failed lookup is not cached. The same object must find the level once its file is there,
    // with the stored name unchanged.
    EXPECT_EQ("", saves.GetContinueLevel());
    WriteLevel("level1.xml", LevelWithGoals(Goal("level2.xml")));
    WriteLevel("level2.xml", "<Level/>");
    EXPECT_EQ("level2.xml", saves.GetContinueLevel());
}

// The settings file is the player's to edit, and the continue button starts what it names:
// only a level of the levels folder, by its plain name, is ever continued with.
TEST_F(SaveManagerTest, ContinueNamesOnlyALevelOfTheLevelsFolder)
{
    ASSERT_EQ(0, chdir(test::ScratchFolder().c_str()));
    // This goal is valid, so the cases that give no target of their own fail because of the stored
    // name and not because of the level.
    WriteLevel("level1.xml", LevelWithGoals(Goal("level2.xml")));
    WriteLevel("level2.xml", "<Level/>");
    // A file beside the levels folder that a path could reach.
    plat::WriteFileAtomic("assets/outside.xml", LevelWithGoals(Goal("level2.xml")));

    // The cases without a target come first, while "level1.xml" still has its valid goal. Some
    // names are close to a real file: "../outside.xml" leads from the levels folder to the file
    // written above, and "level1.xml" with a newline differs from the real name by that one
    // character.
    const struct
    {
        const char* name;
        std::string lastCompleted;
        const char* target; // the goal of "level1.xml" when lastCompleted is that level
    } cases[] = {
        {"parent folders", "../../../../etc/passwd", nullptr},
        {"a level beside the folder", "../outside.xml", nullptr},
        {"an absolute path", "/etc/passwd", nullptr},
        {"a sub-folder", "sub/level1.xml", nullptr},
        {"a backslash path", "..\\outside.xml", nullptr},
        {"dots alone", "..", nullptr},
        {"the folder itself", ".", nullptr},
        {"a control character", std::string("level1.xml\n"), nullptr},
        {"a missing level", "level7.xml", nullptr},
        {"a goal leading out", "level1.xml", "../../secret.xml"},
        {"a goal with a separator", "level1.xml", "sub/level2.xml"},
        {"a goal to a missing level", "level1.xml", "level8.xml"},
        {"a goal with a control character", "level1.xml", "level2.xml\x1b[2J"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.target)
            WriteLevel("level1.xml", LevelWithGoals(Goal(c.target)));
        // The log grows from case to case, so each one checks that exactly one line was added: a
        // refusal is reported, and only once.
        const size_t logged = test::Count(test::LogFile(), "SaveManager::GetContinueLevel | ");
        nox::SaveManager saves;
        saves.mSettings["LastCompletedLevel"] = c.lastCompleted;
        EXPECT_EQ("", saves.GetContinueLevel());
        const std::string log = test::LogFile();
        EXPECT_EQ(logged + 1, test::Count(log, "SaveManager::GetContinueLevel | "));
        // The line shows no control character of the name.
        const std::string line = log.substr(log.rfind("SaveManager::GetContinueLevel | "));
        // The text is cut at the end of its line before the search, so that later log lines do not
        // count. The last case puts an escape character into the goal's name.
        EXPECT_EQ(std::string::npos, line.substr(0, line.find('\n')).find('\x1b'));
    }
    // With the valid goal back, the same lookup succeeds, so the refusals above were due to the
    // names and not to the setup.
    WriteLevel("level1.xml", LevelWithGoals(Goal("level2.xml")));
    nox::SaveManager saves;
    saves.mSettings["LastCompletedLevel"] = "level1.xml";
    EXPECT_EQ("level2.xml", saves.GetContinueLevel());
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}
