#include "platform/Files.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

void Touch(const std::string& path)
{
    std::ofstream(path) << "<Width>800</Width>";
}
} // namespace

TEST(FilesTest, TempFolderFallsBackToTheSystemFolderAndSaysSo)
{
    const std::string scratch = test::ScratchFolder();
    const std::string plainFile = scratch + "/plain-file";
    Touch(plainFile);
    struct Case
    {
        const char* tmpdir; // null: unset
        std::string expected;
        bool told;
    };
    const Case cases[] = {
        {scratch.c_str(), scratch + "/", false},
        {nullptr, "/tmp/", false},
        {"", "/tmp/", false},
        {"/nowhere/at/all", "/tmp/", true},
        {plainFile.c_str(), "/tmp/", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tmpdir ? c.tmpdir : "unset");
        if (c.tmpdir)
            setenv("TMPDIR", c.tmpdir, 1);
        else
            unsetenv("TMPDIR");
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.expected, plat::TempFolder());
        const std::string told = testing::internal::GetCapturedStderr();
        if (c.told)
            EXPECT_EQ(std::string("TempFolder | TMPDIR \"") + c.tmpdir +
                          "\" is not a folder this program can write into; using /tmp/\n",
                      told);
        else
            EXPECT_EQ("", told);
    }
    setenv("TMPDIR", scratch.c_str(), 1);
}

TEST(FilesTest, StaleTemporaryFilesOfAnInterruptedWriteAreRemoved)
{
    const std::string folder = test::ScratchFolder() + "/saves";
    fs::create_directories(folder);
    const std::vector<std::string> stale = {"Save.xml.tmpAb12Cd", "Save.xml.tmpzzzzzz"};
    const std::vector<std::string> kept = {"Save.xml", "Save.xml.tmp", "Save.xml.tmpAb12C", "Save.xml.tmpAb12Cde",
                                           "Save.xml.tmp-b12Cd", "Other.xml.tmpAb12Cd", "xSave.xml.tmpAb12Cd"};
    for (const std::string& name : stale)
        Touch(folder + "/" + name);
    for (const std::string& name : kept)
        Touch(folder + "/" + name);
    // Never a folder or a link, even with a matching name.
    fs::create_directories(folder + "/Save.xml.tmpFOLDER");
    fs::create_symlink(folder + "/Save.xml", folder + "/Save.xml.tmpLINK01");

    EXPECT_EQ(stale, plat::RemoveStaleTempFiles(folder + "/Save.xml"));
    for (const std::string& name : stale)
        EXPECT_FALSE(fs::exists(folder + "/" + name)) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(fs::exists(folder + "/" + name)) << name;
    EXPECT_TRUE(fs::is_directory(folder + "/Save.xml.tmpFOLDER"));
    EXPECT_TRUE(fs::is_symlink(folder + "/Save.xml.tmpLINK01"));

    // A file written afterwards goes through a temporary file of the same form, and leaves none.
    ASSERT_TRUE(plat::WriteFileAtomic(folder + "/Save.xml", "<Width>1024</Width>"));
    EXPECT_TRUE(plat::RemoveStaleTempFiles(folder + "/Save.xml").empty());
}
