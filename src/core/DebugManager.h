// Per-step debug drawing: shapes, lines and one block of on-screen text.
//
// Callers add during a step; the main loop clears everything at the start of the next
// step; the renderer draws what the last step left. The logger's level-3 sink appends to
// mText.
#pragma once

#include "core/Singleton.h"

#include <string>

namespace nox
{
class DebugManager : public Singleton<DebugManager>
{
public:
    DebugManager();

    // Empties the shapes, lines and text of the previous step.
    void Clear();

    std::string mText;
};
} // namespace nox
