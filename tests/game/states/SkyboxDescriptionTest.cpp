// How a level's and a menu's "Skybox" settings are read.
#include "game/states/SkyboxDescription.h"

#include "core/StringToEnum.h"
#include "core/System.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <string>

namespace
{
// Gives each test a system whose only set-up part is the table from enum names to numbers, which a
// BlendMode text such as NOX_BM_NORMAL needs to become a number.
class SkyboxDescriptionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Drops what earlier tests left behind, so that the check for error boxes counts only this
        // test's own.
        test::Caught().Clear();
        nox::System::Instance()->mStringToEnum = new nox::StringToEnum();
        // The first string names the enum and has no value. The names after it pair with the
        // values in order, NOX_BM_NORMAL with 0 and NOX_BM_ADD with 1, and the null ends the list.
        static const char* const names[] = {"NOX_BLENDING_MODE_TYPES", "NOX_BM_NORMAL", "NOX_BM_ADD", nullptr};
        static const s32 values[] = {0, 1};
        nox::System::Instance()->mStringToEnum->AddEnum(names, values);
    }
    void TearDown() override
    {
        // Has to come before DeleteInstance, as the table is reached through the instance.
        delete nox::System::Instance()->mStringToEnum;
        nox::System::Instance()->mStringToEnum = nullptr;
        nox::System::DeleteInstance();
    }
};
} // namespace

TEST_F(SkyboxDescriptionTest, AMenuEntryStartsFromTheLevelsSkyButWithoutSizeOrTurn)
{
    const SkyboxDescription level;
    const SkyboxDescription menu = SkyboxDescription::MenuStart();
    EXPECT_EQ(level.mMesh, menu.mMesh);
    EXPECT_EQ("SkyDome.NOXModel", menu.mMesh);
    EXPECT_EQ("SkyboxClouds.xml", menu.mMaterial);
    EXPECT_EQ(1.0f, menu.mMultiplier);
    EXPECT_EQ(0.015f, menu.mRotationSpeed);
    // The number that the fixture's table gives NOX_BM_ADD.
    EXPECT_EQ(1, menu.mBlendMode);
    EXPECT_EQ(glm::vec3(0.0f), menu.mScale);
    EXPECT_EQ(glm::vec3(0.0f), menu.mRotationAxis);
    // glm's constructor takes w first, so this is the identity, no turn at all.
    EXPECT_EQ(glm::quat(1.0f, 0.0f, 0.0f, 0.0f), menu.mInitialOrientation);
    EXPECT_EQ((nox::Color{255, 255, 255, 255}), menu.mColor);
    EXPECT_EQ(glm::vec3(100.0f), level.mScale);
}

// Each row feeds one name and text to a new description and checks the field it should change, or
// the default it should leave alone.
TEST_F(SkyboxDescriptionTest, EachSettingReadsItsTextAndAFailedNumberKeepsTheValue)
{
    struct Case
    {
        const char* name;
        const char* text;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*check)(const SkyboxDescription&);
    };
    const Case cases[] = {
        {"InitialAxisAngleRotation", "0 1 0 90",
         [](const SkyboxDescription& s)
         {
             EXPECT_NEAR(0.0f, s.mInitialOrientation.x, 1e-6f);
             // A quaternion holds the half angle: 90 degrees about y gives sin 45 = cos 45 =
             // 0.7071068 for y and w.
             EXPECT_NEAR(0.7071068f, s.mInitialOrientation.y, 1e-6f);
             EXPECT_NEAR(0.0f, s.mInitialOrientation.z, 1e-6f);
             EXPECT_NEAR(0.7071068f, s.mInitialOrientation.w, 1e-6f);
         }},
        // The axis is kept as written and normalised for the rotation; without a direction
        // there is no turn.
        {"InitialAxisAngleRotation", "0 2 0 180",
         [](const SkyboxDescription& s)
         {
             EXPECT_EQ(glm::vec3(0.0f, 2.0f, 0.0f), s.mInitialAxis);
             // Half of 180 degrees is 90, so y is 1 and w is 0. With the axis left at length 2, y
             // would come out as 2.
             EXPECT_NEAR(1.0f, s.mInitialOrientation.y, 1e-6f);
             EXPECT_NEAR(0.0f, s.mInitialOrientation.w, 1e-6f);
         }},
        {"InitialAxisAngleRotation", "0 0 0 90",
         [](const SkyboxDescription& s) { EXPECT_EQ(glm::quat(1.0f, 0.0f, 0.0f, 0.0f), s.mInitialOrientation); }},
        {"Color", "255 128 0 64",
         [](const SkyboxDescription& s) {
             EXPECT_EQ((nox::Color{255, 128, 0, 64}), s.mColor);
         }},
        {"Color", "256 0 0 0",
         [](const SkyboxDescription& s) {
             // 256 is not held at 255 but wraps to 0, as its low eight bits are all zero.
             EXPECT_EQ((nox::Color{0, 0, 0, 0}), s.mColor);
         }},
        {"Color", "9 8",
         [](const SkyboxDescription& s) {
             // Two numbers set only red and green, while blue and alpha keep their 255.
             EXPECT_EQ((nox::Color{9, 8, 255, 255}), s.mColor);
         }},
        {"AxisAngleRotation", "1 0 0 0.5",
         [](const SkyboxDescription& s)
         {
             EXPECT_EQ(glm::vec3(1.0f, 0.0f, 0.0f), s.mRotationAxis);
             // Here the fourth number is a speed and is stored as it stands, unlike the angle of
             // InitialAxisAngleRotation.
             EXPECT_EQ(0.5f, s.mRotationSpeed);
         }},
        {"Multiplier", "lots", [](const SkyboxDescription& s) { EXPECT_EQ(1.0f, s.mMultiplier); }},
        {"Scale", "5 6 7", [](const SkyboxDescription& s) { EXPECT_EQ(glm::vec3(5.0f, 6.0f, 7.0f), s.mScale); }},
        {"BlendMode", "NOX_BM_NORMAL", [](const SkyboxDescription& s) { EXPECT_EQ(0, s.mBlendMode); }},
        {"Mesh", "Sphere.NOXModel", [](const SkyboxDescription& s) { EXPECT_EQ("Sphere.NOXModel", s.mMesh); }},
        {"Nonsense", "1", [](const SkyboxDescription& s) { EXPECT_EQ(glm::vec3(100.0f), s.mScale); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " " + c.text);
        // Made anew for every row, so untouched fields hold the defaults: "lots" leaves the
        // multiplier at 1, and the unknown name "Nonsense" leaves the scale at 100.
        SkyboxDescription sky;
        sky.ParseElement(c.name, c.text);
        c.check(sky);
    }
    // Neither the unreadable number nor the unknown name raises an error box.
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

TEST_F(SkyboxDescriptionTest, OnlySkyboxChildrenMakeEntriesAndEachStartsAfresh)
{
    tinyxml2::XMLDocument document;
    ASSERT_EQ(tinyxml2::XML_SUCCESS,
              document.Parse("<Skyboxes><Skybox><Scale>1 2 3</Scale></Skybox><Cloud/><Skybox/></Skyboxes>"));
    // The second argument is the starting value for each entry. Cloud is passed over, so three
    // children make two entries.
    const std::vector<SkyboxDescription> skies = ParseSkyboxes(document.RootElement(), SkyboxDescription::MenuStart());
    ASSERT_EQ(2u, skies.size());
    EXPECT_EQ(glm::vec3(1.0f, 2.0f, 3.0f), skies[0].mScale);
    // The empty second entry has the menu's zero scale, not the 1 2 3 read just before it.
    EXPECT_EQ(glm::vec3(0.0f), skies[1].mScale);
    // A file without a Skyboxes element hands in null, which gives an empty list.
    EXPECT_TRUE(ParseSkyboxes(nullptr, SkyboxDescription()).empty());
}
