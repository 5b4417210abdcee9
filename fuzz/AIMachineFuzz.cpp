// AI machines through an archetype's AI component: the children of the input's root are
// the component's settings (state machines of the game's AI states). The archetype is read,
// copied into instances that are initialised and run for a few steps, without harm and
// within the bounds on machines and states.
#include "GameFuzz.h"

#include "ai/AIComponent.h"
#include "ai/StateMachine.h"
#include "core/FileLimits.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"

#include <tinyxml2.h>

#include <cstddef>
#include <cstdint>

// Feeds generated AI settings through the ordinary level loading path. Setup writes one fixed
// level that places three instances of Fuzz.xml, one named and two random. Each input then
// rewrites that archetype file before the level is started, so the order of write and start
// matters. The level's file name and the object's name must stay the same in both functions, since
// the check looks the named instance up after the steps.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartGame({"meshes", "materials", "shaders", "textures"});
    const char* const level = "<Level>\n"
                              "  <Dependencies><Object>Fuzz.xml</Object></Dependencies>\n"
                              "  <Init><Objects>\n"
                              "    <Object Type=\"Fuzz.xml\"><Name>Fuzzed</Name><Position>1 2 3</Position></Object>\n"
                              "    <Random Type=\"Fuzz.xml\"><Number>2</Number><MaxPos>4 4 4</MaxPos></Random>\n"
                              "  </Objects></Init>\n"
                              "</Level>\n";
    fuzz::WriteFile("assets/levels/Machines.xml", level, std::char_traits<char>::length(level));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tinyxml2::XMLDocument input;
    // A document can parse and still have no root, for example one holding just a comment; either
    // case ends here before any file is written.
    if (input.Parse(reinterpret_cast<const char*>(data), size) != tinyxml2::XML_SUCCESS || !input.RootElement())
        return 0;
    tinyxml2::XMLDocument archetype;
    tinyxml2::XMLElement* object = archetype.NewElement("Object");
    archetype.InsertEndChild(object);
    tinyxml2::XMLElement* component = archetype.NewElement("Component");
    component->SetAttribute("Type", "NOX_CT_AI");
    object->InsertEndChild(component);
    // The root's own name and attributes are dropped: <a x="1"><b/><c/></a> gives an AI component
    // holding b and c. Nodes belong to the document that made them, hence the deep clone into the
    // archetype.
    for (const tinyxml2::XMLNode* child = input.RootElement()->FirstChild(); child; child = child->NextSibling())
        component->InsertEndChild(child->DeepClone(&archetype));
    tinyxml2::XMLPrinter printer;
    archetype.Print(&printer);
    // CStrSize counts the terminating null, which must not end up in the file.
    fuzz::WriteFile("assets/objects/Fuzz.xml", printer.CStr(), static_cast<std::size_t>(printer.CStrSize() - 1));

    fuzz::StartLevel("Machines.xml");
    fuzz::Steps(3);
    const nox::GameObjectHandle handle = nox::System::Instance()->mObjectManager->FindObjectByName("Fuzzed");
    // A missing object or AI component is not a failure; the bounds are then skipped.
    if (handle.IsValid())
    {
        const nox::GameObject* fuzzed = handle.operator->();
        if (const nox::AIComponent* ai = fuzzed->FindComponent<nox::AIComponent>())
        {
            // Checked after the steps, so growth while running counts too; exactly the limit
            // passes.
            fuzz::ExpectBound(ai->mStateMachineContainer.size() <= nox::limits::kMaxStateMachines, "machines");
            for (const auto& machine : ai->mStateMachineContainer)
                fuzz::ExpectBound(machine.second->mStates.size() <= nox::limits::kMaxAIStates, "states");
        }
    }
    return 0;
}
