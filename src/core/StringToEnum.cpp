/*
 * Keeps two indexes over the registered enumerations: one flat map from enumerator name to value,
 * and for each enumeration a map from value back to name. AddEnum fills both in one pass and the
 * lookups only read them, so a table has to be registered before anything asks for its names. The
 * Find methods report a miss by returning false; the Get methods log it and return 0 or an empty
 * result.
 */
#include "core/StringToEnum.h"

#include "core/Logger.h"

namespace nox
{
StringToEnum::StringToEnum()
{
}

void StringToEnum::AddEnum(const char* const* names, const s32* values)
{
    // A table without a single enumerator registers nothing, so its enumeration stays unknown to
    // GetString.
    if (!names || !names[0] || !names[1] || !values)
        return;

    // A second table under the same enumeration name extends the first one.
    std::map<s32, std::string>& byValue = mEnums[names[0]];
    for (size_t i = 1; names[i]; ++i)
    {
        // The lists are offset by one, since names[0] is the enumeration: names[1] pairs with
        // values[0].
        const s32 value = values[i - 1];
        // emplace never overwrites: the first registration of a name or value wins.
        mValues.emplace(names[i], value);
        byValue.emplace(value, names[i]);
    }
}

s32 StringToEnum::GetValue(const std::string& name) const
{
    s32 value = 0;
    if (FindValue(name, value))
        return value;
    NOX_LOG(2) << "StringToEnum::GetValue | Unable to find requested enum for " << name << std::endl;
    return 0;
}

bool StringToEnum::FindValue(const std::string& name, s32& value) const
{
    const auto found = mValues.find(name);
    if (found == mValues.end())
        return false;
    value = found->second;
    return true;
}

std::string StringToEnum::GetString(const std::string& enumeration, s32 value) const
{
    const auto enumFound = mEnums.find(enumeration);
    if (enumFound == mEnums.end())
    {
        NOX_LOG(2) << "StringToEnum::GetString | Unable to find requested enum defines!" << std::endl;
        return std::string();
    }
    const auto valueFound = enumFound->second.find(value);
    if (valueFound == enumFound->second.end())
    {
        NOX_LOG(2) << "StringToEnum::GetString | Unable to find requested value!" << std::endl;
        return std::string();
    }
    return valueFound->second;
}

bool StringToEnum::FindString(const std::string& enumeration, s32 value, std::string& name) const
{
    const auto enumFound = mEnums.find(enumeration);
    if (enumFound == mEnums.end())
        return false;
    const auto valueFound = enumFound->second.find(value);
    if (valueFound == enumFound->second.end())
        return false;
    name = valueFound->second;
    return true;
}

std::vector<std::string> StringToEnum::GetString(const std::string& enumeration) const
{
    std::vector<std::string> names;
    const auto enumFound = mEnums.find(enumeration);
    if (enumFound == mEnums.end())
    {
        NOX_LOG(2) << "StringToEnum::GetString | Unable to find requested enum defines!" << std::endl;
        return names;
    }
    names.reserve(enumFound->second.size());
    // The map is keyed by value, so a second name for a value already taken doesn't appear here.
    for (const auto& entry : enumFound->second)
        names.push_back(entry.second);
    return names;
}
} // namespace nox
