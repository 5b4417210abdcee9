// What the object-model tests share: a working directory whose "assets/objects/" holds the
// fixture archetypes, the enumeration table with the engine's names and a few game names,
// an object manager with the engine's component factories, and a test component with
// recorded state and a message handler.
#pragma once

#include "core/EngineEnums.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "core/XMLHelpers.h"
#include "engine/EngineRegistration.h"
#include "objects/ComponentState.h"
#include "objects/GameObject.h"
#include "objects/GameObjectCollection.h"
#include "objects/GameObjectManager.h"
#include "objects/MessageHandlingComponent.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace objtest
{
// Runs object-model tests against a real object manager whose components record what was done to
// them. The fixture's set-up enters the names and numbers below in the enumeration table, then
// registers a factory for each test component, so archetypes read from the working directory can
// use them. The components append their updates and destructions to one static log, which outlives
// a test and is therefore emptied at each set-up. Tear-down takes the managers apart and returns
// to the old directory.
enum
{
    GAME_CT_SPIN = 40,
    GAME_CT_EXTRA = 41,
    GAME_GOT_SPINNER = 16,
    GAME_GOF_GLOWS = 2
};

struct PingMessage : nox::Message
{
    int strength = 0;
};

// A component with four recorded fields (an 8-bit mask), two settings and a handler.
class SpinComponent : public nox::MessageHandlingComponent<SpinComponent>
{
public:
    static constexpr int kComponentType = GAME_CT_SPIN;
    SpinComponent() : MessageHandlingComponent(GAME_CT_SPIN) {}

    // Without a master there is nothing to compare with, so a delta request then falls back to a
    // full record and each field gets a null reference value.
    void SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta) override
    {
        const auto* m = static_cast<const SpinComponent*>(master);
        // The 4 covers the three Field calls and the Handle call; a new recorded field needs a
        // larger count here and in LoadState.
        nox::StateWriter<nox::RecordMask<4>> record(*pool, delta && m);
        record.Field(mSpeed, m ? &m->mSpeed : nullptr);
        record.Field(mAxis, m ? &m->mAxis : nullptr);
        record.Field(mTurns, m ? &m->mTurns : nullptr);
        record.Handle(mTarget, this, m);
    }
    void LoadState(nox::MemoryPool* pool, const nox::Component* master) override
    {
        const auto* m = static_cast<const SpinComponent*>(master);
        // The calls carry no field names, so their order and types must follow SaveState exactly:
        // speed, axis, turns, target.
        nox::StateReader<nox::RecordMask<4>> record(*pool);
        record.Field(mSpeed, m ? &m->mSpeed : nullptr);
        record.Field(mAxis, m ? &m->mAxis : nullptr);
        record.Field(mTurns, m ? &m->mTurns : nullptr);
        record.Field(mTarget, m ? &m->mTarget : nullptr);
    }
    // Other element names are ignored, so mTurns and mTarget keep their values whatever the XML
    // holds.
    void ParseXMLElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement*) override
    {
        std::istringstream in(text);
        if (name == "Speed")
            nox::ParseXMLText(text, mSpeed);
        else if (name == "Axis")
            nox::ReadVec3(in, mAxis);
    }
    void OnLoaded() override { ++loads; }
    // The counters and keepEmpty stay out of the copy, so a copy's loads and pings tell only what
    // happened to that copy.
    void CopyFrom(const nox::Component* source) override
    {
        const auto* s = static_cast<const SpinComponent*>(source);
        mSpeed = s->mSpeed;
        mAxis = s->mAxis;
        mTurns = s->mTurns;
        mTarget = s->mTarget;
    }
    // Logs the call; then destroys the object VictimOnUpdate names, if it is live.
    void Update() override
    {
        // Logging first keeps "update" ahead of a "destroy" entry that the destruction below may
        // add.
        Log("update");
        if (VictimOnUpdate().IsValid())
            nox::System::Instance()->mObjectManager->DestroyObject(VictimOnUpdate());
    }
    // One handle serves all components of both types, so whichever updates first while it is valid
    // makes the destruction.
    static nox::GameObjectHandle& VictimOnUpdate()
    {
        static nox::GameObjectHandle victim;
        return victim;
    }
    void OnDestroy() override { Log("destroy"); }
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject*) override
    {
        nox::WriteXMLElement(element, document, "Speed", mSpeed);
        return keepEmpty;
    }
    // Adds up strengths rather than counting messages: two pings of 2 and 3 leave pings at 5.
    void OnPing(PingMessage* message) { pings += message->strength; }

    // The number is the component type, not the object's ID: "update 40" comes from a
    // SpinComponent and "update 41" from an ExtraComponent.
    void Log(const char* what) { Calls().push_back(std::string(what) + " " + std::to_string(mType)); }
    static std::vector<std::string>& Calls()
    {
        static std::vector<std::string> calls;
        return calls;
    }

    float mSpeed = 0.0f;
    glm::vec3 mAxis = glm::vec3(0.0f);
    u32 mTurns = 0;
    nox::GameObjectHandle mTarget;
    int loads = 0;
    int pings = 0;
    // Returned as it is by SaveXML, so a test can choose either result; the speed is written in
    // both cases.
    bool keepEmpty = false;
};

// Same behaviour under another type id, for a component an archetype lacks.
class ExtraComponent : public SpinComponent
{
public:
    // Hides the inherited constant, which would otherwise give 40 for this class too.
    static constexpr int kComponentType = GAME_CT_EXTRA;
    // The base constructor has already set the type to GAME_CT_SPIN, so it is replaced here in the
    // body.
    ExtraComponent() { mType = GAME_CT_EXTRA; }
};

class ObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::Caught().Clear();
        SpinComponent::Calls().clear();
        // A handle left by an earlier test would otherwise carry over, since the static lives as
        // long as the process.
        SpinComponent::VictimOnUpdate() = nox::GameObjectHandle();
        char cwd[4096];
        ASSERT_NE(nullptr, getcwd(cwd, sizeof(cwd)));
        mOldDirectory = cwd;
        // The old directory has to be read before this change, or tear-down could not go back to
        // it.
        ASSERT_EQ(0, chdir(test::SourcePath("tests/fixtures/objects").c_str()));

        nox::System* system = nox::System::Instance();
        system->mStringToEnum = new nox::StringToEnum();
        RegisterEngineEnums();
        // The first string names the enumeration and the null ends the list, so values pair with
        // names from the second string on: GAME_CT_SPIN with 40, GAME_CT_EXTRA with 41.
        static const char* const componentNames[] = {"GAME_COMPONENT_TYPES", "GAME_CT_SPIN", "GAME_CT_EXTRA", nullptr};
        static const s32 componentValues[] = {GAME_CT_SPIN, GAME_CT_EXTRA};
        system->mStringToEnum->AddEnum(componentNames, componentValues);
        static const char* const typeNames[] = {"GAME_OBJECT_TYPES", "GAME_GOT_SPINNER", nullptr};
        static const s32 typeValues[] = {GAME_GOT_SPINNER};
        system->mStringToEnum->AddEnum(typeNames, typeValues);
        static const char* const flagNames[] = {"GAME_OBJECT_FLAGS", "GAME_GOF_GLOWS", nullptr};
        static const s32 flagValues[] = {GAME_GOF_GLOWS};
        system->mStringToEnum->AddEnum(flagNames, flagValues);

        system->mObjectManager = new nox::GameObjectManager();
        nox::RegisterEngineComponents();
        // Needs mObjectManager already assigned, because manager() reads it from the system
        // singleton.
        nox::AddFactory(new nox::Factory<nox::Component, SpinComponent>(GAME_CT_SPIN, 64),
                        manager()->mComponentFactories);
        nox::AddFactory(new nox::Factory<nox::Component, ExtraComponent>(GAME_CT_EXTRA, 64),
                        manager()->mComponentFactories);
        // Drops whatever set-up itself raised, so Boxes counts only messages from the test body.
        test::Caught().Clear();
    }

    void TearDown() override
    {
        nox::System* system = nox::System::Instance();
        delete system->mObjectManager;
        system->mObjectManager = nullptr;
        delete system->mStringToEnum;
        system->mStringToEnum = nullptr;
        // Comes after the deletes above, which reach the managers through this instance.
        nox::System::DeleteInstance();
        nox::NOXDeleteSingletons();
        EXPECT_EQ(0, chdir(mOldDirectory.c_str()));
    }

    static nox::GameObjectManager* manager() { return nox::System::Instance()->mObjectManager; }

    // Error boxes caught so far containing `text`.
    static int Boxes(const std::string& text)
    {
        int count = 0;
        // A box counts once however often it contains the text, and an empty text matches every
        // box.
        for (const std::string& box : test::Caught().errorBoxes)
            count += box.find(text) != std::string::npos;
        return count;
    }

    std::string mOldDirectory;
};
} // namespace objtest
