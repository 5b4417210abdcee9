// What the rewind tests share: a working directory whose "assets/" holds the rewind
// fixtures, the engine's and the game's enumerations and components, a probe component,
// physics, timing and input, and a gameplay state that plays a fixture level with its own
// rewind manager (pools sized per test) through the real step order, with scripted keys.
#pragma once

#include "core/FrameRateController.h"
#include "core/Input.h"
#include "core/Logger.h"
#include "core/MemoryPool.h"
#include "core/System.h"
#include "game/GameEnums.h"
#include "game/Registration.h"
#include "game/audio/GameSoundManager.h"
#include "game/rewind/RewindRecords.h"
#include "game/rewind/TimeRewindComponent.h"
#include "game/rewind/TimeRewindManager.h"
#include "game/rewind/TimeUpdateMessage.h"
#include "game/states/GameplayState.h"
#include "objects/ComponentState.h"
#include "objects/GameObject.h"
#include "objects/GameObjectCollection.h"
#include "objects/GameObjectManager.h"
#include "objects/MessageHandlingComponent.h"
#include "physics/PhysicsComponent.h"
#include "support/PhysicsManagers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace rewindtest
{
enum
{
    GAME_CT_PROBE = 60
};

// What probes saw, across all probes of a test.
struct ProbeLog
{
    std::vector<std::string> destroyed; // names of objects whose probe heard OnDestroy
    int timeUpdates = 0;
};

inline ProbeLog& Probes()
{
    static ProbeLog log;
    return log;
}

// A gameplay stand-in driven by the keys: while D is held it pushes its body along x (and
// counts the pushes), a Space press throws the body up. It holds a handle to another
// object. Pushes and the handle are recorded.
class ProbeComponent : public nox::MessageHandlingComponent<ProbeComponent>
{
public:
    static constexpr int kComponentType = GAME_CT_PROBE;
    ProbeComponent() : MessageHandlingComponent(GAME_CT_PROBE) {}

    template <class Record> void RecordFields(Record& record, const ProbeComponent* m)
    {
        record.Field(mPushes, m ? &m->mPushes : nullptr);
        record.Handle(mTarget, this, m);
    }
    void SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta) override
    {
        nox::SaveRecord<u8>(*this, *pool, static_cast<const ProbeComponent*>(master), delta);
    }
    void LoadState(nox::MemoryPool* pool, const nox::Component* master) override
    {
        // The handle is read as a field: its ID only, resolved when used.
        const auto* m = static_cast<const ProbeComponent*>(master);
        nox::StateReader<u8> record(*pool);
        record.Field(mPushes, m ? &m->mPushes : nullptr);
        record.Field(mTarget, m ? &m->mTarget : nullptr);
    }
    void ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*) override {}
    void CopyFrom(const nox::Component* source) override
    {
        const auto* s = static_cast<const ProbeComponent*>(source);
        mPushes = s->mPushes;
        mTarget = s->mTarget;
    }
    void Update() override
    {
        nox::Input* input = nox::System::Instance()->mInput;
        nox::PhysicsComponent* body = mOwner ? mOwner->mPhysicsComponent : nullptr;
        if (!input || !body)
            return;
        if (input->IsKeyPressed(NOX_KEY_D))
        {
            body->mVelocity.x += 0.5f;
            body->SetAwake(true);
            ++mPushes;
        }
        if (input->IsKeyTriggered(NOX_KEY_SPACE))
        {
            body->mVelocity.y += 6.0f;
            body->SetAwake(true);
        }
    }
    void OnDestroy() override { Probes().destroyed.push_back(mOwner ? mOwner->GetName() : ""); }
    bool SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject*) override { return false; }
    void OnTimeUpdate(TimeUpdateMessage*) { ++Probes().timeUpdates; }

    u32 mPushes = 0;
    nox::GameObjectHandle mTarget;
};

// The object's complete record without the frame of its last movement: that counts in
// frame indexes, which a resume shifts by one (the step after it is recorded under the
// resumed snapshot's index), while the world itself is the same.
inline std::vector<u8> WorldRecord(nox::GameObject& object, nox::MemoryPool& pool)
{
    auto* time = static_cast<TimeRewindComponent*>(object.FindComponentByType(GAME_CT_TIMEREWIND));
    const s32 lastMoved = time ? time->mLastMoved : 0;
    if (time)
        time->mLastMoved = 0;
    pool.mWritePos = pool.mBegin;
    object.SaveState(&pool, false);
    if (time)
        time->mLastMoved = lastMoved;
    return std::vector<u8>(pool.mBegin, pool.mWritePos);
}

// Every record the recorder writes of the manager's rewindable objects as they are now, by
// ID: a minimal-rewind object's minimal record, any other rewindable object's full record
// against its archetype.
inline std::map<u32, std::vector<u8>> RecorderRecords(const TimeRewindManager& rewind)
{
    std::map<u32, std::vector<u8>> records;
    if (!rewind.GetRewindables())
        return records;
    nox::MemoryPool pool(1 << 16);
    for (const auto& entry : rewind.GetRewindables()->mHandles)
    {
        if (!entry.second.IsValid())
            continue;
        nox::GameObject& object = *entry.second.mObject;
        TimeRewindComponent* time = FindTimeRewindComponent(object);
        if (object.mFlags & GAME_GOF_DONT_REWIND)
            continue;
        pool.mWritePos = pool.mBegin;
        if ((object.mTypeMask & GAME_GOT_CAN_MINIMAL_REWIND) && time)
            WriteMinimalRecord(pool, object, *time);
        else if (object.mTypeMask & GAME_GOT_CAN_REWIND)
            object.SaveState(&pool, true);
        else
            continue;
        records[entry.first] = std::vector<u8>(pool.mBegin, pool.mWritePos);
    }
    return records;
}

class RewindWorld : public ::testing::Test
{
protected:
    static constexpr s32 kMainPoolBytes = 8 * 1024 * 1024;
    static constexpr s32 kAlternatePoolBytes = 1024 * 1024;
    static constexpr s32 kScratchPoolBytes = 64 * 1024;

    void SetUp() override
    {
        test::Caught().Clear();
        Probes() = ProbeLog();
        char cwd[4096];
        ASSERT_NE(nullptr, getcwd(cwd, sizeof(cwd)));
        mOldDirectory = cwd;
        ASSERT_EQ(0, chdir(test::SourcePath("tests/fixtures/rewind").c_str()));

        phystest::MakePhysicsManagers();
        nox::System* system = nox::System::Instance();
        AddGameEnumTables(*system->mStringToEnum);
        static const char* const probeNames[] = {"TEST_COMPONENT_TYPES", "GAME_CT_PROBE", nullptr};
        static const s32 probeValues[] = {GAME_CT_PROBE};
        system->mStringToEnum->AddEnum(probeNames, probeValues);
        RegisterGameComponents();
        nox::AddFactory(new nox::Factory<nox::Component, ProbeComponent>(GAME_CT_PROBE, 64),
                        system->mObjectManager->mComponentFactories);
        ProbeComponent::RegisterHandler(&ProbeComponent::OnTimeUpdate);
        system->mFrameRateController = new nox::FrameRateController(60.0f);
        system->mInput = new nox::Input();
        // The state's collection stack, as the program entry pushes it.
        nox::GameObjectCollectionManager::Instance()->PushStack();
        test::Caught().Clear();
    }

    void TearDown() override
    {
        if (mState)
        {
            mState->UnInit();
            mState->Unload();
            delete mState;
            mState = nullptr;
        }
        mRewind.reset();
        nox::System* system = nox::System::Instance();
        delete system->mInput;
        system->mInput = nullptr;
        delete system->mFrameRateController;
        system->mFrameRateController = nullptr;
        phystest::DeletePhysicsManagers();
        nox::System::DeleteInstance();
        nox::NOXDeleteSingletons();
        EXPECT_EQ(0, chdir(mOldDirectory.c_str()));
    }

    // A rewind manager with pools of these sizes, for a test that drives it directly.
    TimeRewindManager& MakeRewind(s32 mainBytes = kMainPoolBytes, s32 alternateBytes = kAlternatePoolBytes)
    {
        mRewind = std::make_unique<TimeRewindManager>(mainBytes, alternateBytes, kScratchPoolBytes);
        return *mRewind;
    }

    // Loads and initialises a gameplay state on the fixture level, with its own rewind
    // manager of the given pool sizes.
    GameplayState& Play(const std::string& level, s32 mainBytes = kMainPoolBytes,
                        s32 alternateBytes = kAlternatePoolBytes)
    {
        MakeRewind(mainBytes, alternateBytes);
        mState = new GameplayState(level, *mRewind);
        mState->Load();
        mState->Init();
        test::Caught().Clear();
        return *mState;
    }

    // Steps as the main loop runs them: the input's update, the keys and the button held
    // by the script (as a held key repeats), the state's update, then the recycling of
    // the objects destroyed in the step.
    void Step(int count = 1)
    {
        nox::System* system = nox::System::Instance();
        for (int i = 0; i < count; ++i)
        {
            system->mInput->Update();
            for (int key = 0; key < nox::Input::kKeyCount; ++key)
                system->mInput->mKeysNow[key] = mHeld.count(key) > 0;
            system->mInput->mButtonsNow[NOX_INPUT_MOUSE_1] = mButtonHeld;
            mState->Update();
            system->mObjectManager->RecycleDestroyedObjects();
        }
    }

    void Hold(int key) { mHeld.insert(key); }
    void Release(int key) { mHeld.erase(key); }
    void ReleaseAll()
    {
        mHeld.clear();
        mButtonHeld = false;
    }

    TimeRewindManager& rewind() { return *mRewind; }
    GameplayState& state() { return *mState; }
    GameSoundManager& sounds() { return *mState->GetGameSoundManager(); }
    static nox::Input& input() { return *nox::System::Instance()->mInput; }
    static nox::GameObjectManager& objects() { return *nox::System::Instance()->mObjectManager; }
    static float LevelClock() { return nox::System::Instance()->mFrameRateController->mLevelClock; }

    // The live object registered under that name, or null.
    static nox::GameObject* Named(const std::string& name)
    {
        nox::GameObjectHandle handle = objects().FindObjectByName(name);
        return handle.IsValid() ? handle.mObject : nullptr;
    }

    // A placed, initialised instance, named when a name is given.
    static nox::GameObject* Spawn(const std::string& archetype, const glm::vec3& position, const std::string& name = "")
    {
        nox::GameObjectHandle handle = objects().MakeInstanceAt(archetype, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        if (!name.empty())
            handle->SetName(name);
        return handle.mObject;
    }

    // The complete record (delta off) of every live object the state holds, by ID.
    std::map<u32, std::vector<u8>> Records() const
    {
        std::map<u32, std::vector<u8>> records;
        nox::MemoryPool pool(1 << 16);
        for (const auto& entry : mState->mStateObjects.mHandles)
        {
            if (!entry.second.IsValid())
                continue;
            records[entry.first] = WorldRecord(*entry.second.mObject, pool);
        }
        return records;
    }

    // The bytes of the pool from `from` up to (not including) `to`, across the end.
    static std::vector<u8> PoolBytes(const nox::MemoryPool& pool, const u8* from, const u8* to)
    {
        std::vector<u8> bytes;
        for (const u8* at = from; at != to;)
        {
            bytes.push_back(*at);
            if (++at == pool.mEnd)
                at = pool.mBegin;
        }
        return bytes;
    }

    // Occurrences of `text` in the log file so far.
    static std::size_t LogLines(const std::string& text) { return test::Count(test::LogFile(), text); }

    std::unique_ptr<TimeRewindManager> mRewind;
    GameplayState* mState = nullptr;
    std::set<int> mHeld;
    bool mButtonHeld = false;
    std::string mOldDirectory;
};
} // namespace rewindtest
