#include "core/SaveManager.h"

#include "core/Logger.h"
#include "core/PathManager.h"
#include "core/XMLHelpers.h"

#include "platform/Files.h"

#include <tinyxml2.h>

#include <climits>
#include <cmath>

namespace nox
{
namespace
{
const char* const kLastCompletedLevel = "LastCompletedLevel";
// The most "Save.xml.unreadable-N" kept beside the file.
constexpr int kMaxUnreadableCopies = 1000;

// The profile folder: USERPROFILE when set, else HOME. An empty value counts as missing.
bool ProfileFolder(std::string& folder)
{
    folder = plat::GetEnv("USERPROFILE");
    if (folder.empty())
        folder = plat::GetEnv("HOME");
    return !folder.empty();
}

// Finds the first element child of `parent` whose first attribute, whatever its name, has
// the value `value`; continues after `after` when given.
const tinyxml2::XMLElement* NextWithFirstAttribute(const tinyxml2::XMLElement* parent,
                                                   const tinyxml2::XMLElement* after, const char* value)
{
    const tinyxml2::XMLElement* child = after ? after->NextSiblingElement() : parent->FirstChildElement();
    for (; child; child = child->NextSiblingElement())
    {
        const tinyxml2::XMLAttribute* first = child->FirstAttribute();
        if (first && first->Value() && std::string(first->Value()) == value)
            return child;
    }
    return nullptr;
}

// A name the continue button may take a level by: a plain file name, which can only name a
// file of the levels folder. Anything that could lead out of the folder (separators, "..")
// or that a log line or a path would not carry safely (control characters) is refused.
bool IsPlainLevelName(const std::string& name)
{
    if (name.empty() || name == "." || name.size() > 255 || name.find("..") != std::string::npos)
        return false;
    for (const char c : name)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F)
            return false;
    }
    return true;
}

bool LevelExists(const std::string& name)
{
    return plat::FileExists(PathManager::Instance()->GetPath(NOX_PATH_LEVELS, name));
}

// The name as a log line can show it: control characters as \xNN.
std::string Printable(const std::string& name)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : name.substr(0, 255))
    {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F)
        {
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 0xF];
        }
        else
            out += c;
    }
    return out;
}

template <typename T> T GetParsed(std::map<std::string, std::string>& settings, const std::string& name, T defaultValue)
{
    const auto found = settings.find(name);
    if (found == settings.end())
    {
        settings.emplace(name, XMLText(defaultValue));
        return defaultValue;
    }
    // Text that holds no value of the type (a hand-edited file) reads as the default; the
    // stored text stays as it is.
    T value = defaultValue;
    ParseXMLText(found->second, value);
    return value;
}
} // namespace

SaveManager::SaveManager() : mDocument(new tinyxml2::XMLDocument()), mContinueLevelKnown(false)
{
}

SaveManager::~SaveManager()
{
    delete mDocument;
}

bool SaveManager::CreateSaveFolder(std::string& folder)
{
    if (!ProfileFolder(folder))
    {
        NOX_LOG(2) << "ERROR: User profile variable not found in environment block" << std::endl;
        return false;
    }
    // The longest path the system can open; a profile that long leaves no room for the file.
    if (folder.size() >= PATH_MAX)
    {
        NOX_LOG(2) << "ERROR: Buffer not large enough to hold user profile path" << std::endl;
        return false;
    }

    // Each level is created in turn; one that already exists is fine, and a folder that
    // can't be made shows up as a failed save later.
    folder += "/My Documents/";
    plat::CreateFolder(folder);
    folder += "Orlith/";
    plat::CreateFolder(folder);
    folder += "GlimmerWake/";
    plat::CreateFolder(folder);
    return true;
}

void SaveManager::Load()
{
    std::string folder;
    if (!CreateSaveFolder(folder))
        return;

    mSaveFolder = folder;
    mFilePath = mSaveFolder + "Save.xml";
    // A save cut short by a kill leaves its temporary file; nothing ever reads it.
    for (const std::string& stale : plat::RemoveStaleTempFiles(mFilePath))
        NOX_LOG(1) << "SaveManager::Load | Removed " << stale << ", left by an interrupted save" << std::endl;

    bool found = false;
    std::string error;
    plat::ReadStatus status = plat::ReadStatus::Ok;
    // Read into a document of its own: a file of countless elements leaves its parser's
    // memory behind, freed here, not kept until the exit.
    tinyxml2::XMLDocument read;
    if (!ReadXMLDocument(mFilePath, read, &found, &error, &status))
    {
        if (status == plat::ReadStatus::Missing)
            NOX_LOG(0) << "SaveManager::Load | No " << mFilePath << " yet, using defaults" << std::endl;
        else if (found)
        {
            NOX_LOG(1) << "SaveManager::Load | " << mFilePath << " is not readable XML (" << error
                       << "), using defaults" << std::endl;
            // The player's progress and settings are in there, for a hand to mend: the file
            // stays as it is beside the one the game writes.
            mKeepUnreadable = !KeepUnreadableFile();
        }
        else
        {
            // There, but not for this process to read (another user's file, a folder): what
            // it holds is unknown, so it is moved aside whole, or else never written over.
            NOX_LOG(1) << "SaveManager::Load | " << mFilePath << " cannot be read (" << error << "), using defaults"
                       << std::endl;
            mKeepUnreadable = !MoveUnreadableAside();
        }
        return;
    }
    ParseSaveData(read);
}

bool SaveManager::KeepUnreadableFile()
{
    std::string contents;
    if (!plat::ReadFile(mFilePath, contents))
    {
        NOX_LOG(1) << "SaveManager::Load | Could not read " << mFilePath
                   << " to keep a copy of it; it will not be overwritten" << std::endl;
        return false;
    }
    // A copy kept by an earlier start is never overwritten; the same file kept already
    // (a start that ended before it saved) is not kept twice.
    for (int number = 1; number <= kMaxUnreadableCopies; ++number)
    {
        const std::string copy = mFilePath + ".unreadable-" + std::to_string(number);
        if (plat::FileExists(copy))
        {
            std::string kept;
            if (plat::ReadFile(copy, kept) && kept == contents)
            {
                mKeptCopy = copy;
                NOX_LOG(1) << "SaveManager::Load | The unreadable file is kept already as " << copy << std::endl;
                return true;
            }
            continue;
        }
        std::string error;
        if (!plat::WriteFileAtomic(copy, contents, &error))
        {
            NOX_LOG(1) << "SaveManager::Load | Could not keep the unreadable file as " << copy << ": " << error
                       << "; it will not be overwritten" << std::endl;
            return false;
        }
        mKeptCopy = copy;
        NOX_LOG(1) << "SaveManager::Load | Kept the unreadable file as " << copy << std::endl;
        return true;
    }
    NOX_LOG(1) << "SaveManager::Load | " << kMaxUnreadableCopies << " unreadable files are kept already beside "
               << mFilePath << "; it will not be overwritten" << std::endl;
    return false;
}

bool SaveManager::MoveUnreadableAside()
{
    for (int number = 1; number <= kMaxUnreadableCopies; ++number)
    {
        const std::string aside = mFilePath + ".unreadable-" + std::to_string(number);
        std::string error;
        switch (plat::MoveWithoutReplacing(mFilePath, aside, &error))
        {
        case plat::MoveStatus::Ok:
            mKeptCopy = aside;
            NOX_LOG(1) << "SaveManager::Load | Moved the unreadable file aside as " << aside << std::endl;
            return true;
        case plat::MoveStatus::TargetExists:
            continue;
        case plat::MoveStatus::Failed:
            NOX_LOG(1) << "SaveManager::Load | Could not move " << mFilePath << " aside (" << error
                       << "); it will not be overwritten" << std::endl;
            return false;
        }
    }
    NOX_LOG(1) << "SaveManager::Load | " << kMaxUnreadableCopies << " unreadable files are kept already beside "
               << mFilePath << "; it will not be overwritten" << std::endl;
    return false;
}

void SaveManager::Save()
{
    std::string error;
    switch (WriteSettings(&error))
    {
    case WriteStatus::Written:
    case WriteStatus::Busy:
        break;
    case WriteStatus::NoSaveFolder:
        NOX_LOG(1) << "SaveManager::Save | No save folder, settings not written" << std::endl;
        break;
    case WriteStatus::KeptUnreadable:
        NOX_LOG(1) << "SaveManager::Save | " << mFilePath
                   << " could not be read and no copy of it could be kept; settings not written" << std::endl;
        break;
    case WriteStatus::Failed:
        NOX_LOG(2) << "SaveManager::Save | Failed to write " << mFilePath << ": " << error << std::endl;
        break;
    }
}

SaveManager::WriteStatus SaveManager::WriteSettings(std::string* problem, std::chrono::milliseconds wait)
{
    // Fixed by Load, before any other thread may write.
    if (mFilePath.empty())
    {
        if (problem)
            *problem = "no save folder";
        return WriteStatus::NoSaveFolder;
    }
    if (mKeepUnreadable)
    {
        if (problem)
            *problem = mFilePath + " could not be read and no copy of it could be kept";
        return WriteStatus::KeptUnreadable;
    }
    std::unique_lock<std::timed_mutex> lock(mLock, std::defer_lock);
    if (wait == std::chrono::milliseconds::max())
        lock.lock();
    else if (!lock.try_lock_for(wait))
    {
        if (problem)
            *problem = "the game held its settings for longer than " + std::to_string(wait.count()) + " ms";
        return WriteStatus::Busy;
    }
    std::string error;
    if (plat::WriteFileAtomic(mFilePath, PrintSettings(), &error))
        return WriteStatus::Written;
    if (problem)
        *problem = "failed to write " + mFilePath + ": " + error;
    return WriteStatus::Failed;
}

std::string SaveManager::WriteSaveData()
{
    std::lock_guard<std::timed_mutex> lock(mLock);
    return PrintSettings();
}

std::string SaveManager::PrintSettings()
{
    mDocument->Clear();
    for (const auto& setting : mSettings)
    {
        tinyxml2::XMLElement* element = mDocument->NewElement(setting.first.c_str());
        element->InsertEndChild(mDocument->NewText(setting.second.c_str()));
        mDocument->InsertEndChild(element);
    }
    tinyxml2::XMLPrinter printer;
    mDocument->Print(&printer);
    // CStrSize counts the terminating zero.
    return std::string(printer.CStr(), static_cast<size_t>(printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0));
}

int SaveManager::GetValue(const std::string& name, int defaultValue)
{
    std::lock_guard<std::timed_mutex> lock(mLock);
    return GetParsed(mSettings, name, defaultValue);
}

unsigned int SaveManager::GetValue(const std::string& name, unsigned int defaultValue)
{
    std::lock_guard<std::timed_mutex> lock(mLock);
    return GetParsed(mSettings, name, defaultValue);
}

float SaveManager::GetValue(const std::string& name, float defaultValue)
{
    std::lock_guard<std::timed_mutex> lock(mLock);
    return GetParsed(mSettings, name, defaultValue);
}

bool SaveManager::GetValue(const std::string& name, bool defaultValue)
{
    std::lock_guard<std::timed_mutex> lock(mLock);
    return GetParsed(mSettings, name, defaultValue);
}

void SaveManager::SetValue(const std::string& name, unsigned int value)
{
    SetValue(name, XMLText(value));
}

void SaveManager::SetValue(const std::string& name, float value)
{
    SetValue(name, XMLText(value));
}

void SaveManager::SetValue(const std::string& name, bool value)
{
    SetValue(name, XMLText(value));
}

void SaveManager::SetValue(const std::string& name, const std::string& value)
{
    std::lock_guard<std::timed_mutex> lock(mLock);
    mSettings[name] = value;
}

std::string SaveManager::GetContinueLevel()
{
    std::string lastCompleted;
    {
        std::lock_guard<std::timed_mutex> lock(mLock);
        lastCompleted = mSettings[kLastCompletedLevel];
    }
    // The answer holds only for the level it was found from: completing another level
    // during the run moves the continue button on.
    if (mContinueLevelKnown && lastCompleted == mContinueLevelSource)
        return mContinueLevel;

    mContinueLevelKnown = false;
    mContinueLevel.clear();
    mContinueLevelSource.clear();
    if (lastCompleted.empty())
        return mContinueLevel;

    // The settings file is the player's to edit: its level must be one of the levels. A
    // name that cannot be one is refused for good; a level that is missing is looked for
    // again next time.
    if (!IsPlainLevelName(lastCompleted))
    {
        NOX_LOG(1) << "SaveManager::GetContinueLevel | LastCompletedLevel \"" << Printable(lastCompleted)
                   << "\" names no level of the levels folder; nothing to continue" << std::endl;
        mContinueLevelKnown = true;
        mContinueLevelSource = lastCompleted;
        return mContinueLevel;
    }
    const std::string path = PathManager::Instance()->GetPath(NOX_PATH_LEVELS, lastCompleted);
    tinyxml2::XMLDocument level;
    if (ReadXMLDocument(path, level))
        FindTargetLevel(level);
    else
        NOX_LOG(1) << "SaveManager::GetContinueLevel | Could not read level " << path << std::endl;
    if (!mContinueLevel.empty() && (!IsPlainLevelName(mContinueLevel) || !LevelExists(mContinueLevel)))
    {
        NOX_LOG(1) << "SaveManager::GetContinueLevel | " << lastCompleted << " leads to \"" << Printable(mContinueLevel)
                   << "\", no level of the levels folder; nothing to continue" << std::endl;
        mContinueLevel.clear();
        // Looked for again next time: the level may yet be put in place.
        mContinueLevelKnown = false;
    }

    if (mContinueLevelKnown)
        mContinueLevelSource = lastCompleted;
    return mContinueLevel;
}

bool SaveManager::IsKnownSetting(const std::string& name)
{
    static const char* const kKnown[] = {"AOActive",  "AOSampleDistance", "AOSamples",          "AOSamples2",
                                         "AOScale",   "AOStrength",       "FullScreen",         "Height",
                                         "MaxLights", "Mute",             "Particles",          "PostProcessing",
                                         "Sensitivity", "Volume",         "Width",              kLastCompletedLevel};
    for (const char* known : kKnown)
    {
        if (name == known)
            return true;
    }
    return false;
}

void SaveManager::ParseSaveData(const tinyxml2::XMLDocument& document)
{
    std::unique_lock<std::timed_mutex> lock(mLock);
    std::size_t unknown = 0;
    for (const auto& setting : mSettings)
        unknown += IsKnownSetting(setting.first) ? 0 : 1;
    std::size_t dropped = 0;
    for (const tinyxml2::XMLElement* element = document.FirstChildElement(); element;
         element = element->NextSiblingElement())
    {
        const char* text = element->GetText();
        const std::string name = element->Name();
        const auto found = mSettings.find(name);
        if (found != mSettings.end())
        {
            found->second = text ? text : "";
            continue;
        }
        // Settings nobody reads are carried along, within bounds: a file of countless ones
        // would slow every start and every save.
        if (!IsKnownSetting(name))
        {
            if (unknown >= kMaxUnknownSettings)
            {
                ++dropped;
                continue;
            }
            ++unknown;
        }
        mSettings.emplace(name, text ? text : "");
    }
    lock.unlock();
    if (dropped > 0)
        NOX_LOG(1) << "SaveManager::ParseSaveData | Dropped " << dropped << " settings the game does not know, beyond the "
                   << kMaxUnknownSettings << " it keeps" << std::endl;
}

bool SaveManager::CheckNumberSetting(const char* reader, const std::string& name, float used)
{
    std::string text;
    {
        std::lock_guard<std::timed_mutex> lock(mLock);
        const auto found = mSettings.find(name);
        if (found != mSettings.end())
            text = found->second;
    }
    // A missing or empty text is no damage: the default goes in its place.
    if (text.empty())
        return true;
    float stored = 0.0f;
    if (ParseXMLText(text, stored) && std::isfinite(stored))
        return true;
    NOX_LOG(1) << reader << " | Setting " << name << " \"" << Printable(text) << "\" is not a number; using "
               << used << std::endl;
    return false;
}

void SaveManager::FindTargetLevel(const tinyxml2::XMLDocument& levelDocument)
{
    const tinyxml2::XMLElement* root = levelDocument.FirstChildElement();
    const tinyxml2::XMLElement* init = root ? root->FirstChildElement("Init") : nullptr;
    const tinyxml2::XMLElement* objects = init ? init->FirstChildElement("Objects") : nullptr;
    if (!objects)
        return;

    // Every level goal is visited, so the last one in the file decides.
    for (const tinyxml2::XMLElement* goal = NextWithFirstAttribute(objects, nullptr, "LevelGoal.xml"); goal;
         goal = NextWithFirstAttribute(objects, goal, "LevelGoal.xml"))
    {
        for (const tinyxml2::XMLElement* component = NextWithFirstAttribute(goal, nullptr, "GAME_CT_LEVELGOAL");
             component; component = NextWithFirstAttribute(goal, component, "GAME_CT_LEVELGOAL"))
        {
            const tinyxml2::XMLElement* target = component->FirstChildElement("TargetLevel");
            if (!target)
                continue;
            const char* text = target->GetText();
            mContinueLevel = text ? text : "";
            // The last level leads back to the main menu: nothing to continue.
            if (mContinueLevel == "MenuMain.xml")
                mContinueLevel.clear();
            mContinueLevelKnown = true;
        }
    }
}
} // namespace nox
