// The renderer's scene preparation on the CPU, as every drawn frame runs it twice (shadow
// pass and main pass): the bounds of every drawable refreshed, then culling against the
// camera's frustum, batching and the per-frame lists, over 1,000, 10,000 and 100,000
// boxes. Without an OpenGL context the main pass prepares the frame and drops it, so only
// the CPU work is timed. Reported per object, so the growth with the count shows as a
// change of the per-object time.
//
// The boxes fill a cube around the camera's view: about a third of them lie in the view,
// some straddle its planes, the rest are culled; eight materials and two rim colours make
// sixteen batches, and one box in eight is see-through and goes to the sorted list.
#include "core/EngineEnums.h"
#include "core/SaveManager.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "core/Window.h"
#include "engine/EngineRegistration.h"
#include "graphics/Camera.h"
#include "graphics/CameraManager.h"
#include "graphics/GraphicsComponent.h"
#include "graphics/GraphicsManager.h"
#include "graphics/Material.h"
#include "graphics/MeshManager.h"
#include "graphics/Shader.h"
#include "objects/GameObject.h"
#include "objects/GameObjectCollection.h"
#include "objects/GameObjectManager.h"

#include "platform/Random.h"

#include <benchmark/benchmark.h>

#include <glm/gtc/quaternion.hpp>

#include <array>

#include "ScratchAssets.h"
#include "support/GraphicsManagers.h"

namespace
{
// A value between `low` and `high` from the process-wide generator.
float RandomIn(float low, float high)
{
    return low + (high - low) * static_cast<float>(plat::Rand()) / static_cast<float>(plat::kRandMax);
}

class Scene
{
public:
    explicit Scene(int objects) : mAssets("/tmp/nox_scene_bench_XXXXXX")
    {
        mAssets.Write("Box.xml", "<Object><Component Type=\"NOX_CT_GRAPHICS\"/></Object>");
        auto& settings = nox::SaveManager::Instance()->mSettings;
        settings["Width"] = "1024";
        settings["Height"] = "768";
        settings["FullScreen"] = "0";
        nox::System* system = nox::System::Instance();
        system->mStringToEnum = new nox::StringToEnum();
        RegisterEngineEnums();
        system->mMeshManager = new nox::MeshManager();
        system->mObjectManager = new nox::GameObjectManager();
        nox::RegisterEngineComponents();
        system->mWindow = new nox::Window();
        system->mCameraManager = new nox::CameraManager();
        system->mGraphicsManager = new nox::GraphicsManager();

        nox::Mesh* cube = system->mMeshManager->GetResource("DebugCube");
        plat::SRand(7);
        // The default camera sits at (0, 0, 150) looking down -z with a far plane of 1400.
        const float half = 400.0f;
        for (int i = 0; i < objects; ++i)
        {
            const glm::vec3 position(RandomIn(-half, half), RandomIn(-half, half),
                                     150.0f - RandomIn(-half, 2.0f * half));
            const float angle = RandomIn(0.0f, 6.28f);
            const glm::quat turn = glm::angleAxis(angle, glm::normalize(glm::vec3(0.3f, 1.0f, 0.2f)));
            nox::GameObjectHandle handle = system->mObjectManager->MakeInstanceAt("Box.xml", position, turn);
            handle->SetScale(glm::vec3(RandomIn(1.0f, 12.0f)));
            nox::GraphicsComponent& graphics = *handle->GetGraphicsComponent();
            graphics.SetMesh(cube);
            graphics.mShader = &mShader;
            graphics.mMaterial = &mMaterials[static_cast<size_t>(i) % mMaterials.size()];
            graphics.mRimColor.r = static_cast<u8>(i % 2 ? 255 : 0);
            if (i % 8 == 7)
                graphics.mColor.a = 128;
            mDrawables.Add(handle);
        }
        mCamera = system->mCameraManager->GetActiveCamera();
    }

    ~Scene()
    {
        nox::System* system = nox::System::Instance();
        mDrawables = nox::GameObjectGroup();
        test::DeleteManager(system->mGraphicsManager);
        test::DeleteManager(system->mCameraManager);
        test::DeleteManager(system->mWindow);
        test::DeleteManager(system->mObjectManager);
        test::DeleteManager(system->mMeshManager);
        test::DeleteManager(system->mStringToEnum);
    }

    // One frame's preparation of the main pass: bounds, culling, batching; the frame is
    // then dropped, as the renderer does without a context.
    void Prepare()
    {
        nox::GraphicsManager& graphics = *nox::System::Instance()->mGraphicsManager;
        graphics.StartFrame(mCamera);
        graphics.UpdateBounds(mDrawables, mEmitters);
        graphics.Process(mDrawables, mEmitters, mLights, true);
    }

    bench::ScratchAssets mAssets;
    nox::Shader mShader;
    std::array<nox::Material, 8> mMaterials;
    nox::GameObjectGroup mDrawables;
    nox::GameObjectGroup mEmitters;
    nox::GameObjectGroup mLights;
    nox::Camera* mCamera = nullptr;
};

void BM_PrepareScene(benchmark::State& state)
{
    const int objects = static_cast<int>(state.range(0));
    Scene scene(objects);
    // The first frames grow the pool and make the batches; the game's later frames reuse them.
    scene.Prepare();
    scene.Prepare();
    nox::GraphicsManager::Stats().Reset();
    for (auto _ : state)
    {
        scene.Prepare();
        benchmark::ClobberMemory();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["culled_share"] =
        frames > 0 ? nox::GraphicsManager::Stats().mCulledObjects / (frames * objects) : 0.0;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * objects);
    // Shown as seconds per object with an SI prefix (CPU time, as the rates are).
    state.counters["time_per_object"] =
        benchmark::Counter(static_cast<double>(objects) * frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PrepareScene)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
} // namespace
