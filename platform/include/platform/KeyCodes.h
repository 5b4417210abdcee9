// Keyboard scancodes (the USB HID usage numbers of keyboard page 7, which SDL uses as its
// scancodes) to the virtual-key codes the engine's input table is indexed by.
//
// Keys are translated by position, so WASD and Q/E sit where the game expects them on
// every layout.
#pragma once

namespace plat
{
// Scancodes 0 to kScancodeTableSize - 1 are translated; the rest have no key code.
constexpr int kScancodeTableSize = 232;

// The virtual-key code, or 0 when the key has none.
int VirtualKeyFromScancode(int scancode);
} // namespace plat
