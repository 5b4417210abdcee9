// A scratch folder that is the working directory while a benchmark scene lives: it holds
// "assets/objects/" for the scene's archetypes and goes away, with the old working
// directory restored, when the scene does.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace bench
{
class ScratchAssets
{
public:
    // `pattern` is a mkdtemp pattern ending in "XXXXXX".
    explicit ScratchAssets(std::string pattern)
    {
        mFolder = mkdtemp(&pattern[0]);
        std::system(("mkdir -p " + mFolder + "/assets/objects").c_str());
        char cwd[4096];
        mOldFolder = getcwd(cwd, sizeof(cwd)) ? cwd : ".";
        if (chdir(mFolder.c_str()) != 0)
            std::abort();
    }

    ~ScratchAssets()
    {
        if (chdir(mOldFolder.c_str()) != 0)
            std::abort();
        std::system(("rm -rf " + mFolder).c_str());
    }

    ScratchAssets(const ScratchAssets&) = delete;
    ScratchAssets& operator=(const ScratchAssets&) = delete;

    // An archetype file in "assets/objects/".
    void Write(const char* name, const char* text)
    {
        if (FILE* file = std::fopen((mFolder + "/assets/objects/" + name).c_str(), "w"))
        {
            std::fputs(text, file);
            std::fclose(file);
        }
    }

private:
    std::string mFolder;
    std::string mOldFolder;
};
} // namespace bench
