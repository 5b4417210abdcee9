/*
 * Pins HashString to known 32-bit results, for std::string and C-string arguments alike.
 */
#include "core/HashString.h"

#include <gtest/gtest.h>

TEST(HashString, KnownValues)
{
    struct Case
    {
        std::string text;
        u32 hash;
    };
    // The values fit h = (h * 33) ^ c from 0: "abc" runs 97, 3299, 108832.
    const Case cases[] = {
        {"", 0u},
        {"a", 97u},
        {"abc", 108832u},
        {"Hero", 2557680u},
        {std::string(1, static_cast<char>(233)), 4294967273u}, // a byte above 127 counts as negative
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.hash, HashString(c.text));
        EXPECT_EQ(c.hash, HashString(c.text.c_str()));
    }
}
