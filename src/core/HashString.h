// The program's 32-bit name hash: h = h * 33 XOR byte, each byte taken as a signed char.
// Two names are the same exactly when their hashes are equal.
#pragma once

#include "platform/Types.h"

#include <string>

u32 HashString(const char* text);
u32 HashString(const std::string& text);
