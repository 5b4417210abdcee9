/*
 * Checks the platform file helpers against real files, links and folders made under a scratch
 * folder. Writing and cleanup are tested as a pair: an atomic write goes through a temporary file
 * beside its target, and the cleanup must recognise exactly the names such a write can leave.
 * Reads and moves are checked for the status and reason they hand back as well as for what is on
 * disk afterwards. The first test changes TMPDIR for the whole process.
 */
#include "platform/Files.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// The stream is a temporary, so the file is flushed and closed when the statement ends and later
// checks see all 18 bytes.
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
    // An unset or empty TMPDIR falls back silently, while one that is set but unusable is also
    // reported. The rows run in one process, so TempFolder has to look at TMPDIR on each call and
    // not keep its first answer.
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
    // The last row left TMPDIR naming a plain file; later tests in this process get the scratch
    // folder instead.
    setenv("TMPDIR", scratch.c_str(), 1);
}

TEST(FilesTest, StaleTemporaryFilesOfAnInterruptedWriteAreRemoved)
{
    const std::string folder = test::ScratchFolder() + "/saves";
    fs::create_directories(folder);
    const std::vector<std::string> stale = {"Save.xml.tmpAb12Cd", "Save.xml.tmpzzzzzz"};
    // These miss the form the cleanup accepts, which is the full target name, then .tmp, then
    // exactly six letters or digits: nothing after .tmp, five or seven characters, a dash, or a
    // different name in front.
    const std::vector<std::string> kept = {"Save.xml", "Save.xml.tmp", "Save.xml.tmpAb12C", "Save.xml.tmpAb12Cde",
                                           "Save.xml.tmp-b12Cd", "Other.xml.tmpAb12Cd", "xSave.xml.tmpAb12Cd"};
    for (const std::string& name : stale)
        Touch(folder + "/" + name);
    for (const std::string& name : kept)
        Touch(folder + "/" + name);
    // Never a folder or a link, even with a matching name.
    fs::create_directories(folder + "/Save.xml.tmpFOLDER");
    // Save.xml exists here, so a check that followed the link would find a regular file; the entry
    // itself has to be examined.
    fs::create_symlink(folder + "/Save.xml", folder + "/Save.xml.tmpLINK01");

    // Vector equality includes order, so the bare names must come back with Ab12Cd before zzzzzz.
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

// A name as long as the file system takes is written, though the temporary file beside it
// would be longer; a longer one is refused with the reason and leaves nothing behind.
TEST(FilesTest, ANameTheFileSystemTakesIsWrittenAndALongerOneIsRefusedWithTheReason)
{
    const std::string folder = test::ScratchFolder() + "/long-names";
    // The entry counts below would include files left by an earlier run.
    fs::remove_all(folder);
    fs::create_directories(folder);
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    // pathconf gives -1 on failure or when there is no limit; stopping here keeps that from
    // turning into a huge unsigned size.
    ASSERT_GT(limit, 20);
    const std::size_t most = static_cast<std::size_t>(limit);
    // The temporary suffix takes 10 bytes, so most - 9 is the shortest name whose full temporary
    // name would not fit: with a limit of 255, 246 + 10 is 256.
    for (const std::size_t length : {most - 9, most})
    {
        SCOPED_TRACE(length);
        const std::string path = folder + "/" + std::string(length - 4, 'n') + ".xml";
        std::string error;
        EXPECT_TRUE(plat::WriteFileAtomic(path, "<Level/>", &error)) << error;
        std::string read;
        EXPECT_TRUE(plat::ReadFile(path, read));
        EXPECT_EQ("<Level/>", read);
        EXPECT_TRUE(plat::NameTooLongReason(path).empty());
        // Written a second time, over the first: the temporary name is the same shortened one.
        EXPECT_TRUE(plat::WriteFileAtomic(path, "<Level></Level>", &error)) << error;
        EXPECT_TRUE(plat::RemoveStaleTempFiles(path).empty());
    }
    EXPECT_EQ(2, std::distance(fs::directory_iterator(folder), fs::directory_iterator()));

    const std::string tooLong = folder + "/" + std::string(most - 3, 'n') + ".xml";
    const std::string reason = "the file name is too long for the file system (" + std::to_string(most + 1) +
                               " bytes, at most " + std::to_string(most) + ")";
    std::string error;
    EXPECT_FALSE(plat::WriteFileAtomic(tooLong, "<Level/>", &error));
    EXPECT_EQ(reason, error);
    EXPECT_EQ(reason, plat::NameTooLongReason(tooLong));
    EXPECT_EQ(2, std::distance(fs::directory_iterator(folder), fs::directory_iterator())) << "no temporary file left";

    // What an interrupted write of the longest name leaves is found by the same shortened name.
    const std::string longest = folder + "/" + std::string(most - 4, 'n') + ".xml";
    // With a limit of 255 the longest name is 251 n's and .xml; its temporary name keeps the first
    // 245 bytes and adds the 10-byte suffix, which makes 255 again.
    const std::string leftover = folder + "/" + std::string(most - 10, 'n') + ".tmpAb12Cd";
    Touch(leftover);
    EXPECT_EQ(std::vector<std::string>{leftover.substr(folder.size() + 1)}, plat::RemoveStaleTempFiles(longest));
    EXPECT_FALSE(fs::exists(leftover));
}

// A name that leads nowhere is missing; anything else there that cannot be read says what
// stands in the way, so that a caller never takes it for a file not made yet.
TEST(FilesTest, WhatStandsInTheWayOfAReadIsTold)
{
    const std::string folder = test::ScratchFolder() + "/reads";
    fs::create_directories(folder);
    Touch(folder + "/denied");
    fs::permissions(folder + "/denied", fs::perms::none);
    fs::create_directories(folder + "/folder");
    // The link names itself, so following it never reaches a file and the system gives up with an
    // error.
    fs::create_symlink("loop", folder + "/loop");
    fs::create_symlink("nowhere", folder + "/dangling");
    Touch(folder + "/file");
    const struct
    {
        const char* name;
        plat::ReadStatus status;
        const char* reason;
    } cases[] = {
        {"absent", plat::ReadStatus::Missing, "No such file or directory"},
        {"dangling", plat::ReadStatus::Missing, "No such file or directory"},
        {"file/below", plat::ReadStatus::Missing, "Not a directory"},
        {"denied", plat::ReadStatus::Unopenable, "Permission denied"},
        {"loop", plat::ReadStatus::Unopenable, "Too many levels of symbolic links"},
        {"folder", plat::ReadStatus::NotAFile, "it is a folder"},
        {"file", plat::ReadStatus::TooLarge, "larger than 4 bytes"},
    };
    const test::FileModesBind modes;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starting with text shows that a failed read empties the output instead of leaving old
        // contents for the caller to use.
        std::string contents = "left over";
        std::string reason;
        EXPECT_EQ(c.status, plat::ReadFileBounded(folder + "/" + c.name, contents, 4, &reason));
        EXPECT_EQ(c.reason, reason);
        EXPECT_EQ("", contents);
    }
}

TEST(FilesTest, AMoveNeverReplacesWhatHasTheNewName)
{
    const std::string folder = test::ScratchFolder() + "/moves";
    fs::create_directories(folder);
    std::ofstream(folder + "/a") << "a";
    std::ofstream(folder + "/b") << "b";
    fs::create_directories(folder + "/dir");
    std::ofstream(folder + "/dir/inside") << "inside";

    std::string error;
    EXPECT_EQ(plat::MoveStatus::TargetExists, plat::MoveWithoutReplacing(folder + "/a", folder + "/b", &error));
    EXPECT_EQ("b", test::ReadText(folder + "/b"));
    EXPECT_EQ("a", test::ReadText(folder + "/a"));
    EXPECT_EQ(plat::MoveStatus::Ok, plat::MoveWithoutReplacing(folder + "/a", folder + "/c"));
    EXPECT_EQ("a", test::ReadText(folder + "/c"));
    EXPECT_FALSE(fs::exists(folder + "/a"));
    // A folder moves whole.
    EXPECT_EQ(plat::MoveStatus::Ok, plat::MoveWithoutReplacing(folder + "/dir", folder + "/moved"));
    EXPECT_EQ("inside", test::ReadText(folder + "/moved/inside"));
    // A missing source is Failed, not TargetExists, and the error text from the first call has to
    // be replaced.
    EXPECT_EQ(plat::MoveStatus::Failed, plat::MoveWithoutReplacing(folder + "/absent", folder + "/d", &error));
    EXPECT_EQ("No such file or directory", error);
}
