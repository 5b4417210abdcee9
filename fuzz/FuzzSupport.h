// What every fuzz target shares: a scratch working directory of its own (profile, temporary
// folder and an "assets" tree with the project's archetypes), quiet logging (level-2 boxes
// and failed assertions are counted, not shown; the console goes nowhere), and a check that
// stops the run when a round trip through a writer does not come back the same.
//
// Targets link the scripted platform, so nothing opens a window or a sound device.
#pragma once

#include "core/Assert.h"
#include "core/Logger.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fuzz
{
inline std::string& ScratchFolder()
{
    static std::string folder;
    return folder;
}

// Makes the scratch folder the working directory and points the profile and the temporary
// folder into it. `objects` also links the project's archetypes into "assets/objects".
inline void StartScratch(bool objects = false)
{
    namespace fs = std::filesystem;
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/noxfuzz.XXXXXX";
    if (!mkdtemp(pattern.data()))
        std::abort();
    ScratchFolder() = pattern;
    setenv("USERPROFILE", pattern.c_str(), 1);
    setenv("TMPDIR", pattern.c_str(), 1);
    setenv("NOX_NONINTERACTIVE", "1", 1);
    for (const char* folder : {"assets/levels", "assets/objects", "assets/grids", "assets/tile", "assets/meshes"})
        fs::create_directories(pattern + "/" + folder);
    if (objects)
    {
        for (const char* source : {"assets/objects", "tests/fixtures/levels/assets/objects"})
        {
            for (const auto& entry : fs::directory_iterator(std::string(NOX_SOURCE_DIR) + "/" + source))
            {
                std::error_code ignored;
                fs::create_symlink(entry.path(), pattern + "/assets/objects/" + entry.path().filename().string(),
                                   ignored);
            }
        }
    }
    if (chdir(pattern.c_str()) != 0)
        std::abort();
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(ScratchFolder(), ignored);
    });

    // Level-1 lines go to the console; the fuzzer's own report is on standard error.
    if (!std::freopen("/dev/null", "w", stdout))
        std::abort();
    nox::SetLogBoxHook([](const std::string&) {});
    nox::SetAssertHook([](const char*, const char*, int) {});
}

// Links the files of the project's "assets/<folder>" one by one into the scratch folder's,
// so a target can add files of its own (its input) beside the game's.
inline void LinkProjectAssets(const char* folder)
{
    namespace fs = std::filesystem;
    const std::string target = ScratchFolder() + "/assets/" + folder;
    fs::create_directories(target);
    for (const auto& entry : fs::directory_iterator(std::string(NOX_SOURCE_DIR) + "/assets/" + folder))
    {
        std::error_code ignored;
        fs::create_symlink(entry.path(), target + "/" + entry.path().filename().string(), ignored);
    }
}

// Stops the run: a bound the loaders promise did not hold.
inline void ExpectBound(bool held, const char* what)
{
    if (held)
        return;
    std::fprintf(stderr, "Bound broken: %s\n", what);
    std::abort();
}

// A writer's output read back and written again must give the same bytes.
inline void ExpectSame(const std::string& first, const std::string& second, const char* what)
{
    if (first == second)
        return;
    std::fprintf(stderr, "Round trip of %s changed %zu bytes into %zu bytes\n--- first:\n%.2000s\n--- second:\n%.2000s\n",
                 what, first.size(), second.size(), first.c_str(), second.c_str());
    std::abort();
}
} // namespace fuzz
