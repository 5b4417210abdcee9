// Test entry: every test process gets its own profile and temporary folder, and records
// assertions and error boxes instead of showing them.
#include "core/Assert.h"
#include "core/Logger.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace test
{
namespace
{
std::string sScratch;

void RecordAssert(const char* condition, const char*, int)
{
    Caught().asserts.emplace_back(condition);
}

void RecordBox(const std::string& text)
{
    Caught().errorBoxes.push_back(text);
}
} // namespace

const std::string& ScratchFolder()
{
    return sScratch;
}
} // namespace test

int main(int argc, char** argv)
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/noxtest.XXXXXX";
    if (char* made = mkdtemp(pattern.data()))
        test::sScratch = made;
    setenv("USERPROFILE", test::sScratch.c_str(), 1);
    setenv("TMPDIR", test::sScratch.c_str(), 1);
    setenv("NOX_NONINTERACTIVE", "1", 1);

    nox::SetAssertHook(&test::RecordAssert);
    nox::SetLogBoxHook(&test::RecordBox);

    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (!test::sScratch.empty() && result == 0)
    {
        std::error_code ignored;
        std::filesystem::remove_all(test::sScratch, ignored);
    }
    return result;
}
