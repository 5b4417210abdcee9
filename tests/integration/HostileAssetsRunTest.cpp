// The game program on level0 with one hostile file in place of one of the game's: an image
// whose size wraps 32 bits and one cut short, a font with two pages, a particle system
// and an emitter naming /dev/zero, an emitter asking for a billion particles, a sound past
// the bounds with a descriptor naming a file outside the tree, and a menu naming files
// outside the tree. Each run starts, says what it refused, keeps running, quits within ten
// seconds of SIGTERM and leaves a whole "Save.xml".
//
// The hostile files are the fuzz corpora's. Every run works on a copy of the assets in a
// temporary folder; the committed assets are never touched. Waits are bounded and wake on
// what they wait for.
#include "nox/Config.h"
#include "support/SystemLogLines.h"
#include "support/TestSupport.h"

#include "platform/Files.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "DisplaySupport.h"
#include "GameProcess.h"

namespace
{
namespace fs = std::filesystem;


// One run of the game binary in `folder` (its assets, its profile, its temporary folder).
class GameRun : public test::GameProcess
{
public:
    explicit GameRun(const std::string& folder) : test::GameProcess(folder) { SetWorkingDirectory(folder); }
};

// A copy of the project's assets under `folder`, where the test can replace files.
void CopyAssets(const std::string& folder)
{
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy(test::SourcePath("assets"), folder + "/assets", fs::copy_options::recursive);
}

void Replace(const std::string& folder, const std::string& relative, const std::string& bytes)
{
    const std::string path = folder + "/assets/" + relative;
    ASSERT_TRUE(fs::exists(path)) << relative << " is not one of the game's files";
    ASSERT_TRUE(plat::WriteFileAtomic(path, bytes)) << relative;
}

std::string Hostile(const std::string& target, const std::string& name)
{
    std::string bytes;
    EXPECT_TRUE(plat::ReadFile(test::SourcePath("fuzz/corpus/" + target + "/" + name), bytes)) << name;
    return bytes;
}

std::string Asset(const std::string& relative)
{
    std::string bytes;
    EXPECT_TRUE(plat::ReadFile(test::SourcePath("assets/" + relative), bytes)) << relative;
    return bytes;
}

// The menu a run opens: the in-game menu of the editor-enabled build (level0 is its first
// state), the splash screen of the shipping build.
const char* const kHostileMenu = NOX_EDITOR ? "levels/MenuInGameMain.xml" : "levels/SplashScreen.xml";

// One row: the files put in place of the game's (path in assets, bytes), and a line (part)
// the game logs when it meets them.
struct HostileCase
{
    const char* name;
    std::function<std::vector<std::pair<std::string, std::string>>()> files;
    const char* line;
    // A menu: the editor-enabled build opens it as the in-game menu with Escape; the
    // shipping build starts on it in place of its splash screen.
    bool menu;
};

const HostileCase kCases[] = {
    {"ATextureWhoseSizeWraps32Bits",
     []
     {
         return std::vector<std::pair<std::string, std::string>>{
             {"textures/HexPillars_Color.png", Hostile("ImageFile", "Wraps32Bits65536x16385.png")}};
     },
     "devIL Unable to load image HexPillars_Color.png. Texture is invalid! (65536 x 16385 pixels", false},
    {"ATextureCutShort",
     []
     {
         return std::vector<std::pair<std::string, std::string>>{
             {"textures/White.png", Hostile("ImageFile", "ShortData.png")}};
     },
     "devIL Unable to load image White.png. Texture is invalid! (broken PNG", false},
    {"AFontWithTwoPages",
     []
     {
         return std::vector<std::pair<std::string, std::string>>{
             {"fonts/AgencyFont.fnt", Hostile("FontFile", "TwoPages.fnt")}};
     },
     "Font::ParseLine | Refusing AgencyFont.fnt: it has 2 pages", false},
    {"AParticleSystemNamingDevZero",
     []
     {
         return std::vector<std::pair<std::string, std::string>>{
             {"particlesystems/MistStream.xml", Hostile("ParticleSystem", "NamesOutsideTheTree.xml")}};
     },
     "LoadModelFile | Refusing file name outside the assets folder: ../../../../../../../../../../dev/zero", false},
    {"AnEmitterNamingDevZeroAsItsParticleSystem",
     []
     {
         std::string glow = Asset("objects/GlowVortex.xml");
         const std::string real = "<ParticleSystem>GlowVortex.xml</ParticleSystem>";
         glow.replace(glow.find(real), real.size(),
                      "<ParticleSystem>../../../../../../../../../../dev/zero</ParticleSystem>");
         return std::vector<std::pair<std::string, std::string>>{{"objects/GlowVortex.xml", glow}};
     },
     "ParticleSystem::Load | Refusing file name outside the assets folder: ../../../../../../../../../../dev/zero",
     false},
    {"AnEmitterAskingForABillionParticles",
     []
     {
         return std::vector<std::pair<std::string, std::string>>{
             {"objects/MistStream.xml", "<Object>\n  <Component Type=\"NOX_CT_PARTEMITTER\">\n"
                                        "    <ParticleSystem>MistStream.xml</ParticleSystem>\n"
                                        "    <EmitterType>NOX_PET_BURST</EmitterType>\n"
                                        "    <SpawnNum>1000000000</SpawnNum>\n"
                                        "    <KillOnEnd>0</KillOnEnd>\n"
                                        "    <MinLifetime>1000</MinLifetime>\n"
                                        "    <MaxLifetime>1000</MaxLifetime>\n"
                                        "  </Component>\n</Object>\n"}};
     },
     "SpawnNum 1000000000 of object MistStream.xml is more than 10000 particles; cut to that", false},
    {"SoundsPastTheBoundsAndOutsideTheTree",
     []
     {
         return std::vector<std::pair<std::string, std::string>>{
             {"sounds/BGM_LayerBase.wav", Hostile("SoundFile", "ManyChannels.wav")},
             {"sounddescriptors/RewindBeam.xml", Hostile("SoundDescriptor", "FileOutsideTheTree.xml")}};
     },
     "SoundManager::ReadSoundDescriptor | Refusing file name outside the assets folder", false},
    {"AMenuNamingFilesOutsideTheTree",
     []
     {
         return std::vector<std::pair<std::string, std::string>>{
             {kHostileMenu, Hostile("MenuFile", "NamesOutsideTheTree.xml")}};
     },
     "SoundManager::LoadSoundDescriptor | Refusing file name outside the assets folder: ../../../../dev/zero", true},
};

// Test names and failure messages name the row.
void PrintTo(const HostileCase& c, std::ostream* out)
{
    *out << c.name;
}

using test::LevelClockAtExit;
using test::SettingsIn;

class HostileAssetsRunTest : public ::testing::TestWithParam<HostileCase>
{
protected:
    void SetUp() override
    {
        if (const char* reason = test::WhyNoDisplay())
            GTEST_SKIP() << reason;
    }
};
} // namespace

TEST_P(HostileAssetsRunTest, Level0StartsStaysResponsiveAndQuitsCleanly)
{
    const HostileCase& c = GetParam();
#if NOX_EDITOR
    if (c.menu && test::Shell("command -v xdotool").empty())
        GTEST_SKIP() << "xdotool is not installed";
#endif
    const std::string folder = test::ScratchFolder() + "/hostile-" + c.name;
    CopyAssets(folder);
#if !NOX_EDITOR
    // The shipping build starts on its splash screen: level0 stands in for it.
    if (!c.menu)
        Replace(folder, "levels/SplashScreen.xml", Asset("levels/level0.xml"));
#endif
    for (const auto& file : c.files())
        Replace(folder, file.first, file.second);

    GameRun game(folder);
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.WaitFor([&] { return game.LogContains("GameState::Init | Initing Level"); }))
        << game.LogText() << game.StderrText();
#if NOX_EDITOR
    if (c.menu)
    {
        // Without a window manager the window under the pointer has the keyboard; Escape
        // opens the in-game menu (repeated until it does, as a press can come too early).
        test::Shell("xdotool mousemove 100 100");
        ASSERT_TRUE(game.WaitFor(
            [&]
            {
                if (game.LogContains("InGameMenuState::Init | Initing Level"))
                    return true;
                test::Shell("xdotool key Escape");
                return game.WaitFor([&] { return game.LogContains("InGameMenuState::Init | Initing Level"); },
                                    std::chrono::seconds(2));
            }))
            << game.LogText();
    }
#endif
    ASSERT_TRUE(game.WaitFor([&] { return game.LogContains(c.line); })) << c.line << "\n" << game.LogText();

    // It runs on with the file in use for a while (the frames that draw it), then is told
    // to quit.
    ASSERT_TRUE(game.RunFor(1500)) << game.StderrText();

    game.Signal(SIGTERM);
    ASSERT_TRUE(game.WaitForQuit(GameRun::kQuit))
        << "no quit within " << GameRun::kQuit.count() << " s of SIGTERM\n" << game.LogText();
    EXPECT_EQ(0, game.ExitCode()) << game.StderrText();
    EXPECT_EQ(std::string::npos, game.StderrText().find("Sanitizer")) << game.StderrText();
    // Nor did the sanitizer build's leak checker meet a known leak of a system library at
    // the exit: matching one against the list symbolises its stack, seconds of the quit.
    EXPECT_EQ(std::string::npos, game.StderrText().find("Suppressions used")) << game.StderrText();
    // Its steps ran: the level clock moved on.
    EXPECT_GT(LevelClockAtExit(game.LogText()), 0.0f);
    EXPECT_TRUE(game.LogContains("NOXDeleteSingletons | Deleting Singletons"));

    // "Save.xml" is whole: every setting of a first run, as a first run writes them.
    std::map<std::string, std::string> settings = SettingsIn(folder + "/My Documents/Orlith/GlimmerWake/Save.xml");
    EXPECT_FALSE(settings["Width"].empty());
    settings.erase("Width");
    settings.erase("Height");
    // A run that reaches the main menu has it ask for the level to continue with, which
    // adds that setting, empty after a first run.
    const auto lastCompleted = settings.find("LastCompletedLevel");
    if (lastCompleted != settings.end())
    {
        EXPECT_EQ("", lastCompleted->second);
        settings.erase(lastCompleted);
    }
    const std::map<std::string, std::string> expected = {
        {"AOActive", "1"},       {"AOSampleDistance", "8"}, {"AOSamples", "3"}, {"AOSamples2", "2"}, {"AOScale", "20"},
        {"AOStrength", "0.33"},  {"FullScreen", "1"},       {"MaxLights", "5"}, {"Mute", "0"},       {"Particles", "1"},
        {"PostProcessing", "1"}, {"Sensitivity", "0.14"},   {"Volume", "1"},
    };
    EXPECT_EQ(expected, settings);
    fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(HostileFiles, HostileAssetsRunTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HostileCase>& info)
                         { return std::string(info.param.name); });
