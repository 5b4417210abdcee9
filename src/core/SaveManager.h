// The player's settings and progress: a map from setting name to text, kept in "Save.xml"
// in the save folder (profile + "/My Documents/Orlith/GlimmerWake/").
//
// Getters parse the stored text and store the caller's default for a missing name;
// setters change memory only until the next Save. Loaded by System::Init before the
// window exists, saved at level completion and at shutdown.
//
// Main thread only, but for one writer: when a termination signal finds the main thread
// unable to answer, the quit watchdog's thread writes the settings as they stand
// (WriteSettings). Every operation here that changes the map, and every write of the file,
// holds the manager's lock, so that writer never reads the map while it changes and never
// writes at the same time as Save.
#pragma once

#include "core/Singleton.h"

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace tinyxml2
{
class XMLDocument;
}

namespace nox
{
class SaveManager : public Singleton<SaveManager>
{
public:
    SaveManager();
    ~SaveManager() override;

    // Builds the save folder from the profile (USERPROFILE, else HOME), removes what an
    // interrupted save left there and reads "Save.xml" when it exists. Without a profile: a
    // level-2 message, no save folder, defaults only.
    void Load();
    // Builds and creates the save folder (profile + "/My Documents/Orlith/GlimmerWake/");
    // false, after its level-2 message, when there is no usable profile folder.
    static bool CreateSaveFolder(std::string& folder);

    // Writes every setting, in name order, through a temporary file and a rename.
    void Save();
    // The text Save writes: one top-level element per setting, in name order, printed as
    // the XML library prints by default.
    std::string WriteSaveData();

    enum class WriteStatus
    {
        Written,
        NoSaveFolder,   // no profile folder at load
        KeptUnreadable, // the unreadable file found at load could not be kept aside
        Failed,         // the file system refused; `problem` says why
        Busy            // the settings stayed locked for longer than the wait
    };
    // What Save does, without a log line: callable from any thread. Waits at most `wait` for
    // the settings while the main thread holds them.
    WriteStatus WriteSettings(std::string* problem = nullptr,
                              std::chrono::milliseconds wait = std::chrono::milliseconds::max());

    int GetValue(const std::string& name, int defaultValue);
    unsigned int GetValue(const std::string& name, unsigned int defaultValue);
    float GetValue(const std::string& name, float defaultValue);
    bool GetValue(const std::string& name, bool defaultValue);

    void SetValue(const std::string& name, unsigned int value);
    void SetValue(const std::string& name, float value);
    void SetValue(const std::string& name, bool value);
    void SetValue(const std::string& name, const std::string& value);

    // The level the main menu's continue button starts; empty when there is none. Cached
    // for as long as "LastCompletedLevel" keeps the value it was found from.
    std::string GetContinueLevel();

    // Takes every setting the game reads, and unknown ones (a newer version's, a hand edit's)
    // up to kMaxUnknownSettings; the rest are dropped with a line saying how many.
    void ParseSaveData(const tinyxml2::XMLDocument& document);
    static constexpr std::size_t kMaxUnknownSettings = 256;
    // The settings the game itself reads and writes.
    static bool IsKnownSetting(const std::string& name);

    // For a number setting whose stored text gives no finite number (a damaged or
    // hand-edited file), logs that `reader` goes on with `used`, as the renderer does for
    // its settings. False when it logged.
    bool CheckNumberSetting(const char* reader, const std::string& name, float used);
    void FindTargetLevel(const tinyxml2::XMLDocument& levelDocument);

    const std::string& GetSaveFolder() const { return mSaveFolder; }
    const std::string& GetFilePath() const { return mFilePath; }
    // Where the unreadable "Save.xml" found at load was kept (a copy of a file that is no
    // XML, or the file itself moved aside when it could not be opened); empty when it was
    // readable.
    const std::string& GetKeptUnreadableCopy() const { return mKeptCopy; }

    // Read directly by name. The game changes it only through the operations above, which
    // hold the lock; tests write it directly while no other thread runs.
    std::map<std::string, std::string> mSettings;

private:
    // The settings printed as Save writes them; the caller holds the lock.
    std::string PrintSettings();

    // Keeps the file at the file path, which could not be read, beside it under the first
    // free name "Save.xml.unreadable-N" (or finds it kept already). False when no copy
    // could be made.
    bool KeepUnreadableFile();
    // Renames what is at the file path, which could not be opened or read (its permissions,
    // a folder), to the first free name "Save.xml.unreadable-N". False when it stays where
    // it is.
    bool MoveUnreadableAside();

    std::string mSaveFolder;
    std::string mFilePath;
    tinyxml2::XMLDocument* mDocument;
    bool mContinueLevelKnown;
    std::string mContinueLevel;
    std::string mContinueLevelSource; // the "LastCompletedLevel" the cached answer came from
    // The file found at load could not be read, and it could be neither copied nor moved
    // aside: it must not be overwritten.
    bool mKeepUnreadable = false;
    std::string mKeptCopy;
    std::timed_mutex mLock;
};
} // namespace nox
