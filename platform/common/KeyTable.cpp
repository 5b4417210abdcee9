#include "platform/KeyCodes.h"

namespace plat
{
namespace
{
// One entry per scancode, at its own index. 0: the key has no virtual-key code.
// Both Shift keys give 16, both Ctrl keys 17, both Alt keys 18, as the engine expects.
// clang-format off
const unsigned char kVirtualKeys[] = {
    0, 0, 0, 0,                                                    // 0-3: none, error codes
    65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77,            // 4-16: A-M
    78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90,            // 17-29: N-Z
    49, 50, 51, 52, 53, 54, 55, 56, 57, 48,                        // 30-39: 1-9, 0
    13, 27, 8, 9, 32,                                              // 40-44: Enter, Esc, Backspace, Tab, Space
    189, 187, 219, 221, 220, 220,                                  // 45-50: - = [ ] \ and the ISO # key
    186, 222, 192, 188, 190, 191,                                  // 51-56: ; ' ` , . /
    20,                                                            // 57: Caps Lock
    112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123,    // 58-69: F1-F12
    44, 145, 19,                                                   // 70-72: Print Screen, Scroll Lock, Pause
    45, 36, 33, 46, 35, 34,                                        // 73-78: Insert, Home, Page Up, Delete, End, Page Down
    39, 37, 40, 38,                                                // 79-82: Right, Left, Down, Up
    144, 111, 106, 109, 107, 13,                                   // 83-88: Num Lock, keypad / * - + Enter
    97, 98, 99, 100, 101, 102, 103, 104, 105, 96, 110,             // 89-99: keypad 1-9, 0, .
    226, 93, 0, 0,                                                 // 100-103: ISO \ key, Application, Power, keypad =
    124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135,    // 104-115: F13-F24
    43, 47, 0, 41, 0, 0, 0, 0, 0, 0, 0,                            // 116-126: Execute, Help, Menu, Select, Stop, Again, Undo, Cut, Copy, Paste, Find
    173, 175, 174,                                                 // 127-129: Mute, Volume Up, Volume Down
    0, 0, 0, 0, 0,                                                 // 130-134: locking keys, keypad comma and =
    0, 0, 0, 0, 0, 0, 0, 0, 0,                                     // 135-143: international keys
    0, 0, 0, 0, 0, 0, 0, 0, 0,                                     // 144-152: language keys
    0, 0, 3, 12, 0, 0, 108, 0, 0, 0, 247, 248,                     // 153-164: ..., Cancel, Clear, ..., Separator, ..., CrSel, ExSel
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                               // 165-175: unused
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                // 176-191: keypad extras
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                // 192-207: keypad extras
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                // 208-223: keypad extras, unused
    17, 16, 18, 91, 17, 16, 18, 92,                                // 224-231: left Ctrl Shift Alt GUI, right Ctrl Shift Alt GUI
};
// clang-format on
static_assert(sizeof(kVirtualKeys) == kScancodeTableSize, "one entry per scancode up to the right GUI key");
} // namespace

int VirtualKeyFromScancode(int scancode)
{
    if (scancode < 0 || scancode >= kScancodeTableSize)
        return 0;
    return kVirtualKeys[scancode];
}
} // namespace plat
