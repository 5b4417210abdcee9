// Skeletal animation of 1,000 skinned figures (the graphics tests' eight-bone rig playing
// its looping "Swing" clip, each at its own time): one step's Update per figure (advance,
// sample every track, rebuild the palette), as the state's step runs it, and the rewind's
// restore of a figure from its record (read the fields, sample, rebuild the palette).
// Reported per figure: time, and the record's bytes.
#include "core/EngineEnums.h"
#include "core/FrameRateController.h"
#include "core/MemoryPool.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "engine/EngineRegistration.h"
#include "graphics/AnimationComponent.h"
#include "graphics/MeshManager.h"
#include "graphics/ModelFile.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "support/RigModel.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "ScratchAssets.h"

namespace
{
constexpr int kFigures = 1000;

// The enumeration table, the fixed step, the mesh manager and an object manager with the
// engine's components, in a scratch folder holding the rig and its figure's archetype.
class Scene
{
public:
    Scene() : mAssets("/tmp/nox_animation_bench_XXXXXX")
    {
        std::filesystem::create_directories("assets/meshes");
        mAssets.Write("Figure.xml", "<Object><Component Type=\"NOX_CT_ANIMATION\"><Clip>Swing</Clip>"
                                    "<Speed>1</Speed><Loop>1</Loop></Component>"
                                    "<Component Type=\"NOX_CT_GRAPHICS\"><Mesh>Rig.NOXModel</Mesh></Component>"
                                    "</Object>");
        nox::System* system = nox::System::Instance();
        system->mStringToEnum = new nox::StringToEnum();
        RegisterEngineEnums();
        system->mFrameRateController = new nox::FrameRateController(60.0f);
        system->mMeshManager = new nox::MeshManager();
        system->mObjectManager = new nox::GameObjectManager();
        nox::RegisterEngineComponents();
        if (!nox::WriteModelFile("Rig.NOXModel", gfxtest::RigModel()))
            std::abort();

        for (int i = 0; i < kFigures; ++i)
        {
            nox::GameObject* object = system->mObjectManager->MakeInstance("Figure.xml");
            auto* animation = object ? object->FindComponent<nox::AnimationComponent>() : nullptr;
            if (!animation || animation->GetBoneCount() != gfxtest::kRigBones)
                std::abort();
            // Spread over the clip so that the figures sample different keys.
            animation->mTime = static_cast<float>(i % 97) / 97.0f;
            mFigures.push_back(animation);
        }
    }

    ~Scene()
    {
        nox::System* system = nox::System::Instance();
        delete system->mObjectManager;
        system->mObjectManager = nullptr;
        delete system->mMeshManager;
        system->mMeshManager = nullptr;
        delete system->mFrameRateController;
        system->mFrameRateController = nullptr;
        delete system->mStringToEnum;
        system->mStringToEnum = nullptr;
    }

    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    bench::ScratchAssets mAssets;
    std::vector<nox::AnimationComponent*> mFigures;
};

void SetPerFigureCounter(benchmark::State& state)
{
    state.counters["ns_per_figure"] = benchmark::Counter(double(state.iterations()) * kFigures,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void AnimationStep(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state)
    {
        for (nox::AnimationComponent* animation : scene.mFigures)
            animation->Update();
        benchmark::ClobberMemory();
    }
    SetPerFigureCounter(state);
}
BENCHMARK(AnimationStep)->Unit(benchmark::kMicrosecond);

void AnimationRestore(benchmark::State& state)
{
    Scene scene;
    const nox::AnimationComponent* master =
        scene.mFigures.front()->GetOwner()->mMaster->FindComponent<nox::AnimationComponent>();
    nox::MemoryPool pool(1 << 20);
    for (nox::AnimationComponent* animation : scene.mFigures)
        animation->SaveState(&pool, master, true);
    for (auto _ : state)
    {
        pool.mReadPos = pool.mBegin;
        for (nox::AnimationComponent* animation : scene.mFigures)
            animation->LoadState(&pool, master);
        benchmark::ClobberMemory();
    }
    SetPerFigureCounter(state);
    state.counters["bytes_per_figure"] = double(pool.mWritePos - pool.mBegin) / kFigures;
}
BENCHMARK(AnimationRestore)->Unit(benchmark::kMicrosecond);
} // namespace
