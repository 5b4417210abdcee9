/*
 * Checks a table that maps enumerator names to values and back, filled from name lists that end in
 * a null pointer. The fixture registers one enumeration before a test, and the tests add further
 * lists to see which entry wins a clash. Failed lookups are judged by their return value and, in
 * editor builds, by the caught error boxes.
 */
#include "core/StringToEnum.h"

#include "core/Logger.h"
#include "nox/Config.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
class StringToEnumTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::Caught().Clear();
        // The first entry names the enumeration and takes no value, so fruitValues[0] belongs to
        // APPLE. POMME repeats APPLE's value 1 on purpose.
        const char* const fruit[] = {"FRUIT", "APPLE", "PEAR", "POMME", "PLUM", nullptr};
        const s32 fruitValues[] = {1, 2, 1, -7};
        table.AddEnum(fruit, fruitValues);
    }
    void TearDown() override { nox::NOXDeleteSingletons(); }

    std::vector<std::string> Boxes() const { return test::Caught().errorBoxes; }

    nox::StringToEnum table;
};
} // namespace

TEST_F(StringToEnumTest, NamesAndValuesRoundTrip)
{
    const struct
    {
        const char* name;
        s32 value;
        const char* nameOfValue;
    } cases[] = {{"APPLE", 1, "APPLE"}, {"PEAR", 2, "PEAR"}, {"POMME", 1, "APPLE"}, {"PLUM", -7, "PLUM"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value, table.GetValue(c.name));
        EXPECT_EQ(c.nameOfValue, table.GetString("FRUIT", c.value));
    }
    // The names come in ascending order of value, -7, 1, 2, with one name per value, so POMME is
    // absent.
    EXPECT_EQ((std::vector<std::string>{"PLUM", "APPLE", "PEAR"}), table.GetString("FRUIT"));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(StringToEnumTest, FirstRegistrationOfANameOrValueWins)
{
    // The same enumeration again, with one new enumerator and changed old ones.
    const char* const again[] = {"FRUIT", "APPLE", "QUINCE", "PEAR", nullptr};
    // APPLE still reads as 1, yet 5 was a free value and now leads to APPLE. QUINCE gets 2, but 2
    // keeps leading to PEAR.
    const s32 againValues[] = {5, 2, 9};
    table.AddEnum(again, againValues);
    // A second enumeration reusing a name another one registered.
    const char* const colours[] = {"COLOUR", "PLUM", "RED", nullptr};
    const s32 colourValues[] = {3, 4};
    table.AddEnum(colours, colourValues);

    EXPECT_EQ(1, table.GetValue("APPLE"));
    EXPECT_EQ(2, table.GetValue("PEAR"));
    EXPECT_EQ(2, table.GetValue("QUINCE"));
    // GetValue takes no enumeration, so the PLUM of FRUIT hides the one of COLOUR.
    EXPECT_EQ(-7, table.GetValue("PLUM"));
    EXPECT_EQ("PEAR", table.GetString("FRUIT", 2));
    EXPECT_EQ("APPLE", table.GetString("FRUIT", 5));
    EXPECT_EQ("PEAR", table.GetString("FRUIT", 9));
    EXPECT_EQ("PLUM", table.GetString("COLOUR", 3));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(StringToEnumTest, EmptyListsRegisterNothing)
{
    const char* const onlyName[] = {"EMPTY", nullptr};
    const s32 none[] = {0};
    table.AddEnum(onlyName, none);
    table.AddEnum(nullptr, none);
    EXPECT_TRUE(table.GetString("EMPTY").empty());
#if NOX_EDITOR
    EXPECT_EQ(1u, Boxes().size());
#endif
}

TEST_F(StringToEnumTest, UnknownNamesAndValuesAreReported)
{
    // An unknown name gives 0, which an enumerator could also have as its value.
    EXPECT_EQ(0, table.GetValue("APLE"));
    EXPECT_EQ("", table.GetString("VEGETABLE", 1));
    EXPECT_EQ("", table.GetString("FRUIT", 3));
    EXPECT_TRUE(table.GetString("VEGETABLE").empty());
#if NOX_EDITOR
    EXPECT_EQ((std::vector<std::string>{"StringToEnum::GetValue | Unable to find requested enum for APLE\n",
                                        "StringToEnum::GetString | Unable to find requested enum defines!\n",
                                        "StringToEnum::GetString | Unable to find requested value!\n",
                                        "StringToEnum::GetString | Unable to find requested enum defines!\n"}),
              Boxes());
#endif
}
