// Minimal settings getters and setters so the window and input code links while the real
// settings code is written elsewhere. Dropped when that code arrives.
#include "core/SaveManager.h"

#include <locale>
#include <sstream>

namespace nox
{
namespace
{
template <typename T>
T Get(std::map<std::string, std::string>& settings, const std::string& name, T defaultValue)
{
    auto found = settings.find(name);
    if (found == settings.end())
    {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        out << defaultValue;
        settings[name] = out.str();
        return defaultValue;
    }
    std::istringstream in(found->second);
    in.imbue(std::locale::classic());
    T value = defaultValue;
    in >> value;
    return in.fail() ? defaultValue : value;
}

template <typename T>
void Set(std::map<std::string, std::string>& settings, const std::string& name, T value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    settings[name] = out.str();
}
} // namespace

int SaveManager::GetValue(const std::string& name, int defaultValue)
{
    return Get(mSettings, name, defaultValue);
}

unsigned int SaveManager::GetValue(const std::string& name, unsigned int defaultValue)
{
    return Get(mSettings, name, defaultValue);
}

float SaveManager::GetValue(const std::string& name, float defaultValue)
{
    return Get(mSettings, name, defaultValue);
}

bool SaveManager::GetValue(const std::string& name, bool defaultValue)
{
    return Get(mSettings, name, defaultValue);
}

void SaveManager::SetValue(const std::string& name, unsigned int value)
{
    Set(mSettings, name, value);
}

void SaveManager::SetValue(const std::string& name, float value)
{
    Set(mSettings, name, value);
}

void SaveManager::SetValue(const std::string& name, bool value)
{
    Set(mSettings, name, value);
}

void SaveManager::SetValue(const std::string& name, const std::string& value)
{
    mSettings[name] = value;
}
} // namespace nox
