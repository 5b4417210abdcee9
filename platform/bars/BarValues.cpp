/*
 * Carries values between typed memory, a Raw with a field for each storage type, and a Value,
 * which keeps every number as a double. Reading goes through CopyFromMemory and then FromRaw;
 * ToRaw goes the other way and fits the number into the narrower type. The type alone picks the
 * field, so the same type must be passed at each step, and the other fields keep what they held.
 * Enumerations have no case of their own and take the default, a 32-bit integer.
 */
#include "BarValues.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace plat
{
namespace bars
{
namespace
{
// Rounds to the nearest whole number, halves away from zero, and holds the result within T. For
// u8, 2.5 gives 3, 300 gives 255 and -4 gives 0. The range is tested before the cast because
// converting an out-of-range double straight to an integer is undefined.
template <typename T> T ClampTo(double value)
{
    const double low = static_cast<double>(std::numeric_limits<T>::lowest());
    const double high = static_cast<double>(std::numeric_limits<T>::max());
    // Written as a negated comparison so that NaN, which fails every comparison, also ends here
    // and gives the lowest value.
    if (!(value >= low))
        return std::numeric_limits<T>::lowest();
    if (value > high)
        return std::numeric_limits<T>::max();
    return static_cast<T>(std::llround(value));
}
} // namespace

void* Raw::Pointer(TwType type)
{
    switch (type)
    {
    case TW_TYPE_BOOLCPP:
        return &b;
    case TW_TYPE_UINT8:
        return &byte;
    case TW_TYPE_INT16:
        return &i16;
    case TW_TYPE_INT32:
        return &i32;
    case TW_TYPE_UINT32:
        return &u32v;
    case TW_TYPE_FLOAT:
        return &f;
    case TW_TYPE_COLOR32:
        return color;
    case TW_TYPE_DIR3F:
        return dir;
    case TW_TYPE_STDSTRING:
        return &text;
    default:
        return &i32;
    }
}

void ToRaw(TwType type, const Value& value, Raw& raw)
{
    switch (type)
    {
    case TW_TYPE_BOOLCPP:
        raw.b = value.number != 0.0;
        break;
    case TW_TYPE_UINT8:
        raw.byte = ClampTo<u8>(value.number);
        break;
    case TW_TYPE_INT16:
        raw.i16 = ClampTo<s16>(value.number);
        break;
    case TW_TYPE_UINT32:
        raw.u32v = ClampTo<u32>(value.number);
        break;
    case TW_TYPE_FLOAT:
        raw.f = static_cast<float>(value.number);
        break;
    case TW_TYPE_COLOR32:
        std::memcpy(raw.color, value.color, sizeof(raw.color));
        break;
    case TW_TYPE_DIR3F:
        std::memcpy(raw.dir, value.dir, sizeof(raw.dir));
        break;
    case TW_TYPE_STDSTRING:
        raw.text = value.text;
        break;
    default:
        raw.i32 = ClampTo<s32>(value.number);
        break;
    }
}

void FromRaw(TwType type, const Raw& raw, Value& value)
{
    switch (type)
    {
    case TW_TYPE_BOOLCPP:
        value.number = raw.b ? 1.0 : 0.0;
        break;
    case TW_TYPE_UINT8:
        value.number = raw.byte;
        break;
    case TW_TYPE_INT16:
        value.number = raw.i16;
        break;
    case TW_TYPE_UINT32:
        value.number = raw.u32v;
        break;
    case TW_TYPE_FLOAT:
        value.number = raw.f;
        break;
    case TW_TYPE_COLOR32:
        std::memcpy(value.color, raw.color, sizeof(raw.color));
        break;
    case TW_TYPE_DIR3F:
        std::memcpy(value.dir, raw.dir, sizeof(raw.dir));
        break;
    case TW_TYPE_STDSTRING:
        value.text = raw.text;
        break;
    default:
        value.number = raw.i32;
        break;
    }
}

void CopyFromMemory(TwType type, const void* memory, Raw& raw)
{
    // A string owns its storage, so it has to be assigned; copying its bytes would leave two
    // objects owning the same text.
    if (type == TW_TYPE_STDSTRING)
        raw.text = *static_cast<const std::string*>(memory);
    else
        std::memcpy(raw.Pointer(type), memory, TypeSize(type));
}

// CopyFromMemory copies this many bytes into the field Raw::Pointer picks, so the two switches
// must agree on every type.
size_t TypeSize(TwType type)
{
    switch (type)
    {
    case TW_TYPE_UNDEF:
        return 0;
    case TW_TYPE_BOOLCPP:
        return sizeof(bool);
    case TW_TYPE_UINT8:
        return 1;
    case TW_TYPE_INT16:
        return 2;
    case TW_TYPE_INT32:
    case TW_TYPE_UINT32:
    case TW_TYPE_FLOAT:
    case TW_TYPE_COLOR32:
        return 4;
    case TW_TYPE_DIR3F:
        return 3 * sizeof(float);
    case TW_TYPE_STDSTRING:
        return sizeof(std::string);
    default:
        return sizeof(int);
    }
}
} // namespace bars
} // namespace plat
