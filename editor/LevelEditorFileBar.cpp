// The File bar's file commands and level settings: the level list, save and prefab names,
// global ambient and fog colours, and the level's skyboxes.
#include "editor/LevelEditor.h"

// The client data of a skybox's variables: its place in the gameplay state's list and the
// renderer's, which stay in the same order.
struct SkyboxBinding
{
    int mIndex;
};

void LevelEditor::ClearSkyboxBindings()
{
    for (SkyboxBinding* binding : mSkyboxBindings)
        delete binding;
    mSkyboxBindings.clear();
}
