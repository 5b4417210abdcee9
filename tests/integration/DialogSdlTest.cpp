// The SDL back end's questions in a run that may not block (the test main sets
// NOX_NONINTERACTIVE): every question is cancelled and written to standard error.
#include "platform/Dialog.h"

#include <gtest/gtest.h>

#include <string>

TEST(DialogSdlTest, QuestionsThatMayNotBlockAreCancelled)
{
    ASSERT_TRUE(plat::IsNonInteractive());
    for (plat::QuestionButtons buttons : {plat::QuestionButtons::YesNoCancel, plat::QuestionButtons::OkCancel})
    {
        testing::internal::CaptureStderr();
        EXPECT_EQ(plat::Answer::Cancel, plat::AskQuestion("Changing to Stop Mode", "Sure?", buttons));
        const std::string written = testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, written.find("Changing to Stop Mode")) << written;
        EXPECT_NE(std::string::npos, written.find("Cancel")) << written;
    }
}
