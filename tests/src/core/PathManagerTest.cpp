/*
 * Checks how the path manager builds file paths, from numbered folder types and from names
 * registered at run time. Both lookups fall back to the bare file name if the type or name is
 * unknown, and report the mistake separately. The manager is a singleton, so it is destroyed after
 * each test to keep registrations from leaking into the next.
 */
#include "core/PathManager.h"

#include "core/Logger.h"
#include "nox/Config.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
class PathManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { test::Caught().Clear(); }
    void TearDown() override { nox::NOXDeleteSingletons(); }
};
} // namespace

TEST_F(PathManagerTest, FoldersByType)
{
    nox::PathManager* paths = nox::PathManager::Instance();
    EXPECT_EQ("assets\\levels\\level0.xml", paths->GetPath(NOX_PATH_LEVELS, "level0.xml"));
    EXPECT_EQ("assets\\shaders\\sourcecode\\a.vs", paths->GetPath(NOX_PATH_SHADERSOURCE, "a.vs"));
    EXPECT_EQ("assets\\prefab\\p.xml", paths->GetPath(NOX_PATH_PREFAB, "p.xml"));
    EXPECT_EQ("level0.xml", paths->GetPath(NOX_PATH_NONE, "level0.xml"));
    // The temporary folder comes from the test support and is joined with a forward slash, unlike
    // the asset folders above.
    EXPECT_EQ(test::ScratchFolder() + "/x.txt", paths->GetPath(NOX_PATH_TEMP, "x.txt"));
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(PathManagerTest, OutOfRangeTypeAssertsAndGivesTheBareName)
{
    // NOX_PATH_COUNT and -1 lie just outside the two ends of the valid range, and each call
    // records one assertion.
    EXPECT_EQ("f.xml", nox::PathManager::Instance()->GetPath(NOX_PATH_COUNT, "f.xml"));
    EXPECT_EQ("f.xml", nox::PathManager::Instance()->GetPath(-1, "f.xml"));
    EXPECT_EQ(2u, test::Caught().asserts.size());
}

TEST_F(PathManagerTest, NamedPathsKeepTheFirstRegistration)
{
    nox::PathManager* paths = nox::PathManager::Instance();
    paths->RegisterPath("MyDocuments", "/home/a/");
    paths->RegisterPath("MyDocuments", "/home/b/");
    // The name is appended without a separator, so a registered path has to end in its own slash.
    EXPECT_EQ("/home/a/Save.xml", paths->ConcatWithPath("MyDocuments", "Save.xml"));
    EXPECT_EQ("Save.xml", paths->ConcatWithPath("Nowhere", "Save.xml"));
#if NOX_EDITOR
    // Only editor builds report these two mistakes in error boxes, in the order of the calls.
    // ASSERT stops the test before a missing entry is indexed.
    ASSERT_EQ(2u, test::Caught().errorBoxes.size());
    EXPECT_EQ("PathManager::RegisterPath | Trying to register a path that already exists!\n",
              test::Caught().errorBoxes[0]);
    EXPECT_EQ("PathManager::ConcatWithPath | Non-existing path type!\n", test::Caught().errorBoxes[1]);
#endif
}
