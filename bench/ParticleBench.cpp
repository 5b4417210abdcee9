// Evaluating the particles of 100 emitters of 200 live particles each, as the renderer's
// scene preparation does once per pass: per particle one table seed and 43 generator
// values. Reported per particle.
#include "core/RandomSequence.h"
#include "graphics/Mesh.h"
#include "graphics/ParticleEmitterComponent.h"
#include "graphics/ParticleSystem.h"

#include "platform/Random.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kEmitters = 100;
constexpr int kParticles = 200;

// Keeps the last particle so the evaluation is not optimised away.
struct Keep : nox::ParticleSink
{
    void Add(const nox::EmittedParticle& particle) override
    {
        last = particle;
        ++count;
    }
    nox::EmittedParticle last{};
    long count = 0;
};

void BM_EvaluateEmitters(benchmark::State& state)
{
    plat::SRand(1);
    nox::RandomSequenceManager::Instance()->Load();
    nox::Mesh mesh;
    nox::ParticleSystem system;
    system.mMeshes.push_back(&mesh);
    system.MinDirectionEulerAngles = glm::vec3(-1.5f, 0.0f, 0.0f);
    system.MaxDirectionEulerAngles = glm::vec3(1.5f, 6.28f, 0.0f);
    system.MaxFacingVelocityEulerAngles = glm::vec3(1.0f);
    std::vector<nox::ParticleEmitterComponent> emitters(kEmitters);
    for (int i = 0; i < kEmitters; ++i)
    {
        nox::ParticleEmitterComponent& e = emitters[static_cast<size_t>(i)];
        e.mParticleSystem = &system;
        e.mEmitterType = NOX_PET_STREAM;
        e.mMinLifetime = 2.0f;
        e.mMaxLifetime = 2.0f;
        e.mSpawnTime = 2.0f / kParticles;
        e.mSeed = static_cast<u32>(i * 977);
    }
    Keep sink;
    float clock = 10.0f;
    for (auto _ : state)
    {
        for (nox::ParticleEmitterComponent& e : emitters)
            e.Evaluate(clock, nullptr, sink);
        clock += 1.0f / 60.0f;
        benchmark::DoNotOptimize(sink.last);
    }
    state.SetItemsProcessed(sink.count);
    state.counters["time_per_particle"] = benchmark::Counter(
        static_cast<double>(sink.count), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EvaluateEmitters)->Unit(benchmark::kMillisecond);
} // namespace
