// The inspector base, the binding helpers and the primitive getters shared by the inspectors.
#include "editor/inspectors/Inspector.h"

#include "core/EngineEnums.h"
#include "core/Logger.h"
#include "core/PathManager.h"
#include "core/ResourceManager.h"
#include "core/System.h"
#include "editor/bars/EditorBars.h"
#include "editor/core/LevelEditor.h"
#include "editor/files/EditorUndoStack.h"
#include "physics/CollisionDetComponent.h"
#include "physics/CollisionPrimitives.h"

#include <algorithm>

#include <sstream>

// Builds the groups and bound variables of the ObjectInformation bar and reads the shown object's
// collision primitive for display. AddToBar runs an inspector's AddComponent, which can use
// AddDataVar or the container helper; both give the binding to the editor's mDataBindings before
// the bar receives an address inside it, so a binding has to outlive its variables. The primitive
// getters use no binding: they look up the shown object on each call through the client data and
// leave the value alone when there is nothing to read.
InspectorBase::InspectorBase(int componentType, const std::string& groupName, LevelEditor* editor)
    : Expanded(true), mComponentType(componentType), mEditor(editor)
{
    SetGroupName(groupName);
}

// The collapse comes last because a group exists in the bar only once AddComponent has put a
// variable in it.
void InspectorBase::AddToBar(plat::TwBar* bar, nox::Component* component)
{
    plat::TwAddSeparator(bar, "", "");
    AddComponent(bar, component);
    if (!Expanded)
        plat::TwDefine(("ObjectInformation/'" + GroupName + "' opened=false").c_str());
}

// Sets both strings together, so that the define prefix follows the name: "Physics" gives
// "group='Physics' ", whose trailing space lets a caller append further attributes.
void InspectorBase::SetGroupName(const std::string& name)
{
    GroupName = name;
    mGroupDefine = "group='" + GroupName + "' ";
}

void InspectorBase::ParseXmlElement(const std::string& tag, const std::string& text, const tinyxml2::XMLElement*)
{
    if (tag == "Expanded")
    {
        // Read as a number: "0" or "1"; anything else (the word true, 2) keeps the setting.
        std::istringstream in(text);
        // A failed read can still write to its target, so it goes into a copy: "2" fails the
        // stream and Expanded stays as it was.
        bool expanded = Expanded;
        if (in >> expanded)
            Expanded = expanded;
    }
    else if (tag == "GroupName")
        SetGroupName(text);
    else
        NOX_LOG(2) << "Warning - InspectorBase::ParseXmlElement() - Unrecognised tag: " << tag << std::endl;
}

namespace inspector_detail
{
// Defined here because the header only declares EditorUndoStack, while the binding templates there
// need to call it.
void PushEditSnapshot(EditorUndoStack& undo)
{
    undo.PushBarEdit();
}
} // namespace inspector_detail

int AddDataVar(plat::TwBar* bar, const std::string& name, plat::TwType type, const std::string& definition,
               LevelEditor* editor, bool readOnlyInStop, BaseData* binding)
{
    if (!binding)
        return 0;
    if (!editor)
    {
        // Ownership came with the call, so without an editor to hold the binding it is freed here.
        delete binding;
        return 0;
    }
    // The bar keeps the address of the value. Growing the list moves only pointers, so that
    // address stays good.
    editor->mDataBindings.push_back(binding);
    const bool readOnly =
        !binding->HasSetter() || (readOnlyInStop && LevelEditor::CurrentMode() == LevelEditor::kStopMode);
    if (readOnly)
        return plat::TwAddVarRO(bar, name.c_str(), type, binding->ValueAddress(), definition.c_str());
    return plat::TwAddVarRW(bar, name.c_str(), type, binding->ValueAddress(), definition.c_str());
}

// One binding serves all the variables, so it is stored once, and `address(i)` must point at slot
// i inside it.
void AddContainerVarsImpl(plat::TwBar* bar, const std::string& baseName, plat::TwType type, BaseData* binding,
                          std::size_t count, const std::function<void*(std::size_t)>& address,
                          const std::string& definition, const std::string& barName, const std::string& groupBase,
                          const std::string& parentGroup, LevelEditor* editor, bool readOnlyInStop)
{
    if (!editor)
    {
        delete binding;
        return;
    }
    editor->mDataBindings.push_back(binding);
    const bool readOnly =
        !binding->HasSetter() || (readOnlyInStop && LevelEditor::CurrentMode() == LevelEditor::kStopMode);
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::string index = std::to_string(i);
        // With baseName "Show", groupBase "Graph" and i = 2, this adds "Show2" to the group
        // "Graph2".
        const std::string name = baseName + index;
        const std::string define = definition + " group='" + groupBase + index + "'";
        if (readOnly)
            plat::TwAddVarRO(bar, name.c_str(), type, address(i), define.c_str());
        else
            plat::TwAddVarRW(bar, name.c_str(), type, address(i), define.c_str());
        // Nested only after the variable is added, since that is what creates the group.
        plat::TwDefine((barName + "/'" + groupBase + index + "' group='" + parentGroup + "'").c_str());
    }
}

namespace
{
// The shown object's collision primitive, or null.
const nox::CollisionPrimitive* SelectedPrimitive(void* clientData)
{
    const LevelEditor* editor = static_cast<const LevelEditor*>(clientData);
    if (!editor)
        return nullptr;
    // Resolved on every call, because the object may have gone or the selection changed since the
    // bar was built.
    const nox::GameObjectHandle selected = editor->GetSelectedObject();
    if (!selected.Resolve())
        return nullptr;
    const nox::CollisionDetComponent* collider = selected->mCollisionDetComponent;
    return collider ? collider->mPrimitive : nullptr;
}

// The first, second and third shape values of a primitive by its kind.
glm::vec3 ShapeValues(const nox::CollisionPrimitive& primitive)
{
    switch (primitive.mType)
    {
    case NOX_PR_PLANE:
        return static_cast<const nox::CollisionPlane&>(primitive).mNormal;
    case NOX_PR_SPHERE:
        // Slots a kind lacks read 0: a radius of 2.5 gives (2.5, 0, 0).
        return glm::vec3(static_cast<const nox::CollisionSphere&>(primitive).mRadius, 0.0f, 0.0f);
    case NOX_PR_BOX:
        return static_cast<const nox::CollisionBox&>(primitive).mHalfSize;
    case NOX_PR_HEXAGON:
    {
        const auto& hexagon = static_cast<const nox::CollisionHexagon&>(primitive);
        // Side in slot 0 and height in slot 2 match the indices that SetShapeValue writes.
        return glm::vec3(hexagon.mHexSide, 0.0f, hexagon.mHexHeight);
    }
    default:
        return glm::vec3(0.0f);
    }
}

template <int index> void GetPrimitiveValue(void* value, void* clientData)
{
    if (const nox::CollisionPrimitive* primitive = SelectedPrimitive(clientData))
        *static_cast<float*>(value) = ShapeValues(*primitive)[index];
}

// The axis is a template argument because a bar callback receives only the value and the client
// data.
template <int axis> void GetPrimitiveOffset(void* value, void* clientData)
{
    GetSelectedPrimitiveOffset(value, clientData, axis);
}
} // namespace

// GetPrimitiveCB and SetPrimitiveCB build their visibility defines from these names, so they must
// equal the bar's group names exactly.
const char* PrimitiveShapeGroup(int type)
{
    switch (type)
    {
    case NOX_PR_PLANE:
        return "Plane";
    case NOX_PR_SPHERE:
        return "Sphere";
    case NOX_PR_BOX:
        return "Box";
    case NOX_PR_HEXAGON:
        return "Hexagon";
    default:
        return nullptr;
    }
}

// Showing the group on each read completes a change of type: SetPrimitiveCB hides the old group,
// and the next read shows the new one.
void GetPrimitiveCB(void* value, void* clientData)
{
    const nox::CollisionPrimitive* primitive = SelectedPrimitive(clientData);
    if (!primitive)
        return;
    *static_cast<int*>(value) = primitive->mType;
    if (const char* group = PrimitiveShapeGroup(primitive->mType))
    {
        plat::TwDefine((std::string(" ObjectInformation/") + group + " visible=true").c_str());
        return;
    }
    // Said once per editor: the line names no object, and every later box would say the
    // same thing again at the bar's next draw.
    LevelEditor* editor = static_cast<LevelEditor*>(clientData);
    // The editor cannot be null here, as the primitive was found through it.
    if (editor->mShapeGroupMissingSaid)
        return;
    editor->mShapeGroupMissingSaid = true;
    NOX_LOG(2) << "Forgot to add new primitive to GetPrimitiveCB(), their stats cannot be displayed properly"
               << std::endl;
}

void GetSelectedPrimitiveOffset(void* value, void* clientData, int index)
{
    // Entry 3 of the matrix holds the offset, and only its components 0 to 2 are x, y and z.
    if (index < 0 || index > 2)
        return;
    if (const nox::CollisionPrimitive* primitive = SelectedPrimitive(clientData))
        *static_cast<float*>(value) = primitive->mOffsetMatrix[3][index];
}

// The extern declaration in the header gives this const array external linkage; without it the
// array would be local to this file.
const plat::TwGetVarCallback kGetPrimitiveOffsetCB[3] = {GetPrimitiveOffset<0>, GetPrimitiveOffset<1>,
                                                         GetPrimitiveOffset<2>};
const plat::TwGetVarCallback kGetPrimitiveValueCB[3] = {GetPrimitiveValue<0>, GetPrimitiveValue<1>,
                                                        GetPrimitiveValue<2>};

void GetEmptyStringCB(void* value, void*)
{
    // The string belongs to the bar library, so the library's own copy function fills it instead
    // of a plain assignment.
    plat::TwCopyStdStringToLibrary(*static_cast<std::string*>(value), std::string());
}

std::vector<std::string> AssetFolderFiles(int pathType, const char* pattern)
{
    std::vector<std::string> names;
    nox::ListFiles(nox::PathManager::Instance()->GetPath(pathType, ""), names, pattern);
    return names;
}

// Appending at the end keeps earlier positions valid: in a list of "a" and "b", "b" gives 1, and
// an unknown "c" becomes entry 2 and is found there next time.
int ResourceChoice(std::vector<std::string>& list, const std::string& name, const char* enumeration)
{
    const auto found = std::find(list.begin(), list.end(), name);
    if (found != list.end())
        return static_cast<int>(found - list.begin());
    list.push_back(name);
    DefineEnumFromList(nullptr, enumeration, list);
    return static_cast<int>(list.size() - 1);
}

plat::TwType DefineInspectorEnum(const char* name, std::initializer_list<plat::TwEnumVal> entries)
{
    // An initializer list is stored contiguously, so its begin pointer serves as the array the
    // library expects.
    return plat::TwDefineEnum(name, entries.begin(), static_cast<unsigned>(entries.size()));
}
