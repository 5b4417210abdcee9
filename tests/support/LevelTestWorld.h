// What the state and level tests share: a copy of the level fixtures in the test's scratch
// folder as the working directory (so saved files land there), the enumeration table, an
// object manager with the engine's component factories and a dial component, every
// resource manager, the grid, the timing, and a renderer on the scripted window whose
// buffer swaps count the loading screens.
#pragma once

#include "audio/SoundManager.h"
#include "core/EngineEnums.h"
#include "core/FrameRateController.h"
#include "core/SaveManager.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "core/Window.h"
#include "core/XMLHelpers.h"
#include "engine/EngineRegistration.h"
#include "graphics/CameraManager.h"
#include "graphics/FontManager.h"
#include "graphics/GraphicsManager.h"
#include "graphics/MaterialManager.h"
#include "graphics/MeshManager.h"
#include "graphics/ParticleSystemManager.h"
#include "graphics/ShaderManager.h"
#include "graphics/TextureManager.h"
#include "grid/GridManager.h"
#include "objects/AttachmentManager.h"
#include "objects/Component.h"
#include "objects/GameObject.h"
#include "objects/GameObjectCollection.h"
#include "objects/GameObjectManager.h"
#include "states/GameState.h"
#include "states/GameStateManager.h"
#include "support/GraphicsManagers.h"
#include "support/TestSupport.h"
#include "world/LevelLoader.h"

#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace leveltest
{
enum
{
    GAME_CT_DIAL = 42
};

// Every call a dial makes, as "<what> <object name or ID>".
inline std::vector<std::string>& DialCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

// A component with one setting written only where it differs from the archetype's.
class DialComponent : public nox::Component
{
public:
    static constexpr int kComponentType = GAME_CT_DIAL;
    DialComponent() : nox::Component(GAME_CT_DIAL) {}

    void ParseXMLElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement*) override
    {
        if (name == "Speed")
            nox::ParseXMLText(text, mSpeed);
    }
    void CopyFrom(const nox::Component* source) override { mSpeed = static_cast<const DialComponent*>(source)->mSpeed; }
    void Init() override { Log("init"); }
    void Update() override { Log("update"); }
    void PostUpdate() override { Log("postupdate"); }
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override
    {
        const DialComponent* masterDial = master ? master->FindComponent<DialComponent>() : nullptr;
        nox::WriteXMLElementIfChanged<float>(element, document, "Speed", &DialComponent::GetSpeed, masterDial, this);
        return false;
    }
    float GetSpeed() const { return mSpeed; }

    void Log(const char* what)
    {
        DialCalls().push_back(std::string(what) + " " + std::to_string(mOwner ? mOwner->GetID() : 0));
    }

    float mSpeed = 0.0f;
};

// A state recording what the loader hands it, with the loaded textures at that moment.
class RecordingState : public nox::GameState
{
public:
    explicit RecordingState(const std::string& level) : nox::GameState(level, kGameplay) {}

    void ParseLevelElement(const std::string& name, const std::string& text,
                           const tinyxml2::XMLElement* element) override
    {
        const bool textureLoaded = nox::System::Instance()->mTextureManager->HasResource("Bark.png");
        elements.push_back(name + "=" + text + (element ? "" : " without element") +
                           (textureLoaded ? " after the dependencies" : ""));
    }
    void OnLevelComplete(const std::string&) override {}

    std::vector<std::string> elements;
};

class LevelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plat::fake::Reset();
        test::Caught().Clear();
        DialCalls().clear();

        char cwd[4096];
        ASSERT_NE(nullptr, getcwd(cwd, sizeof(cwd)));
        mOldDirectory = cwd;
        namespace fs = std::filesystem;
        mWorld = test::ScratchFolder() + "/world";
        fs::remove_all(mWorld);
        fs::create_directories(mWorld);
        fs::copy(test::SourcePath("tests/fixtures/levels"), mWorld, fs::copy_options::recursive);
        fs::create_directories(mWorld + "/assets/grids");
        ASSERT_EQ(0, chdir(mWorld.c_str()));

        nox::System* system = nox::System::Instance();
        system->mStringToEnum = new nox::StringToEnum();
        RegisterEngineEnums();
        static const char* const componentNames[] = {"GAME_COMPONENT_TYPES", "GAME_CT_DIAL", nullptr};
        static const s32 componentValues[] = {GAME_CT_DIAL};
        system->mStringToEnum->AddEnum(componentNames, componentValues);

        nox::SaveManager::Instance()->mSettings["FullScreen"] = "0";
        system->mWindow = new nox::Window();
        test::MakeGraphicsManagers();
        system->mParticleSystemManager = new nox::ParticleSystemManager();
        system->mSoundManager = new nox::SoundManager();
        system->mFrameRateController = new nox::FrameRateController(60.0f);
        system->mObjectManager = new nox::GameObjectManager();
        system->mGridManager = new nox::GridManager();
        system->mAttachmentManager = new nox::AttachmentManager();
        nox::RegisterEngineComponents();
        nox::AddFactory(new nox::Factory<nox::Component, DialComponent>(GAME_CT_DIAL, 64),
                        system->mObjectManager->mComponentFactories);
        // The first state's collection stack, as the program entry pushes it.
        nox::GameObjectCollectionManager::Instance()->PushStack();
        test::Caught().Clear();
    }

    void TearDown() override
    {
        nox::System* system = nox::System::Instance();
        delete system->mStateManager;
        system->mStateManager = nullptr;
        for (nox::GameState* state : mLooseStates)
        {
            state->UnInit();
            delete state;
        }
        delete system->mObjectManager;
        delete system->mGridManager;
        delete system->mAttachmentManager;
        delete system->mFrameRateController;
        delete system->mSoundManager;
        delete system->mParticleSystemManager;
        test::DeleteGraphicsManagers();
        delete system->mWindow;
        delete system->mStringToEnum;
        nox::System::DeleteInstance();
        nox::NOXDeleteSingletons();
        plat::fake::Reset();
        EXPECT_EQ(0, chdir(mOldDirectory.c_str()));
    }

    // A state driven by the test itself (not by a state manager), deleted at tear-down.
    template <class T = RecordingState> T* MakeState(const std::string& level)
    {
        T* state = new T(level);
        mLooseStates.push_back(state);
        return state;
    }

    // A state manager over a first state of the level, after its first step.
    nox::GameStateManager* StartManager(const std::string& level)
    {
        nox::System* system = nox::System::Instance();
        system->mStateManager = new nox::GameStateManager(new RecordingState(level));
        system->mStateManager->Update();
        return system->mStateManager;
    }

    static nox::System* system() { return nox::System::Instance(); }
    static int Swaps() { return plat::fake::Window().swapCount; }

    // Level-2 messages caught so far containing `text`.
    static int Boxes(const std::string& text)
    {
        int count = 0;
        for (const std::string& box : test::Caught().errorBoxes)
            count += box.find(text) != std::string::npos;
        return count;
    }

    // The live object of the group with that name, or null.
    static nox::GameObject* Named(const nox::GameObjectGroup& group, const std::string& name)
    {
        for (const auto& entry : group.mHandles)
            if (entry.second.IsValid() && entry.second->GetName() == name)
                return entry.second.operator->();
        return nullptr;
    }

    std::string mOldDirectory;
    std::string mWorld;
    std::vector<nox::GameState*> mLooseStates;
};
} // namespace leveltest
