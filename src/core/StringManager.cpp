#include "core/StringManager.h"

#include "core/Assert.h"
#include "core/HashString.h"

namespace nox
{
StringManager::StringManager()
{
}

bool StringManager::AddString(const std::string& text, u32& hash)
{
    hash = HashString(text);
    const auto inserted = mStrings.emplace(hash, text);
    if (inserted.second || inserted.first->second == text)
        return true;
    // Two different texts with one hash: the key could no longer tell them apart.
    NOX_ASSERT(false);
    return false;
}

bool StringManager::GetString(u32 hash, std::string& text) const
{
    const auto found = mStrings.find(hash);
    if (found == mStrings.end())
        return false;
    text = found->second;
    return true;
}
} // namespace nox
