// Level files through the level loader: any text is read, its dependencies loaded and its
// objects made and initialised without harm; the level as the editor writes it back loads
// to the same level.
#include "FuzzWorld.h"

#include "nox/Config.h"
#include "world/LevelLoader.h"

#include <tinyxml2.h>

#include <cstddef>
#include <cstdint>

namespace
{
#if NOX_EDITOR
// One element at the top, beside nothing but a declaration or comments.
bool HasOneRootAlone(const tinyxml2::XMLDocument& document)
{
    int elements = 0;
    for (const tinyxml2::XMLNode* node = document.FirstChild(); node; node = node->NextSibling())
    {
        if (node->ToElement())
            ++elements;
        else if (!node->ToDeclaration() && !node->ToComment())
            return false;
    }
    return elements == 1;
}

// The level file `name` as the editor writes it after loading it.
std::string LoadAndWrite(const std::string& name)
{
    fuzz::FuzzState* state = fuzz::StartLevel(name);
    tinyxml2::XMLDocument snapshot;
    state->GetLevelLoader()->SaveXMLFile("assets\\levels\\" + name, "Fuzz", state->mLevelObjects, &snapshot);
    tinyxml2::XMLPrinter printer;
    snapshot.Print(&printer);
    return printer.CStr();
}
#endif
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::WriteFile("assets/levels/Fuzz.xml", data, size);
#if NOX_EDITOR
    tinyxml2::XMLDocument parsed;
    if (parsed.Parse(reinterpret_cast<const char*>(data), size) != tinyxml2::XML_SUCCESS)
    {
        fuzz::StartLevel("Fuzz.xml");
        return 0;
    }
    const std::string written = LoadAndWrite("Fuzz.xml");
    // Text beside the root element means nothing in a level, and the XML library neither
    // prints it back the same nor always reads its own printing of it: such documents only
    // have to load without harm.
    if (!HasOneRootAlone(parsed))
        return 0;
    fuzz::WriteFile("assets/levels/Again.xml", written.data(), written.size());
    fuzz::ExpectSame(written, LoadAndWrite("Again.xml"), "a level");
#else
    fuzz::StartLevel("Fuzz.xml");
#endif
    return 0;
}
