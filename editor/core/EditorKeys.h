// The virtual-key codes the editor reads (indices into the game input's key arrays) and the
// two key tests its sources share. Editor sources only: nothing outside editor/ includes it.
#pragma once

#include "core/Input.h"
#include "core/System.h"

constexpr int kKeyBackspace = 8;
constexpr int kKeyShift = 16;
constexpr int kKeyCtrl = 17;
constexpr int kKeyAlt = 18;
constexpr int kKeyEscape = 27;
constexpr int kKeySpace = 32;
constexpr int kKeyLeft = 37;
constexpr int kKeyUp = 38;
constexpr int kKeyRight = 39;
constexpr int kKeyDown = 40;
constexpr int kKeyDelete = 46;
constexpr int kKey1 = 49;
constexpr int kKey2 = 50;
constexpr int kKeyC = 67;
constexpr int kKeyD = 68;
constexpr int kKeyE = 69;
constexpr int kKeyF = 70;
constexpr int kKeyH = 72;
constexpr int kKeyP = 80;
constexpr int kKeyR = 82;
constexpr int kKeyW = 87;
constexpr int kKeyY = 89;
constexpr int kKeyZ = 90;
constexpr int kKeyPadPlus = 107;
constexpr int kKeyPadMinus = 109;
constexpr int kKeyF1 = 112;
constexpr int kKeyF2 = 113;
constexpr int kKeyF12 = 123;
constexpr int kKeyBacktick = 192;

// Held down in this step; false while the system has no input.
inline bool KeyPressed(int key)
{
    const nox::Input* input = nox::System::Instance()->mInput;
    return input && input->IsKeyPressed(key);
}

// Went down in this step; false while the system has no input.
inline bool KeyTriggered(int key)
{
    const nox::Input* input = nox::System::Instance()->mInput;
    return input && input->IsKeyTriggered(key);
}
