// The hex-grid tests of one physics step: K spheres or boxes resting on and moving over a
// floor of 3600 cells with 108 wall cells on it, each tested against the grid in add mode as the
// physics step does. The per-body counter is the cost of one body's grid test per step.
#include "grid/GridManager.h"
#include "physics/CollisionPrimitives.h"
#include "physics/Contact.h"
#include "physics/HexCollision.h"

#include <benchmark/benchmark.h>
#include <glm/glm.hpp>

#include <cmath>
#include <vector>

namespace
{
constexpr s32 kHalfExtent = 30; // columns and rows -30..29

void BuildLevel(nox::GridManager& grid)
{
    for (s32 c = -kHalfExtent; c < kHalfExtent; ++c)
    {
        for (s32 q = -kHalfExtent; q < kHalfExtent; ++q)
        {
            nox::HexCellKey key;
            key.mColumn = c;
            key.mRow = q;
            grid.AddCell(key);
            // A wall cell on every seventh column of every fifth row.
            if (c % 7 == 0 && q % 5 == 0)
            {
                key.mLayer = 1;
                grid.AddCell(key);
            }
        }
    }
}

struct Body
{
    glm::vec3 position;
    glm::vec3 velocity;
};

// Bodies spread over the floor, sunk slightly into it, each with its own heading.
std::vector<Body> MakeBodies(const nox::GridManager& grid, int count, float halfHeight)
{
    std::vector<Body> bodies;
    const float span = 2.0f * static_cast<float>(kHalfExtent) * grid.GetHalfWidth() * 1.6f;
    const glm::vec3 origin = grid.GetOrigin();
    for (int i = 0; i < count; ++i)
    {
        const float a = static_cast<float>(i) * 2.39996f; // golden angle
        const float r = span * 0.5f * std::sqrt((static_cast<float>(i) + 0.5f) / static_cast<float>(count));
        Body b;
        b.position =
            glm::vec3(origin.x + r * std::cos(a), grid.GetHeight() + halfHeight - 0.05f, origin.z + r * std::sin(a));
        b.velocity =
            glm::vec3(std::cos(a * 3.0f), 0.0f, std::sin(a * 3.0f)) * (0.25f + 0.01f * static_cast<float>(i % 7));
        bodies.push_back(b);
    }
    return bodies;
}

// Moves a body one step and turns it back at the floor's edge.
void Advance(Body& b, const nox::GridManager& grid)
{
    const float limit = static_cast<float>(kHalfExtent - 1) * 2.0f * grid.GetHalfWidth();
    b.position += b.velocity;
    const glm::vec3 local = b.position - grid.GetOrigin();
    if (std::fabs(local.x) > limit)
        b.velocity.x = -b.velocity.x;
    if (std::fabs(local.z) > limit)
        b.velocity.z = -b.velocity.z;
}

template <typename Shape> void RunGridStep(benchmark::State& state, Shape& shape, float halfHeight)
{
    nox::GridManager grid;
    BuildLevel(grid);
    const int count = static_cast<int>(state.range(0));
    std::vector<Body> bodies = MakeBodies(grid, count, halfHeight);
    nox::ContactRegistry registry;
    nox::OwnerPose pose;
    std::size_t contacts = 0;
    for (auto _ : state)
    {
        registry.Clear();
        for (Body& b : bodies)
        {
            Advance(b, grid);
            pose.position = b.position;
            shape.UpdateTransform(pose);
            nox::TestPrimitiveGrid(grid, shape, &registry, true, nullptr);
        }
        contacts += static_cast<std::size_t>(registry.GetCount());
        benchmark::DoNotOptimize(registry.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["per_body"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["contacts_per_step"] =
        static_cast<double>(contacts) / static_cast<double>(state.iterations() > 0 ? state.iterations() : 1);
}

void SphereGridStep(benchmark::State& state)
{
    nox::CollisionSphere sphere;
    sphere.mRadius = 1.0f;
    sphere.mOwner.mID = 1;
    RunGridStep(state, sphere, 1.0f);
}
BENCHMARK(SphereGridStep)->Arg(10)->Arg(100);

void BoxGridStep(benchmark::State& state)
{
    nox::CollisionBox box;
    box.mHalfSize = glm::vec3(1.0f);
    box.mOwner.mID = 1;
    RunGridStep(state, box, 1.0f);
}
BENCHMARK(BoxGridStep)->Arg(10)->Arg(100);
} // namespace
