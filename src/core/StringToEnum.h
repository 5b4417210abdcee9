// Enumerator names <-> values, so data files can say NOX_KEY_W or NOX_PR_SPHERE instead of
// numbers. This is the only place where an enumerator's name becomes its value or back.
//
// The System owns the one instance (System::mStringToEnum). It is filled once during
// System::Init (the engine's tables, then the game's) and only read afterwards, while files
// are read or written; nothing per step looks names up.
#pragma once

#include "platform/Types.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace nox
{
class StringToEnum
{
public:
    StringToEnum();

    // Registers one enumeration. `names` holds the enumeration's name, then its enumerator
    // names, then a null entry; `values` holds one value per enumerator name. A name or a
    // value already registered keeps its first registration, so of two enumerators sharing
    // a value the first one is the value's name.
    void AddEnum(const char* const* names, const s32* values);

    // The value of an enumerator; 0 (after a level-2 message naming it) when unknown.
    s32 GetValue(const std::string& name) const;
    // The value of an enumerator, quietly: false, with `value` untouched, when unknown.
    bool FindValue(const std::string& name, s32& value) const;

    // The name of `value` in `enumeration`; empty (after a level-2 message) when unknown.
    std::string GetString(const std::string& enumeration, s32 value) const;
    // The name of `value` in `enumeration`, quietly: false, with `name` untouched, when
    // either is unknown.
    bool FindString(const std::string& enumeration, s32 value, std::string& name) const;

    // Every enumerator name of `enumeration`, in ascending value order; empty (after a
    // level-2 message) when the enumeration is unknown.
    std::vector<std::string> GetString(const std::string& enumeration) const;

private:
    // One map for all enumerations: enumerator names are unique across them.
    std::map<std::string, s32> mValues;
    std::map<std::string, std::map<s32, std::string>> mEnums;
};

// One enumerator of a registration table.
struct EnumTableEntry
{
    const char* name;
    s32 value;
};

// Registers `enumeration` from a table of entries written with NOX_ENUMERATOR, so that
// name and value come from the same token and the two lists AddEnum takes can't drift.
template <std::size_t Count>
void AddEnumTable(StringToEnum& table, const char* enumeration, const EnumTableEntry (&entries)[Count])
{
    const char* names[Count + 2];
    s32 values[Count];
    names[0] = enumeration;
    for (std::size_t i = 0; i < Count; ++i)
    {
        names[i + 1] = entries[i].name;
        values[i] = entries[i].value;
    }
    names[Count + 1] = nullptr;
    table.AddEnum(names, values);
}
} // namespace nox

// A table entry named after the enumerator it holds.
#define NOX_ENUMERATOR(e)                                                                                              \
    ::nox::EnumTableEntry                                                                                              \
    {                                                                                                                  \
#e, static_cast < s32>(e)                                                                                      \
    }
