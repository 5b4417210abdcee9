#include "platform/Process.h"

#include <gtest/gtest.h>

#include <csignal>

TEST(ProcessTest, TerminationSignalsAskTheGameToQuitInsteadOfEndingIt)
{
    plat::InstallQuitSignals();
    // SIGHUP arrives when the terminal that started the game is closed.
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
    {
        SCOPED_TRACE(signal);
        plat::ClearQuitRequest();
        EXPECT_FALSE(plat::QuitRequested());
        ASSERT_EQ(0, std::raise(signal));
        EXPECT_TRUE(plat::QuitRequested());
    }
    plat::ClearQuitRequest();
}
