// The text a message box shows: broken into lines no wider than the box may grow, so that a
// long file name never makes a box wider than the window.
#include "platform/Dialog.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

TEST(MessageTextTest, LongLinesBreakAtABlankAfterAFolderOrAtTheWidth)
{
    struct Case
    {
        const char* what;
        std::string text;
        std::string shown;
    };
    const std::string path = "assets\\levels\\" + std::string(30, 'a') + ".xml";
    const Case cases[] = {
        {"short lines stay", "Lost x.xml\nsecond\n", "Lost x.xml\nsecond\n"},
        {"at the last blank that fits", "one two three four five", "one two\nthree four\nfive"},
        {"a path after its last folder", path,
         "assets\\\nlevels\\\n" + std::string(10, 'a') + "\n" + std::string(10, 'a') + "\n" + std::string(10, 'a') +
             "\n.xml"},
        {"a word without a blank or folder at the width", std::string(25, 'w'),
         std::string(10, 'w') + "\n" + std::string(10, 'w') + "\n" + std::string(5, 'w')},
        // Two-byte characters: the break moves back to the start of the one that would be cut.
        {"never inside a character", "a\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
         "a\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\n\xC3\xA9\xC3\xA9"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string shown = plat::WrapMessageText(c.text, 10);
        EXPECT_EQ(c.shown, shown);
        std::istringstream lines(shown);
        for (std::string line; std::getline(lines, line);)
            EXPECT_LE(line.size(), 10u) << line;
    }
}
