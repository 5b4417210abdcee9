// Saving and loading the rewind records of 1,000 moving objects, as the rewind does once
// per step: the object's record against its archetype and the records of its components
// (graphics, physics, collision, attachment, and one component with recorded fields).
// Reported per object: time, and the record's bytes.
#include "core/EngineEnums.h"
#include "core/MemoryPool.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "engine/EngineRegistration.h"
#include "objects/Component.h"
#include "objects/ComponentState.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int kObjects = 1000;
constexpr int kMoverType = 40;

// A component with the kind of state gameplay components record: a velocity, a speed, a
// counter and a flag.
class MoverComponent : public nox::Component
{
public:
    static constexpr int kComponentType = kMoverType;
    MoverComponent() : Component(kMoverType) {}

    void SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta) override
    {
        const auto* m = static_cast<const MoverComponent*>(master);
        nox::StateWriter<nox::RecordMask<4>> record(*pool, delta && m);
        record.Field(mVelocity, m ? &m->mVelocity : nullptr);
        record.Field(mSpeed, m ? &m->mSpeed : nullptr);
        record.Field(mSteps, m ? &m->mSteps : nullptr);
        record.Field(mGrounded, m ? &m->mGrounded : nullptr);
    }
    void LoadState(nox::MemoryPool* pool, const nox::Component* master) override
    {
        const auto* m = static_cast<const MoverComponent*>(master);
        nox::StateReader<nox::RecordMask<4>> record(*pool);
        record.Field(mVelocity, m ? &m->mVelocity : nullptr);
        record.Field(mSpeed, m ? &m->mSpeed : nullptr);
        record.Field(mSteps, m ? &m->mSteps : nullptr);
        record.Field(mGrounded, m ? &m->mGrounded : nullptr);
    }
    void ParseXMLElement(const std::string&, const std::string&, const tinyxml2::XMLElement*) override {}
    void CopyFrom(const nox::Component* source) override
    {
        const auto* s = static_cast<const MoverComponent*>(source);
        mVelocity = s->mVelocity;
        mSpeed = s->mSpeed;
        mSteps = s->mSteps;
        mGrounded = s->mGrounded;
    }
    bool SaveXML(tinyxml2::XMLElement*, tinyxml2::XMLDocument*, nox::GameObject*) override { return false; }

    glm::vec3 mVelocity = glm::vec3(0.0f);
    float mSpeed = 1.0f;
    u32 mSteps = 0;
    u8 mGrounded = 1;
};

// An object manager with the engine's components and the mover, an archetype file in a
// scratch folder, and 1,000 instances in motion (position, orientation and the mover's
// velocity and step count differ from the archetype, as for a moving object).
class Scene
{
public:
    Scene()
    {
        char folder[] = "/tmp/nox_object_bench_XXXXXX";
        mFolder = mkdtemp(folder);
        std::system(("mkdir -p " + mFolder + "/assets/objects").c_str());
        if (FILE* file = std::fopen((mFolder + "/assets/objects/Mover.xml").c_str(), "w"))
        {
            std::fputs("<Object><Component Type=\"NOX_CT_GRAPHICS\"/><Component Type=\"NOX_CT_PHYSICS\"/>"
                       "<Component Type=\"NOX_CT_COLLISION\"/><Component Type=\"GAME_CT_MOVER\"/></Object>",
                       file);
            std::fclose(file);
        }
        char cwd[4096];
        mOldFolder = getcwd(cwd, sizeof(cwd)) ? cwd : ".";
        if (chdir(mFolder.c_str()) != 0)
            std::abort();

        nox::System* system = nox::System::Instance();
        system->mStringToEnum = new nox::StringToEnum();
        RegisterEngineEnums();
        static const char* const names[] = {"GAME_COMPONENT_TYPES", "GAME_CT_MOVER", nullptr};
        static const s32 values[] = {kMoverType};
        system->mStringToEnum->AddEnum(names, values);
        system->mObjectManager = new nox::GameObjectManager();
        nox::RegisterEngineComponents();
        nox::AddFactory(new nox::Factory<nox::Component, MoverComponent>(kMoverType, 256),
                        system->mObjectManager->mComponentFactories);

        for (int i = 0; i < kObjects; ++i)
        {
            nox::GameObject* object = system->mObjectManager->MakeInstance("Mover.xml");
            object->mPosition = glm::vec3(float(i), 2.0f, -float(i));
            object->Rotate(glm::vec3(0.0f, 1.0f, 0.0f), float(i));
            auto* mover = object->FindComponent<MoverComponent>();
            mover->mVelocity = glm::vec3(0.5f, 0.0f, float(i) * 0.01f);
            mover->mSteps = static_cast<u32>(i);
            mObjects.push_back(object);
        }
    }

    ~Scene()
    {
        nox::System* system = nox::System::Instance();
        delete system->mObjectManager;
        system->mObjectManager = nullptr;
        delete system->mStringToEnum;
        system->mStringToEnum = nullptr;
        if (chdir(mOldFolder.c_str()) != 0)
            std::abort();
        std::system(("rm -rf " + mFolder).c_str());
    }

    std::vector<nox::GameObject*> mObjects;
    std::string mFolder;
    std::string mOldFolder;
};

// A ring large enough for one step of records; its size is not a multiple of a record,
// so records straddle its end as in the game.
constexpr int kPoolBytes = 1 << 20 | 7;

void SaveObjectRecords(benchmark::State& state)
{
    Scene scene;
    nox::MemoryPool pool(kPoolBytes);
    long bytes = 0;
    for (auto _ : state)
    {
        u8* const start = pool.mWritePos;
        for (nox::GameObject* object : scene.mObjects)
            object->SaveState(&pool, true);
        benchmark::ClobberMemory();
        const long written = pool.mWritePos - start;
        bytes = written >= 0 ? written : written + kPoolBytes;
    }
    state.counters["ns_per_object"] = benchmark::Counter(double(state.iterations()) * kObjects,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["bytes_per_object"] = double(bytes) / kObjects;
}
BENCHMARK(SaveObjectRecords)->Unit(benchmark::kMicrosecond);

void LoadObjectRecords(benchmark::State& state)
{
    Scene scene;
    nox::MemoryPool pool(kPoolBytes);
    for (nox::GameObject* object : scene.mObjects)
        object->SaveState(&pool, true);
    for (auto _ : state)
    {
        pool.mReadPos = pool.mBegin;
        for (nox::GameObject* object : scene.mObjects)
        {
            u32 id = 0;
            u32 hash = 0;
            pool.Read(id);
            pool.Read(hash);
            object->LoadState(&pool);
        }
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_object"] = benchmark::Counter(double(state.iterations()) * kObjects,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["bytes_per_object"] = double(pool.mWritePos - pool.mBegin) / kObjects;
}
BENCHMARK(LoadObjectRecords)->Unit(benchmark::kMicrosecond);
} // namespace
