// Physics cost against the size of the level: a capsule move, a sphere cast and a ray must grow
// with log N in the number of static boxes, not with N (the 10000 case within 3x of the 100 one).

#include <cmath>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

constexpr float kTileSpacing = 2.0f;

/// Reports the heap allocations per iteration made since `before` (operator new only; Bullet's
/// own allocator is not counted).
void ReportAllocations(benchmark::State& state, uint64_t before) {
    state.counters["allocs/op"] = benchmark::Counter(static_cast<double>(alloc_counter::Count() - before),
                                                     benchmark::Counter::kAvgIterations);
}

/// A square field of `count` static boxes, 1.9 × 1 × 1.9 with 0.1 gaps, tops at y = 0; every
/// fifth tile (counted from the middle, so the middle looks the same at every size) is a 0.2 step.
struct BoxField {
    explicit BoxField(int64_t count)
        : side(static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))))) {
        Log::SetStderr(false);
        int64_t made = 0;
        for (int i = 0; i < side && made < count; ++i) {
            for (int j = 0; j < side && made < count; ++j, ++made) {
                const int di = i - side / 2;
                const int dj = j - side / 2;
                const float raise = ((di * 7 + dj * 3) % 5 + 5) % 5 == 0 ? 0.2f : 0.0f;
                BodyDesc desc;
                desc.position = {kTileSpacing * static_cast<float>(i), -0.5f + raise,
                                 kTileSpacing * static_cast<float>(j)};
                desc.shapes = {ShapeDesc::Box({}, {1.9f, 1.0f, 1.9f})};
                world.CreateBody(desc);
            }
        }
    }

    /// Deterministic points 0.5 above the highest tile tops, spread over a square of `extent`
    /// around the middle of the field.
    std::vector<Vector3> SpreadPoints(int count, float extent) const {
        std::vector<Vector3> points;
        uint32_t seed = 12345;
        const auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        const float base = Middle() - extent / 2;
        for (int i = 0; i < count; ++i)
            points.push_back({base + next() * extent, 0.7f, base + next() * extent});
        return points;
    }

    float Extent() const { return kTileSpacing * static_cast<float>(side); }

    /// Centre of the field along x and z.
    float Middle() const { return kTileSpacing * static_cast<float>(side / 2); }

    int side;
    PhysicsWorld world;
};

void BM_CapsuleMove(benchmark::State& state) {
    BoxField field(state.range(0));
    CapsuleDesc desc;
    desc.position = {field.Middle(), 0.5f, field.Middle()};
    desc.center = {0, 1, 0};
    const BodyId capsule = field.world.CreateCapsuleCharacter(desc);
    std::vector<CapsuleContact> contacts;
    constexpr float dt = 1.0f / 60.0f;
    constexpr float gravity = -20.0f;
    float speed = 6.0f;
    float fall = 0.0f;
    int frame = 0;
    field.world.MoveCapsule(capsule, {0, -0.01f, 0}, contacts);
    const uint64_t allocations = alloc_counter::Count();
    for (auto _ : state) {
        // Walks back and forth over 10 units around the middle and jumps once a second.
        Vector3 position;
        Quaternion rotation;
        field.world.GetTransform(capsule, position, rotation);
        if (position.x > field.Middle() + 5.0f) speed = -6.0f;
        if (position.x < field.Middle() - 5.0f) speed = 6.0f;
        if (field.world.CapsuleGrounded(capsule)) fall = ++frame % 60 == 0 ? 8.0f : 0.0f;
        fall += gravity * dt;
        benchmark::DoNotOptimize(field.world.MoveCapsule(capsule, {speed * dt, fall * dt, 0.0f}, contacts));
    }
    ReportAllocations(state, allocations);
    state.SetLabel("one MoveCapsule among N static boxes");
}
BENCHMARK(BM_CapsuleMove)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

/// Where the game casts: around its actors, so each cast meets the same ~100 tiles of a 20 × 20
/// patch at every level size.
constexpr float kPatch = 20.0f;

void BM_SphereCast(benchmark::State& state) {
    BoxField field(state.range(0));
    const std::vector<Vector3> points = field.SpreadPoints(1024, kPatch);
    PhysicsHit hit;
    field.world.SphereCast(points[0], 0.4f, {0, -1, 0}, 5.0f, kAllPhysicsLayers, QueryTriggers::Ignore, hit);
    const uint64_t allocations = alloc_counter::Count();
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        hits += field.world.SphereCast(points[i++ & 1023], 0.4f, {0, -1, 0}, 5.0f, kAllPhysicsLayers,
                                       QueryTriggers::Ignore, hit);
        benchmark::DoNotOptimize(hit);
    }
    benchmark::DoNotOptimize(hits);
    ReportAllocations(state, allocations);
    state.SetLabel("radius 0.4, 5 down, around the middle");
}
BENCHMARK(BM_SphereCast)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void RaysOver(benchmark::State& state, float extent) {
    BoxField field(state.range(0));
    const std::vector<Vector3> points = field.SpreadPoints(1024, extent > 0 ? extent : field.Extent());
    PhysicsHit hit;
    field.world.Raycast(points[0], {0, -1, 0}, 5.0f, kAllPhysicsLayers, QueryTriggers::Ignore, hit);
    const uint64_t allocations = alloc_counter::Count();
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        hits += field.world.Raycast(points[i++ & 1023], {0, -1, 0}, 5.0f, kAllPhysicsLayers,
                                    QueryTriggers::Ignore, hit);
        benchmark::DoNotOptimize(hit);
    }
    benchmark::DoNotOptimize(hits);
    ReportAllocations(state, allocations);
}

void BM_Raycast(benchmark::State& state) {
    RaysOver(state, kPatch);
    state.SetLabel("5 down, around the middle");
}
BENCHMARK(BM_Raycast)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

/// The same rays anywhere on the whole field: each one lands on memory no recent query touched,
/// so this measures cache misses as much as the search.
void BM_RaycastAnywhere(benchmark::State& state) {
    RaysOver(state, 0.0f);
    state.SetLabel("5 down, anywhere on the field");
}
BENCHMARK(BM_RaycastAnywhere)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStep(benchmark::State& state) {
    BoxField field(state.range(0));
    // Ten boxes tumbling onto the middle of the field, then resting there.
    for (int k = 0; k < 10; ++k) {
        BodyDesc desc;
        desc.type = BodyType::Dynamic;
        desc.position = {field.Middle() + static_cast<float>(k % 5), 2.0f + static_cast<float>(k),
                         field.Middle()};
        desc.shapes = {ShapeDesc::Box({}, {0.8f, 0.8f, 0.8f})};
        field.world.CreateBody(desc);
    }
    for (auto _ : state) field.world.Step(0.02f);
    state.SetLabel("one fixed step, 10 dynamic bodies among N static boxes");
}
BENCHMARK(BM_PhysicsStep)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
