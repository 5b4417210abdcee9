#include "core/HashString.h"

namespace
{
u32 HashBytes(const char* bytes, size_t count)
{
    u32 hash = 0;
    for (size_t i = 0; i < count; ++i)
    {
        // The byte is widened with its sign, as the original char arithmetic did.
        const s32 b = static_cast<s8>(bytes[i]);
        hash = (hash * 33u) ^ static_cast<u32>(b);
    }
    return hash;
}
} // namespace

u32 HashString(const char* text)
{
    return text ? HashBytes(text, std::char_traits<char>::length(text)) : 0u;
}

u32 HashString(const std::string& text)
{
    return HashBytes(text.data(), text.size());
}
