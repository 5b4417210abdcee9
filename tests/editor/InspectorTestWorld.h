// The editor in Pause mode with a few objects of its own, placed far from the start
// level's: tests select some of them, step once so that the ObjectInformation bar is built
// for the selection, then read and edit its variables through the scripted bars.
#pragma once

#include "editor/EditorTestWorld.h"
#include "editor/inspectors/Inspector.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"

#include "platform/bars/BarModel.h"
#include "platform/fake/FakeTweakBars.h"

#include <glm/ext/quaternion_float.hpp>

#include <initializer_list>
#include <string>
#include <vector>

namespace test
{
class InspectorTestWorld : public EditorTestWorld
{
protected:
    void SetUp() override
    {
        EditorTestWorld::SetUp();
        EnterMode(LevelEditor::kPauseMode);
    }

    nox::GameObjectHandle Make(const std::string& file, const std::string& name, const glm::vec3& position)
    {
        nox::GameObjectHandle handle =
            mSystem->mObjectManager->MakeInstanceAt(file, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        EXPECT_TRUE(handle.IsValid()) << file;
        if (handle.IsValid())
            handle->SetName(name);
        return handle;
    }

    // Selects exactly these objects (the first becomes the shown one), then one step builds
    // the ObjectInformation bar and loads its bindings.
    void Select(std::initializer_list<nox::GameObjectHandle> handles)
    {
        Editor().ClearSelection();
        std::vector<nox::GameObjectHandle> ordered(handles);
        for (auto it = ordered.rbegin(); it != ordered.rend(); ++it)
            Editor().SelectObject(*it);
        Step();
    }

    static const char* Bar() { return "ObjectInformation"; }

    static double Number(const std::string& bar, const std::string& item)
    {
        plat::bars::Value value;
        EXPECT_TRUE(plat::fake::ReadBarValue(bar, item, value)) << bar << "/" << item;
        return value.number;
    }

    static const plat::bars::Item* Item(const std::string& item) { return plat::fake::FindBarItem(Bar(), item); }

    // The labels of the bar's layout that lie in `group` (its path starts with it).
    static std::vector<std::string> InGroup(const std::string& group)
    {
        std::vector<std::string> found;
        for (const std::string& entry : plat::fake::BarLayout(Bar()))
            if (entry.compare(0, group.size() + 1, group + "/") == 0)
                found.push_back(entry.substr(group.size() + 1));
        return found;
    }

    int Snapshots() const { return Editor().mUndoStack.Cursor() + 1; }
};
} // namespace test
