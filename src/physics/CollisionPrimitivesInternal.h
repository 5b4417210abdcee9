// Reading the primitives' settings: the numbers of their "Primitive" elements, in the "C"
// locale, and the message for a value that does not read. Included only by the primitives'
// own files in src/physics.
#pragma once

#include "core/Logger.h"

#include <glm/glm.hpp>

#include <locale>
#include <sstream>
#include <string>

namespace nox
{
namespace primitives
{
// Numbers in data files are read in the "C" locale; the whole text must be the value(s).
template <int N> bool ReadFloats(const std::string& text, float (&out)[N])
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    float values[N];
    for (int i = 0; i < N; ++i)
    {
        if (!(in >> values[i]))
            return false;
    }
    in >> std::ws;
    if (!in.eof())
        return false;
    for (int i = 0; i < N; ++i)
        out[i] = values[i];
    return true;
}

inline bool ReadFloat(const std::string& text, float& out)
{
    float v[1];
    if (!ReadFloats(text, v))
        return false;
    out = v[0];
    return true;
}

inline bool ReadVec3(const std::string& text, glm::vec3& out)
{
    float v[3];
    if (!ReadFloats(text, v))
        return false;
    out = glm::vec3(v[0], v[1], v[2]);
    return true;
}

inline void LogBadValue(const char* kind, const std::string& name, const std::string& text)
{
    NOX_LOG(2) << kind << "::ParseXMLElement | Bad value for " << name << ": \"" << text
               << "\", keeping the current one" << std::endl;
}
} // namespace primitives
} // namespace nox
