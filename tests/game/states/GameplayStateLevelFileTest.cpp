// The gameplay state's own level element: a level that forbids rewinding says so again
// when it is written back, and reads back the same.
#include "support/RewindTestWorld.h"

#include <tinyxml2.h>

namespace
{
using rewindtest::RewindWorld;

class GameplayStateLevelFileTest : public RewindWorld
{
};
} // namespace

TEST_F(GameplayStateLevelFileTest, TheRewindSwitchOfTheLevelIsWrittenBack)
{
    struct Case
    {
        const char* level;
        const char* written; // the element's text, or null for none
    };
    const Case cases[] = {{"Locked.xml", "0"}, {"Empty.xml", nullptr}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        Play(c.level);
        tinyxml2::XMLDocument document;
        tinyxml2::XMLElement* root = document.NewElement("Level");
        document.InsertEndChild(root);
        state().SaveLevelElements(document, *root);
        const tinyxml2::XMLElement* element = root->FirstChildElement("TimeRewind");
        if (!c.written)
        {
            EXPECT_EQ(nullptr, element);
        }
        else
        {
            ASSERT_NE(nullptr, element);
            ASSERT_NE(nullptr, element->FirstChildElement("GlobalRewindEnabled"));
            EXPECT_STREQ(c.written, element->FirstChildElement("GlobalRewindEnabled")->GetText());
            TimeRewindManager reader(1024, 1024, 1024);
            reader.ParseXmlElement(element);
            EXPECT_FALSE(reader.IsGlobalRewindEnabled());
        }
        mState->UnInit();
        mState->Unload();
        delete mState;
        mState = nullptr;
    }
}
