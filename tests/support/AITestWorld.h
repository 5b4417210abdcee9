// What the AI tests share: a working directory whose "assets/objects/" holds the AI fixture
// archetypes, the enumeration table, an object manager with the engine's components, a
// physics manager with its generators (the states steer bodies) and an AI manager. The
// engine's tests register two probe states; the game's tests register the game's states
// instead (they share the type values).
#pragma once

#include "ai/AIComponent.h"
#include "ai/AIManager.h"
#include "ai/AIState.h"
#include "ai/StateMachine.h"
#include "core/HashString.h"
#include "core/Logger.h"
#include "core/MemoryPool.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "core/XMLHelpers.h"
#include "objects/ComponentState.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "support/PhysicsManagers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace aitest
{
enum
{
    TEST_AI_PROBE = 0,
    TEST_AI_PLAIN = 1
};

// Every hook a probe runs, as "<hook> <state name>".
inline std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// A state that reports its hooks, carries a setting and a target handle in its record, and
// changes to the state named by ChangeTo in its update.
class ProbeState : public nox::AIState
{
public:
    ProbeState() : nox::AIState(TEST_AI_PROBE) {}

    void CopyFrom(const nox::AIState* master) override
    {
        const auto* m = static_cast<const ProbeState*>(master);
        mValue = m->mValue;
        mChangeTo = m->mChangeTo;
        mTarget = m->mTarget;
    }
    void ParseXMLElement(const std::string& tag, const std::string& text, const tinyxml2::XMLElement*) override
    {
        if (tag == "Value")
            nox::ParseXMLText(text, mValue);
        else if (tag == "ChangeTo")
            mChangeTo = text;
    }
    void Init() override { Log("init"); }
    void OnEnter() override { Log("enter"); }
    void OnExit() override { Log("exit"); }
    void UpdateState() override
    {
        Log("update");
        if (!mChangeTo.empty())
            mMachine->ChangeStateByName(mChangeTo);
    }
    template <class Record> void RecordFields(Record& record, const ProbeState* m)
    {
        record.Handle(mTarget, this, m);
        record.Field(mValue, m ? &m->mValue : nullptr);
    }
    void SaveState(nox::MemoryPool* pool, const nox::AIState* master, bool delta) override
    {
        nox::SaveRecord<u32>(*this, *pool, static_cast<const ProbeState*>(master), delta);
    }
    void LoadState(nox::MemoryPool* pool, const nox::AIState* master) override
    {
        nox::LoadRecord<u32>(*this, *pool, static_cast<const ProbeState*>(master));
    }

    void Log(const char* hook) { Calls().push_back(std::string(hook) + " " + mName); }

    float mValue = 0.0f;
    std::string mChangeTo;
    nox::GameObjectHandle mTarget;
};

// A state with no fields of its own: its record is the base one (the active flag).
class PlainState : public nox::AIState
{
public:
    PlainState() : nox::AIState(TEST_AI_PLAIN) {}
    void CopyFrom(const nox::AIState* master) override { mActive = master->mActive; }
    void ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*) override {}
    void Init() override {}
    void UpdateState() override { Calls().push_back("update " + mName); }
};

class AIWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::Caught().Clear();
        Calls().clear();
        char cwd[4096];
        ASSERT_NE(nullptr, getcwd(cwd, sizeof(cwd)));
        mOldDirectory = cwd;
        ASSERT_EQ(0, chdir(test::SourcePath("tests/fixtures/ai").c_str()));

        phystest::MakePhysicsManagers();
        nox::System::Instance()->mAIManager = new nox::AIManager();
        RegisterStates();
        test::Caught().Clear();
        mLogStart = test::LogFile().size();
    }

    void TearDown() override
    {
        // Objects first: their AI components give machines and states back to the manager.
        nox::System* system = nox::System::Instance();
        delete system->mObjectManager;
        system->mObjectManager = nullptr;
        delete system->mAIManager;
        system->mAIManager = nullptr;
        phystest::DeletePhysicsManagers();
        nox::System::DeleteInstance();
        nox::NOXDeleteSingletons();
        EXPECT_EQ(0, chdir(mOldDirectory.c_str()));
    }

    // The probe states under TEST_AISTATE_TYPES.
    virtual void RegisterStates()
    {
        static const char* const names[] = {"TEST_AISTATE_TYPES", "TEST_AI_PROBE", "TEST_AI_PLAIN", nullptr};
        static const s32 values[] = {TEST_AI_PROBE, TEST_AI_PLAIN};
        nox::System::Instance()->mStringToEnum->AddEnum(names, values);
        nox::AddFactory(new nox::Factory<nox::AIState, ProbeState>(TEST_AI_PROBE, 16), ai()->mAIStateFactories);
        nox::AddFactory(new nox::Factory<nox::AIState, PlainState>(TEST_AI_PLAIN, 16), ai()->mAIStateFactories);
    }

    static nox::AIManager* ai() { return nox::System::Instance()->mAIManager; }
    static nox::GameObjectManager* objects() { return nox::System::Instance()->mObjectManager; }

    // The states of class T (registered under `type`) still taken from its factory.
    template <class T> static u32 StatesInUse(int type)
    {
        auto* factory = dynamic_cast<nox::Factory<nox::AIState, T>*>(ai()->mAIStateFactories.at(type));
        return factory ? factory->mAllocator->GetStats().mObjectsInUse : 0;
    }

    // Reads the machines of an AI component element's XML (its children) into `component`.
    static void Parse(nox::AIComponent& component, const std::string& xml)
    {
        tinyxml2::XMLDocument document;
        ASSERT_EQ(tinyxml2::XML_SUCCESS, document.Parse(xml.c_str()));
        component.Load(document.FirstChildElement()->FirstChildElement());
    }

    // A placed, initialised instance of the archetype.
    static nox::GameObject* Spawn(const std::string& archetype, const glm::vec3& position = glm::vec3(0.0f),
                                  const std::string& name = "")
    {
        nox::GameObject* object = objects()->MakeInstance(archetype);
        if (!name.empty())
            object->SetName(name);
        object->SetTransform(position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        return object;
    }

    // Occurrences of `text` in what the log file got since the test began. Every level goes
    // to the file in both builds (the shipping build shows no message boxes).
    int Logged(const std::string& text) const
    {
        return static_cast<int>(test::Count(test::LogFile().substr(mLogStart), text));
    }

    std::string mOldDirectory;
    std::size_t mLogStart = 0;
};
} // namespace aitest
