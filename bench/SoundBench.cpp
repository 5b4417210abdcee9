// The game sounds' work per step with 100 live sounds, all channels of the sound system:
// GameSoundManager::Update while time runs (every channel's position copied into its
// sound object, half of the sounds following a moving object), and SetSpeed over every
// sound, as the rewind calls it on each playback step. Reported per sound. The sound
// system itself runs on its null output, so only the game's bookkeeping is measured.
#include "support/SoundFiles.h"
#include "support/SoundScene.h"

#include "objects/GameObject.h"

#include <benchmark/benchmark.h>
#include <glm/ext/quaternion_float.hpp>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "ScratchAssets.h"

namespace
{
constexpr int kSounds = 100;

std::string CurrentFolder()
{
    char cwd[4096];
    return getcwd(cwd, sizeof(cwd)) ? cwd : ".";
}

// A level with kSounds looping sounds; every other one follows its own walker.
class SoundBenchScene
{
public:
    SoundBenchScene() : mScratch("/tmp/noxbench_sound.XXXXXX"), mWritten(soundtest::WriteSoundWorld(CurrentFolder()))
    {
        if (!mWritten)
            std::abort();
        mScene.reset(new soundtest::SoundScene());
        nox::GameObjectManager* objects = nox::System::Instance()->mObjectManager;
        for (int i = 0; i < kSounds; ++i)
        {
            nox::GameObjectHandle walker;
            if (i % 2 == 0)
            {
                walker = objects->MakeInstanceAt("Walker.xml", glm::vec3(static_cast<float>(i), 0.0f, 0.0f),
                                                 glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
                mWalkers.push_back(walker);
            }
            mScene->mSounds->Play("Loop.xml", walker, 1.0f, false, false, 0);
        }
    }

    // The walkers move a little, as objects do between two sound updates.
    void MoveWalkers()
    {
        for (nox::GameObjectHandle& walker : mWalkers)
        {
            walker->mPrevPosition = walker->mPosition;
            walker->mPosition.x += 0.01f;
        }
    }

    GameSoundManager& Sounds() { return *mScene->mSounds; }

private:
    bench::ScratchAssets mScratch;
    bool mWritten;
    std::unique_ptr<soundtest::SoundScene> mScene;
    std::vector<nox::GameObjectHandle> mWalkers;
};

void PerSound(benchmark::State& state)
{
    state.counters["ns_per_sound"] = benchmark::Counter(double(state.iterations()) * kSounds,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void GameSoundUpdate(benchmark::State& state)
{
    SoundBenchScene scene;
    for (auto _ : state)
    {
        scene.MoveWalkers();
        scene.Sounds().Update();
    }
    if (scene.Sounds().GetInstances().size() != static_cast<size_t>(kSounds))
        state.SkipWithError("sounds ended during the run");
    PerSound(state);
}
BENCHMARK(GameSoundUpdate)->Unit(benchmark::kMicrosecond);

void GameSoundSetSpeed(benchmark::State& state)
{
    SoundBenchScene scene;
    int speed = -6;
    for (auto _ : state)
    {
        scene.Sounds().SetSpeed(speed);
        speed = speed == 6 ? -6 : speed + 1;
    }
    PerSound(state);
}
BENCHMARK(GameSoundSetSpeed)->Unit(benchmark::kMicrosecond);
} // namespace
