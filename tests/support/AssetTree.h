// A working directory whose "assets" tree is the project's own, linked file by file, so a
// test can put a file of its own beside or in place of one of the game's without touching
// the committed assets. The hostile files the loaders must survive are the fuzz targets'
// corpora (fuzz/corpus/<target>/), which a test copies in by name.
#pragma once

#include "support/TestSupport.h"

#include "platform/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace test
{
class AssetTree
{
public:
    AssetTree() : mRoot(ScratchFolder() + "/asset-tree")
    {
        namespace fs = std::filesystem;
        char cwd[4096];
        EXPECT_NE(nullptr, getcwd(cwd, sizeof(cwd)));
        mOldDirectory = cwd;
        std::error_code ignored;
        fs::remove_all(mRoot, ignored);
        for (const auto& folder : fs::directory_iterator(SourcePath("assets")))
        {
            if (!folder.is_directory())
                continue;
            const fs::path target = fs::path(mRoot) / "assets" / folder.path().filename();
            fs::create_directories(target);
            for (const auto& file : fs::directory_iterator(folder.path()))
                fs::create_symlink(file.path(), target / file.path().filename());
        }
        EXPECT_EQ(0, chdir(mRoot.c_str()));
    }

    ~AssetTree() { EXPECT_EQ(0, chdir(mOldDirectory.c_str())); }

    AssetTree(const AssetTree&) = delete;
    AssetTree& operator=(const AssetTree&) = delete;

    // Writes "assets/<relative>", in place of the game's file of that name if there is one.
    void Write(const std::string& relative, const std::string& bytes)
    {
        const std::string path = mRoot + "/assets/" + relative;
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        EXPECT_TRUE(plat::WriteFileAtomic(path, bytes)) << relative;
    }

    // The bytes of a committed hostile file, fuzz/corpus/<target>/<name>.
    static std::string Hostile(const std::string& target, const std::string& name)
    {
        std::string bytes;
        EXPECT_TRUE(plat::ReadFile(SourcePath("fuzz/corpus/" + target + "/" + name), bytes)) << target << "/" << name;
        return bytes;
    }

    // Copies a hostile file in as "assets/<relative>".
    void WriteHostile(const std::string& relative, const std::string& target, const std::string& name)
    {
        Write(relative, Hostile(target, name));
    }

    const std::string& Root() const { return mRoot; }

private:
    std::string mRoot;
    std::string mOldDirectory;
};
} // namespace test
