// Texts kept under the hash of their own content, so a component can store a 32-bit key
// (a sound name, an attachment group, a text key of the user interface) and get the text
// back when it needs it.
//
// The System owns the one instance (System::mStringManager). Texts are added as components
// load and are never removed.
#pragma once

#include "platform/Types.h"

#include <map>
#include <string>

namespace nox
{
class StringManager
{
public:
    StringManager();

    // Stores `text` under HashString(text), handed back in `hash`. True when the text is
    // stored (now or before); false on a hash collision with another text, which fails an
    // assertion and keeps the text stored first.
    bool AddString(const std::string& text, u32& hash);

    // Copies the text stored under `hash` into `text`; false (and `text` untouched) when
    // nothing is stored there.
    bool GetString(u32 hash, std::string& text) const;

private:
    std::map<u32, std::string> mStrings;
};
} // namespace nox
