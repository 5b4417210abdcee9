// The Trigger inspector: the region's name, its type bits as two lists (set and unset), its
// agents and clients, and whether every agent must be inside.
#include "ai/TriggerRegionComponent.h"
#include "core/HashString.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "editor/bars/EditorBars.h"
#include "editor/core/LevelEditor.h"
#include "editor/inspectors/InspectorActions.h"
#include "editor/inspectors/Inspectors.h"

#include <utility>
#include <vector>

namespace
{
using nox::TriggerRegionComponent;

// Turns the region's id-to-name table into the id and name pairs that the enumeration variables
// take, in the table's own order. An empty table gives an empty list.
std::vector<std::pair<int, std::string>> Pairs(const TriggerRegionComponent::NameTable& names)
{
    std::vector<std::pair<int, std::string>> pairs;
    for (const auto& entry : names)
        pairs.emplace_back(static_cast<int>(entry.first), entry.second);
    return pairs;
}
} // namespace

void BuildTriggerRegionTypeLists(LevelEditor& editor, const TriggerRegionComponent& region)
{
    // Both lists are emptied first, so the function can run again after the region's type bits
    // change without leaving old names behind.
    editor.mTriggerRegionTypes.clear();
    editor.mUnusedTriggerRegionTypes.clear();
    const char* const names[] = {"MULTI_ENTER",   "MULTI_LEAVE",    "SINGLE_ENTER",  "SINGLE_LEAVE",
                                 "ALWAYS_INSIDE", "ALWAYS_OUTSIDE", "SINGLE_INSIDE", "SINGLE_OUTSIDE"};
    const nox::StringToEnum* enums = nox::System::Instance()->mStringToEnum;
    for (const char* name : names)
    {
        const u32 value = enums ? static_cast<u32>(enums->GetValue(name)) : 0u;
        // Comparing with the whole value means a name that stands for several bits counts as set
        // only when the region has all of them. With region bits 0101, a value of 0100 is set and
        // 0010 is not.
        if ((region.mTriggerRegionType & value) == value)
            editor.mTriggerRegionTypes.push_back(name);
        else
            editor.mUnusedTriggerRegionTypes.push_back(name);
    }
    // The enumerations are defined from the finished lists, so these two calls must stay after the
    // loop.
    DefineEnumFromList(nullptr, "UnusedTriggerRegionType", editor.mUnusedTriggerRegionTypes);
    DefineEnumFromList(nullptr, "TriggerRegionType", editor.mTriggerRegionTypes);
}

void TriggerInspector::AddComponent(plat::TwBar* bar, nox::Component* component)
{
    using C = TriggerRegionComponent;
    AddStringVar<C>(
        bar, "Region Name",
        [](C& c, const std::string& name)
        {
            // Name and hash are stored together, since the hash is derived from the name and would
            // otherwise still answer to the old one.
            c.mRegionName = name;
            c.mRegionNameHash = HashString(name);
        },
        &C::GetRegionName, mGroupDefine, mEditor, false);

    // The cast gives null for a null component or one of another type. The type lists then keep
    // what they held, and the agent and client lists are shown empty.
    const auto* region = dynamic_cast<const C*>(component);
    // This has to run before the variables below, which are handed the two lists it fills.
    if (region)
        BuildTriggerRegionTypeLists(*mEditor, *region);
    const int mode = LevelEditor::CurrentMode();
    // The set types go with the remove callback and the unset ones with the add callback, so
    // choosing an entry moves it to the other list's side.
    AddEditorEnumVar(bar, mode, "Region Type", RemoveRegionTypeCB, GetNothingCB, mEditor, mGroupDefine,
                     "TriggerRegionType", mEditor->mTriggerRegionTypes, false);
    AddEditorEnumVar(bar, mode, "Unused Region Type", AddRegionTypeCB, GetNothingCB, mEditor, mGroupDefine,
                     "UnusedTriggerRegionType", mEditor->mUnusedTriggerRegionTypes, false);
    AddEditorPairEnumVar(bar, mode, "Agent Name", RemoveAgentCB, GetNothingCB, mEditor, "group='Trigger Agent'",
                         "AvailableTriggerRegionAgent", region ? Pairs(region->mAgentNames) : Pairs({}), false);
    AddEditorVarCB(bar, mode, "Add Agent", plat::TW_TYPE_STDSTRING, AddAgentCB, GetEmptyStringCB, mEditor,
                   "group='Trigger Agent'", false);
    AddEditorPairEnumVar(bar, mode, "Client Name", RemoveClientCB, GetNothingCB, mEditor, "group='Trigger Client'",
                         "AvailableTriggerRegionClient", region ? Pairs(region->mClientNames) : Pairs({}), false);
    AddEditorVarCB(bar, mode, "Add Client", plat::TW_TYPE_STDSTRING, AddClientCB, GetEmptyStringCB, mEditor,
                   "group='Trigger Client'", false);
    // A group comes into being with its first variable, so nesting the two groups under the
    // component's group has to wait until the variables above are added.
    plat::TwDefine((" ObjectInformation/'Trigger Agent' " + mGroupDefine).c_str());
    plat::TwDefine((" ObjectInformation/'Trigger Client' " + mGroupDefine).c_str());

    AddDataVar(bar, "Strict Agents", plat::TW_TYPE_BOOLCPP, mGroupDefine, mEditor, false,
               new Data<bool, C>(
                   &C::IsStrictAgents, [](C& c, const bool& v)
                   { c.mFlags = static_cast<u8>(v ? c.mFlags | C::kStrictAgents : c.mFlags & ~C::kStrictAgents); }));
}
