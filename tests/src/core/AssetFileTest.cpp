// Names from data files stay inside the folder they are joined to.
#include "core/AssetFile.h"

#include "core/PathManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(AssetFileTest, OnlyNamesInsideTheirFolderAreAssetNames)
{
    struct Case
    {
        const char* name;
        bool inside;
    };
    // Both slash kinds separate path components, and ".." is refused only as a whole component. So
    // "..name.png" and "a..b\\c.png" pass, while "sub/../x.png" fails even though it would resolve
    // back inside the folder.
    const Case cases[] = {
        {"White.png", true},
        {"sub\\Stone.png", true},
        {"sub/Stone.png", true},
        {"Sky.png0", true},
        {"..name.png", true},
        {"a..b\\c.png", true},
        {"", false},
        {"/etc/passwd", false},
        {"\\Windows\\x.png", false},
        {"C:\\x.png", false},
        {"..", false},
        {"..\\Save.xml", false},
        {"../Save.xml", false},
        {"sub\\..\\..\\x.png", false},
        {"sub/../x.png", false},
        {"sub\\..", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.inside, nox::IsAssetName(c.name)) << c.name;
}

TEST(AssetFileTest, ReadingNamesTheCulpritOrReadsTheFile)
{
    std::string contents;
    EXPECT_TRUE(nox::ReadAssetFile(NOX_PATH_MATERIALS, "White.xml", contents, "Test::Read"));
    EXPECT_NE(std::string::npos, contents.find("<ColorMap>White.png</ColorMap>"));
    // The name is judged as text, before any question of where it leads: the leading ".."
    // component is enough for a refusal, which is logged with the caller's tag and the name as
    // given.
    EXPECT_FALSE(nox::ReadAssetFile(NOX_PATH_MATERIALS, "..\\materials\\White.xml", contents, "Test::Read"));
    EXPECT_EQ(1u, test::Count(test::LogFile(), "Test::Read | Refusing file name outside the assets folder: "
                                               "..\\materials\\White.xml\n"));
    // Missing and empty names are simply missing.
    EXPECT_FALSE(nox::ReadAssetFile(NOX_PATH_MATERIALS, "Missing.xml", contents, "Test::Read"));
    EXPECT_FALSE(nox::ReadAssetFile(NOX_PATH_MATERIALS, "", contents, "Test::Read"));
    // The tag still occurs once in the whole log, so neither the missing nor the empty name added
    // a line.
    EXPECT_EQ(1u, test::Count(test::LogFile(), "Test::Read"));
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
    nox::NOXDeleteSingletons();
}
