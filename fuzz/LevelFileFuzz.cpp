// Level files through the level loader: any text is read, its dependencies loaded and its
// objects made and initialised (and stepped once) without harm; the level as the editor
// writes it back, before any step has moved its objects, loads to the same level.
#include "FuzzWorld.h"

#include "nox/Config.h"
#include "world/LevelLoader.h"

#include <tinyxml2.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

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

// The level file `name` loaded and initialised in a state manager of its own, with `steps`
// logic steps run on it. Objects move from their first step on (a box falls), so only worlds
// after the same number of steps can be compared.
fuzz::FuzzState* LoadLevel(const std::string& name, int steps)
{
    nox::System* system = nox::System::Instance();
    delete system->mStateManager;
    // A state's collections join the top stack in its constructor.
    nox::GameObjectCollectionManager::Instance()->PushStack();
    fuzz::FuzzState* state = new fuzz::FuzzState(name);
    system->mStateManager = new nox::GameStateManager(state);
    state->Load();
    state->Init();
    for (int step = 0; step < steps; ++step)
        state->Update();
    return state;
}

// Steps run between loading a level and writing it. Zero: both writes of the round trip are
// of a world just loaded, so they describe the same world. NOX_FUZZ_LEVEL_STEPS sets another
// number, so that the check can be seen to catch a world that changed between the writes: a
// level whose objects move in their first step (a falling box) then fails it, since the
// second write starts from where the first step had moved them.
int StepsBeforeWriting()
{
    const char* steps = std::getenv("NOX_FUZZ_LEVEL_STEPS");
    return steps && *steps ? std::atoi(steps) : 0;
}

// The level file `name` as the editor writes it after loading it and running `steps` steps.
// One step runs after the write, so that every level's objects also update.
std::string LoadAndWrite(const std::string& name, int steps)
{
    fuzz::FuzzState* state = LoadLevel(name, steps);
    tinyxml2::XMLDocument snapshot;
    state->GetLevelLoader()->SaveXMLFile("assets\\levels\\" + name, "Fuzz", state->mLevelObjects, &snapshot);
    tinyxml2::XMLPrinter printer;
    snapshot.Print(&printer);
    const std::string written = printer.CStr();
    state->Update();
    return written;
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
    const std::string written = LoadAndWrite("Fuzz.xml", StepsBeforeWriting());
    // Text beside the root element means nothing in a level, and the XML library neither
    // prints it back the same nor always reads its own printing of it: such documents only
    // have to load without harm.
    if (!HasOneRootAlone(parsed))
        return 0;
    fuzz::WriteFile("assets/levels/Again.xml", written.data(), written.size());
    // The world the written level loads to is the one it was written from: written again
    // after as many steps, it must come back the same.
    fuzz::ExpectSame(written, LoadAndWrite("Again.xml", StepsBeforeWriting()), "a level");
#else
    fuzz::StartLevel("Fuzz.xml");
#endif
    return 0;
}
