// The sanitizer build's leak check at the exit of a program that links the game's leak
// checker settings: it ends clean where a library loaded at run time has a thread-local
// block that starts 16 bytes past a page (the block the runtime once misread, so that its
// thread tracer crashed at the game's exits now and then), counts what that block holds as
// reachable, and still reports a leak of our own code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "GameProcess.h"
#include "Programs.h"

namespace
{
struct ProbeCase
{
    const char* mode;
    bool leakReported;
};
} // namespace

TEST(LeakCheckExitTest, EndsCleanPastAMisreadableThreadLocalBlockAndStillReportsOurLeaks)
{
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "only the sanitizer build checks for leaks";
#else
    const ProbeCase cases[] = {
        {"plain", false},
        // A block of ours whose only pointer lies in the library's thread-local block.
        {"held", false},
        {"leak", true},
    };
    for (const ProbeCase& c : cases)
    {
        SCOPED_TRACE(c.mode);
        test::GameProcess probe(std::string("leak-check-") + c.mode, test::LeakCheckProbeProgram(),
                                {test::DynamicTlsLibrary(), c.mode});
        // The probe places the block through a freed heap block, which the quarantines
        // (the process's and the thread's) would hold back.
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        probe.SetEnv("ASAN_OPTIONS", std::string(sanitizer && *sanitizer ? sanitizer + std::string(":") : "") +
                                         "quarantine_size_mb=0:thread_local_quarantine_size_kb=0");
        ASSERT_TRUE(probe.Start());
        ASSERT_TRUE(probe.WaitForExit()) << probe.StderrText();
        EXPECT_NE(std::string::npos, probe.StdoutText().find(", 16 bytes past a page"))
            << probe.StdoutText() << probe.StderrText();
        const std::string errors = probe.StderrText();
        EXPECT_EQ(std::string::npos, errors.find("LeakSanitizer has encountered a fatal error")) << errors;
        if (c.leakReported)
        {
            EXPECT_NE(0, probe.ExitCode()) << errors;
            EXPECT_NE(std::string::npos, errors.find("ERROR: LeakSanitizer: detected memory leaks")) << errors;
            // The report shows where in our code the block was made.
            EXPECT_NE(std::string::npos, errors.find("LeakAProbeBlock")) << errors;
            EXPECT_EQ(1u, test::Count(errors, "Direct leak of ")) << errors;
        }
        else
        {
            EXPECT_EQ(0, probe.ExitCode()) << errors;
            EXPECT_EQ(std::string::npos, errors.find("Sanitizer")) << errors;
            // The library's block, and what it holds, were found reachable as they stand:
            // nothing was left to match against the runtime's list of known leaks.
            EXPECT_EQ(std::string::npos, errors.find("Suppressions used")) << errors;
        }
    }
#endif
}
