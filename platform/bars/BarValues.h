// The values of the bars' variables in the program's own form, as get and set callbacks
// and bound memory hold them, and their conversion to and from the model's Value.
#pragma once

#include "platform/bars/BarModel.h"

#include <string>

namespace plat
{
namespace bars
{
// One value in the program's own form, handed to callbacks and copied to and from memory.
struct Raw
{
    bool b = false;
    u8 byte = 0;
    s16 i16 = 0;
    s32 i32 = 0;
    u32 u32v = 0;
    float f = 0.0f;
    u8 color[4] = {0, 0, 0, 0};
    float dir[3] = {0.0f, 0.0f, 0.0f};
    std::string text;

    // Where a value of that type lies in it.
    void* Pointer(TwType type);
};

void ToRaw(TwType type, const Value& value, Raw& raw);
void FromRaw(TwType type, const Raw& raw, Value& value);
// Reads a variable bound to the program's memory.
void CopyFromMemory(TwType type, const void* memory, Raw& raw);
} // namespace bars
} // namespace plat
