// The game's archetype files as the renderer meets their objects: an object is drawn only
// when its graphics component has a mesh, a shader program and a material, so an archetype
// that shows itself names all three. A cloth's mesh is the one its cloth component builds
// and uploads every step, so a cloth archetype names only the other two.
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <filesystem>
#include <string>

namespace
{
std::string ChildText(const tinyxml2::XMLElement* component, const char* name)
{
    const tinyxml2::XMLElement* child = component->FirstChildElement(name);
    return child && child->GetText() ? child->GetText() : "";
}

bool HasComponent(const tinyxml2::XMLElement* object, const char* type)
{
    for (const tinyxml2::XMLElement* component = object->FirstChildElement("Component"); component;
         component = component->NextSiblingElement("Component"))
        if (component->Attribute("Type", type))
            return true;
    return false;
}
} // namespace

TEST(ArchetypeFilesTest, EveryVisibleArchetypeNamesWhatTheRendererDrawsItWith)
{
    size_t drawn = 0;
    // The editor's own archetypes sit in a folder below the game's.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(test::SourcePath("assets/objects")))
    {
        if (!entry.is_regular_file())
            continue;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        tinyxml2::XMLDocument document;
        ASSERT_EQ(tinyxml2::XML_SUCCESS, document.LoadFile(entry.path().string().c_str()));
        const tinyxml2::XMLElement* object = document.FirstChildElement("Object");
        ASSERT_NE(nullptr, object);
        const bool cloth = HasComponent(object, "GAME_CT_CLOTH");
        for (const tinyxml2::XMLElement* component = object->FirstChildElement("Component"); component;
             component = component->NextSiblingElement("Component"))
        {
            const char* type = component->Attribute("Type");
            // Hidden ones (the gun's beams) get their look from the code that shows them.
            if (!type || std::string(type) != "NOX_CT_GRAPHICS" || ChildText(component, "Visible") == "0")
                continue;
            ++drawn;
            EXPECT_FALSE(ChildText(component, "ShaderProgram").empty());
            EXPECT_FALSE(ChildText(component, "Material").empty());
            EXPECT_TRUE(cloth || !ChildText(component, "Mesh").empty());
        }
    }
    EXPECT_GT(drawn, 0u);
}
