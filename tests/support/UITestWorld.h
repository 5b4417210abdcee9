// What the user-interface tests share: the whole engine on the scripted platform, run step
// by step as the game runs it, with a state that loads no level (or a menu state on a real
// menu file), archetypes defined from text, and the mouse moved and clicked in UI space.
//
// The display is the fake's desktop (1920 x 1080 unless a test scripts another before
// SetUp), so UI space spans x -960 to 960 and y -540 to 540.
#pragma once

#include "core/FrameRateController.h"
#include "core/HashString.h"
#include "core/Input.h"
#include "core/System.h"
#include "core/Window.h"
#include "objects/GameObject.h"
#include "objects/GameObjectCollection.h"
#include "objects/GameObjectManager.h"
#include "states/GameState.h"
#include "states/GameStateManager.h"
#include "support/TestSupport.h"
#include "ui/UIComponent.h"
#include "ui/UIManager.h"

#include "platform/fake/FakePlatform.h"

#include <glm/ext/quaternion_float.hpp>
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstddef>
#include <cstdio>
#include <string>

namespace uitest
{
// A state without a level file: tests make its objects. Its Init sorts UI objects into
// the UI group as the game's states do.
class BareState : public nox::GameState
{
public:
    explicit BareState(const std::string& level = "") : nox::GameState(level, kSubMenu) {}
    void Load() override
    {
        if (!mLevelName.empty())
            nox::GameState::Load();
    }
    void Init() override
    {
        nox::GameState::Init();
        SortUIObjects();
    }
    void OnLevelComplete(const std::string&) override {}
};

class UIWorld : public ::testing::Test
{
protected:
    // Starts the engine with `first` (a BareState when null), which must be constructed
    // after SetUp, and runs its first step.
    void Start(nox::GameState* first = nullptr)
    {
        mSystem = nox::System::Instance();
        mSystem->Init(first ? first : new BareState());
        RegisterGame();
        Step();
        test::Caught().Clear();
        mLogStart = test::LogFile().size();
        mLogMark = mLogStart;
    }

    void SetUp() override
    {
        plat::fake::Reset();
        plat::fake::SetNow(1000000000ull);
        test::Caught().Clear();
        // First-run settings, whatever an earlier test of this process saved.
        std::remove((test::ScratchFolder() + "/My Documents/Orlith/GlimmerWake/Save.xml").c_str());
        // As the program entry does: the first state's collections join this stack.
        nox::GameObjectCollectionManager::Instance()->PushStack();
    }

    void TearDown() override
    {
        if (mSystem)
        {
            mSystem->Shutdown();
            nox::System::DeleteInstance();
            mSystem = nullptr;
        }
        nox::NOXDeleteSingletons();
        plat::fake::Reset();
    }

    // The game's registrations after System::Init; engine tests override it.
    virtual void RegisterGame() {}

    // One frame holding exactly one fixed step.
    void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            mSystem->mFrameRateController->Reset();
            plat::fake::AdvanceSeconds(1.5 / 60.0);
            mSystem->GameLogicUpdate();
        }
    }

    nox::GameState* Top() const { return mSystem->mStateManager->GetCurrentState(); }

    // Registers the archetype `name` read from `xml` as a master of the current state.
    nox::GameObject* DefineArchetype(const std::string& name, const char* xml)
    {
        nox::GameObjectManager* objects = mSystem->mObjectManager;
        auto* master = new nox::GameObject();
        master->mArchetypeHash = HashString(name);
        master->mArchetypeName = name;
        objects->mMasterObjects.emplace(master->mArchetypeHash, master);
        objects->mStateMasterObjects.push_back(master);
        tinyxml2::XMLDocument document;
        EXPECT_EQ(tinyxml2::XML_SUCCESS, document.Parse(xml)) << xml;
        master->Load(document.FirstChildElement());
        return master;
    }

    // A placed and initialised instance in the top state's UI group.
    nox::GameObject* Make(const std::string& archetype, const glm::vec3& position)
    {
        const nox::GameObjectHandle handle =
            mSystem->mObjectManager->MakeInstanceAt(archetype, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        EXPECT_TRUE(handle.IsValid());
        if (handle.IsValid() && handle->HasComponent(NOX_CT_UI))
            Top()->AddUIObject(handle);
        return handle.IsValid() ? handle.mObject : nullptr;
    }

    nox::GameObject* Named(const std::string& name) const
    {
        const nox::GameObjectHandle handle = mSystem->mObjectManager->FindObjectByName(name);
        return handle.IsValid() ? handle.mObject : nullptr;
    }

    // The cursor to the client pixel under the UI-space point.
    void MoveTo(float x, float y)
    {
        const nox::Window* window = mSystem->mWindow;
        plat::fake::MoveCursor(static_cast<int>(x + window->mClientWidth / 2.0f),
                               static_cast<int>(window->mClientHeight - window->mModeHeight / 2.0f - y));
    }
    void MoveOnto(const nox::GameObject* object) { MoveTo(object->mPosition.x, object->mPosition.y); }

    // The left button for the next step.
    void Press() { plat::fake::PushMouseButton(0, true); }
    void Release() { plat::fake::PushMouseButton(0, false); }
    // Press in one step and release in the next, the cursor resting on `object`.
    void Click()
    {
        Press();
        Step();
        Release();
        Step();
    }

    static nox::UIComponent* UI(nox::GameObject* object) { return object->FindComponent<nox::UIComponent>(); }

    // How many times the user interface has played the sound descriptor `name` since Start.
    std::size_t SoundsPlayed(const std::string& name) const
    {
        return test::Count(test::LogFile().substr(mLogStart), "PlayUISound | " + name + "\n");
    }

    // Logged counts from here on.
    void MarkLog() { mLogMark = test::LogFile().size(); }
    // How many log lines hold `text` since the last MarkLog (or Start). Errors are
    // checked in the log, which both builds write; only the editor-enabled one shows boxes.
    std::size_t Logged(const std::string& text) const { return test::Count(test::LogFile().substr(mLogMark), text); }

    nox::System* mSystem = nullptr;
    std::size_t mLogStart = 0;
    std::size_t mLogMark = 0;
};
} // namespace uitest
