/*
 * Checks the translation from keyboard scancodes to virtual key codes. A table of sample keys pins
 * individual pairs, loops cover the runs where both numbers rise together, and a last test covers
 * inputs that have no code. The mapping is not one to one: left and right Ctrl both give 17, and
 * both Enter keys give 13.
 */
#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

namespace
{
struct KeyCase
{
    const char* name;
    int scancode;
    int virtualKey;
};

// Scancodes are the keyboard's usage numbers, fixed by position.
const KeyCase kCases[] = {
    {"A", 4, 65},
    {"W", 26, 87},
    {"Z", 29, 90},
    {"1", 30, 49},
    {"9", 38, 57},
    {"0", 39, 48},
    {"Enter", 40, 13},
    {"Escape", 41, 27},
    {"Backspace", 42, 8},
    {"Tab", 43, 9},
    {"Space", 44, 32},
    {"minus", 45, 189},
    {"equals", 46, 187},
    {"[", 47, 219},
    {"]", 48, 221},
    {"backslash", 49, 220},
    {";", 51, 186},
    {"'", 52, 222},
    {"`", 53, 192},
    {",", 54, 188},
    {".", 55, 190},
    {"/", 56, 191},
    {"Caps Lock", 57, 20},
    {"F1", 58, 112},
    {"F4", 61, 115},
    {"F10", 67, 121},
    {"F12", 69, 123},
    {"Insert", 73, 45},
    {"Home", 74, 36},
    {"Page Up", 75, 33},
    {"Delete", 76, 46},
    {"End", 77, 35},
    {"Page Down", 78, 34},
    {"Right", 79, 39},
    {"Left", 80, 37},
    {"Down", 81, 40},
    {"Up", 82, 38},
    {"keypad Enter", 88, 13},
    {"keypad 1", 89, 97},
    {"keypad 0", 98, 96},
    {"keypad .", 99, 110},
    {"F13", 104, 124},
    {"F24", 115, 135},
    {"left Ctrl", 224, 17},
    {"left Shift", 225, 16},
    {"left Alt", 226, 18},
    {"left GUI", 227, 91},
    {"right Ctrl", 228, 17},
    {"right Shift", 229, 16},
    {"right Alt", 230, 18},
    {"right GUI", 231, 92},
};
} // namespace

TEST(KeyTableTest, KeysTranslateByPosition)
{
    for (const KeyCase& key : kCases)
    {
        SCOPED_TRACE(key.name);
        EXPECT_EQ(key.virtualKey, plat::VirtualKeyFromScancode(key.scancode));
    }
}

TEST(KeyTableTest, LettersAndDigitsRunInOrder)
{
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ('A' + i, plat::VirtualKeyFromScancode(4 + i)) << "letter " << i;
    // Only 1 to 9 rise together. The 0 key follows 9 by position, at scancode 39, but its code 48
    // comes before that of 1, so the sample table covers it.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ('1' + i, plat::VirtualKeyFromScancode(30 + i)) << "digit " << i + 1;
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(112 + i, plat::VirtualKeyFromScancode(58 + i)) << "F" << i + 1;
}

TEST(KeyTableTest, KeysWithoutCodeAndOutOfRangeScancodesGiveZero)
{
    // Zero is the answer for a gap inside the table as well as for an index outside it, so
    // negative and very large values must be caught before any lookup.
    for (int scancode : {-1, 0, 1, 3, 102, 200, plat::kScancodeTableSize, 257, 100000})
        EXPECT_EQ(0, plat::VirtualKeyFromScancode(scancode)) << "scancode " << scancode;
}
