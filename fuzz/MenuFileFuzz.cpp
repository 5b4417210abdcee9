// Menu files through the level loader, with the game's menu buttons registered: any text
// is loaded as a menu, its UI and text objects made, laid out and run for a few steps
// (picks, hover behaviours, text drawing) without harm and within the bounds on behaviours
// and texts.
#include "GameFuzz.h"

#include "core/FileLimits.h"
#include "objects/GameObject.h"
#include "objects/GameObjectCollection.h"
#include "ui/TextComponent.h"
#include "ui/UIComponent.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartGame({"meshes", "materials", "shaders", "textures", "fonts", "sounds", "sounddescriptors"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::WriteFile("assets/levels/Fuzz.xml", data, size);
    fuzz::FuzzState* state = fuzz::StartLevel("Fuzz.xml");
    // A file that is no XML at all is never started.
    if (!state)
        return 0;
    fuzz::Steps(3);
    for (const auto& entry : state->mLevelObjects.mHandles)
    {
        if (!entry.second.IsValid())
            continue;
        const nox::GameObject* object = entry.second.operator->();
        if (const nox::UIComponent* ui = object->FindComponent<nox::UIComponent>())
            fuzz::ExpectBound(ui->mButtons.size() <= 2 * nox::limits::kMaxButtonBehaviours,
                              "the archetype's behaviours and the level's, each within the bound");
        if (const nox::TextComponent* text = object->FindComponent<nox::TextComponent>())
            fuzz::ExpectBound(text->mText.size() <= nox::limits::kMaxTextLength, "texts");
    }
    return 0;
}
