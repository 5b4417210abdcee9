/*
 * Checks a component's way in from XML and out to it. Load starts at the first setting element,
 * walks its siblings and then runs the loaded hook, while SaveComponentXML adds a Component
 * element to a parent, lets SaveXML fill it and decides whether it stays. Both are driven through
 * a small spinning component that counts its loads.
 */
#include "engine/StandInComponents.h"
#include "nox/Config.h"
#include "support/ObjectTestWorld.h"

#include <tinyxml2.h>

using objtest::ObjectTest;

TEST_F(ObjectTest, LoadReadsEverySiblingSettingAndRunsOnLoaded)
{
    tinyxml2::XMLDocument document;
    ASSERT_EQ(tinyxml2::XML_SUCCESS,
              document.Parse("<Component><Speed>4</Speed><Nested><Speed>9</Speed></Nested><Axis>1 2 3</Axis>"
                             "</Component>"));
    objtest::SpinComponent spin;
    spin.Load(document.RootElement()->FirstChildElement());
    EXPECT_EQ(4.0f, spin.mSpeed); // the nested element is not a setting of its own
    EXPECT_EQ(glm::vec3(1.0f, 2.0f, 3.0f), spin.mAxis);
    EXPECT_EQ(1, spin.loads);

    // A null element means no settings, yet the hook still runs, so the count reaches 2.
    spin.Load(nullptr);
    EXPECT_EQ(2, spin.loads);
#if NOX_EDITOR
    EXPECT_EQ(std::vector<std::string>{"Component::Load | Trying to load invalid element\n"},
              test::Caught().errorBoxes);
#endif
}

TEST_F(ObjectTest, SaveComponentXMLNamesTheTypeAndDropsEmptyElements)
{
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* parent = document.NewElement("Object");
    document.InsertEndChild(parent);

    // A stand-in writes nothing and does not ask to stay: no element is left.
    nox::StandInComponentOf<NOX_CT_GEOMETRY> standIn;
    standIn.SaveComponentXML(parent, &document, nullptr);
    EXPECT_EQ(nullptr, parent->FirstChild());

    // 13 is still an engine type id; above it the game's names apply.
    struct Case
    {
        int type;
        bool keepEmpty;
        const char* name;
    };
    const Case cases[] = {{NOX_CT_PHYSICS, false, "NOX_CT_PHYSICS"},
                          {NOX_CT_NUM, false, "NOX_CT_NUM"},
                          {objtest::GAME_CT_SPIN, true, "GAME_CT_SPIN"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        objtest::SpinComponent spin;
        // The written name follows mType and not the class, so one class can serve for all three
        // ids.
        spin.mType = c.type;
        spin.keepEmpty = c.keepEmpty;
        spin.SaveComponentXML(parent, &document, nullptr);
        const tinyxml2::XMLElement* element = parent->LastChildElement("Component");
        // Stops the test here if the element is missing, as the next lines dereference it.
        ASSERT_NE(nullptr, element);
        EXPECT_STREQ(c.name, element->Attribute("Type"));
        EXPECT_STREQ("0", element->FirstChildElement("Speed")->GetText());
    }

    // An empty element stays only when SaveXML asks for it.
    struct Silent : objtest::SpinComponent
    {
        // Writes nothing and passes keepEmpty on as the answer, so that answer alone decides.
        bool SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject*) override { return keepEmpty; }
    };
    Silent kept;
    kept.keepEmpty = true;
    Silent dropped;
    // Removes the elements of the earlier cases; otherwise first and last being the same would not
    // prove that a single element was added.
    parent->DeleteChildren();
    kept.SaveComponentXML(parent, &document, nullptr);
    dropped.SaveComponentXML(parent, &document, nullptr);
    ASSERT_NE(nullptr, parent->FirstChildElement("Component"));
    EXPECT_EQ(nullptr, parent->FirstChildElement("Component")->FirstChild());
    EXPECT_EQ(parent->FirstChildElement("Component"), parent->LastChildElement("Component"));
}
