// The Graphics inspector: blending, visibility, colours, dissolve and shatter, the shader,
// mesh and material chosen from their folders, and the distortion.
#include "core/PathManager.h"
#include "editor/bars/EditorBars.h"
#include "editor/core/LevelEditor.h"
#include "editor/inspectors/InspectorActions.h"
#include "editor/inspectors/Inspectors.h"
#include "graphics/GraphicsComponent.h"
#include "graphics/Material.h"
#include "graphics/Mesh.h"
#include "graphics/Shader.h"

#include <algorithm>

#include <initializer_list>

namespace
{
using nox::GraphicsComponent;

// Which resource of the shown object's graphics component a choice shows.
enum class Resource
{
    Shader,
    Mesh,
    Material
};

// Ties a resource kind to the editor's list of names and to the bar enumeration showing that list.
struct ChoiceList
{
    // A pointer to member, so the table needs no editor; the callback applies it to the one it
    // receives.
    std::vector<std::string> LevelEditor::*list;
    // Must match the enumeration name given to AddEditorEnumVar for the same resource below.
    const char* enumeration;
};

// Material is the default case, so every path returns a value. A new resource kind needs its own
// case, or it would silently use the material list.
ChoiceList ChoiceOf(Resource resource)
{
    switch (resource)
    {
    case Resource::Shader:
        return {&LevelEditor::mShaderNames, "AvailableShader"};
    case Resource::Mesh:
        return {&LevelEditor::mMeshNames, "AvailableMesh"};
    default:
        return {&LevelEditor::mMaterialNames, "AvailableMaterial"};
    }
}

// The position of the shown object's resource in its list; a name the folder scan did not
// find (a resource from a sub-folder) is appended so that it still shows.
template <Resource resource> void GetResourceChoice(void* value, void* clientData)
{
    // The client data must be the LevelEditor itself, which is what AddComponent passes as
    // mEditor.
    LevelEditor& editor = *static_cast<LevelEditor*>(clientData);
    const nox::GameObjectHandle shown = editor.GetSelectedObject();
    // Returning early leaves the value as the bar supplied it, with no choice written.
    if (!shown.Resolve() || !shown->mGraphicsComponent)
        return;
    const GraphicsComponent& graphics = *shown->mGraphicsComponent;
    const nox::Resource* current = nullptr;
    // The branch is picked at compile time, giving one callback per resource kind with the plain
    // signature the bar expects.
    if constexpr (resource == Resource::Shader)
        current = graphics.GetShader();
    else if constexpr (resource == Resource::Mesh)
        current = graphics.GetMesh();
    else
        current = graphics.GetMaterial();
    if (!current)
        return;
    // The number written is a position in the list, so the list and the enumeration must hold the
    // same names in the same order. In a list of five names, a match on the second gives 1, while
    // a name not found is appended and gives 5.
    const ChoiceList choice = ChoiceOf(resource);
    *static_cast<int*>(value) = ResourceChoice(editor.*choice.list, current->mResourceName, choice.enumeration);
}
} // namespace

// Plain properties are bound to the component's getters and setters, while shader, mesh and
// material go through callbacks that translate between a list position and a name.
void GraphicsInspector::AddComponent(plat::TwBar* bar, nox::Component*)
{
    using Int = Data<int, GraphicsComponent>;
    using Bool = Data<bool, GraphicsComponent>;
    using Float = Data<float, GraphicsComponent>;
    using Colour = DataColor<GraphicsComponent>;

    // The chosen number goes to SetBlendingMode as an int, so NOX_BM_ADD passes 1.
    const plat::TwType blendModes =
        DefineInspectorEnum("BlendModeEnum", {{0, "NOX_BM_NORMAL"}, {1, "NOX_BM_ADD"}, {2, "NOX_BM_SUB"}});
    AddDataVar(bar, "Blend Mode", blendModes, mGroupDefine, mEditor, false,
               new Int(&GraphicsComponent::GetBlendingMode, &GraphicsComponent::SetBlendingMode));
    // The getter's result is compared with zero to give the bool that the entry and the setter
    // use.
    AddDataVar(bar, "Visibility", plat::TW_TYPE_BOOLCPP, mGroupDefine, mEditor, false,
               new Bool([](GraphicsComponent& c) { return c.GetVisible() != 0; }, &GraphicsComponent::SetVisible));
    AddDataVar(
        bar, "Transparent", plat::TW_TYPE_BOOLCPP, mGroupDefine, mEditor, true,
        new Bool([](GraphicsComponent& c) { return c.GetTransparent() != 0; }, &GraphicsComponent::SetTransparent));
    AddDataVar(bar, "Color", plat::TW_TYPE_COLOR32, mGroupDefine + " coloralpha=true", mEditor, false,
               new Colour(&GraphicsComponent::GetColor, &GraphicsComponent::SetColor));
    AddDataVar(bar, "RimColor", plat::TW_TYPE_COLOR32, mGroupDefine + " coloralpha=true", mEditor, false,
               new Colour(&GraphicsComponent::GetRimColor, &GraphicsComponent::SetRimColor));
    AddDataVar(bar, "OutlineColor", plat::TW_TYPE_COLOR32, mGroupDefine + " coloralpha=true", mEditor, false,
               new Colour(&GraphicsComponent::GetOutlineColor, &GraphicsComponent::SetOutlineColor));
    // The entry sets a step but no limits, so the clamp in the setter keeps the factor in range:
    // 1.3 is stored as 1 and -0.2 as 0.
    AddDataVar(bar, "Dissolve Factor", plat::TW_TYPE_FLOAT, mGroupDefine + " step=0.01", mEditor, false,
               new Float(&GraphicsComponent::GetDissolveFactor,
                         [](GraphicsComponent& c, const float& v) { c.SetDissolveFactor(std::clamp(v, 0.0f, 1.0f)); }));
    AddDataVar(bar, "Shatter Amount", plat::TW_TYPE_FLOAT, mGroupDefine + " step=.10", mEditor, false,
               new Float(&GraphicsComponent::GetShatterAmount, &GraphicsComponent::SetShatterAmount));

    const int mode = LevelEditor::CurrentMode();
    // The names are read from the folder each time the inspector is built, and before the
    // enumeration that shows them is made. They live in the editor, not in a local, because the
    // callbacks use the list after this method has returned. Replacing the list also drops names
    // appended earlier; the get callback adds the current one again if needed.
    mEditor->mShaderNames = AssetFolderFiles(NOX_PATH_SHADERS, "*.xml");
    AddEditorEnumVar(bar, mode, "Shader", SetShaderCB, GetResourceChoice<Resource::Shader>, mEditor, mGroupDefine,
                     "AvailableShader", mEditor->mShaderNames, false);
    // Meshes are found by their own extension, where shaders and materials are both xml files told
    // apart by folder.
    mEditor->mMeshNames = AssetFolderFiles(NOX_PATH_MESHES, "*.NOXModel");
    AddEditorEnumVar(bar, mode, "Mesh", SetMeshCB, GetResourceChoice<Resource::Mesh>, mEditor, mGroupDefine,
                     "AvailableMesh", mEditor->mMeshNames, false);
    mEditor->mMaterialNames = AssetFolderFiles(NOX_PATH_MATERIALS, "*.xml");
    AddEditorEnumVar(bar, mode, "Material", SetMaterialCB, GetResourceChoice<Resource::Material>, mEditor, mGroupDefine,
                     "AvailableMaterial", mEditor->mMaterialNames, false);

    // As with the blend mode, these numbers are passed unchanged to the component's setter.
    const plat::TwType distortions = DefineInspectorEnum(
        "DistortionTypeEnum", {{0, "NOX_DT_NONE"}, {1, "NOX_DT_VORTEX_RANDOM"}, {2, "NOX_DT_VORTEX_FIXED"}});
    AddDataVar(bar, "Distortion Type", distortions, mGroupDefine, mEditor, false,
               new Int(&GraphicsComponent::GetDistortionType, &GraphicsComponent::SetDistortionType));
    AddDataVar(bar, "Distortion Scale", plat::TW_TYPE_FLOAT, mGroupDefine + " step=0.01", mEditor, false,
               new Float(&GraphicsComponent::GetDistortionScale, &GraphicsComponent::SetDistortionScale));
}
