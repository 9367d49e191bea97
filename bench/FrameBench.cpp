// Frame-loop cost: an idle object must cost nothing per frame; an updating one, one call.

#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// Overrides Update, so the world has one callback per object to make each frame; the body is a
// bare increment, which keeps the measured time close to the cost of the call itself.
class BenchTicker : public Component {
public:
    int ticks = 0;
    void Update() override { ++ticks; }
};
REGISTER_COMPONENT(BenchTicker, "BenchTicker") {}

class BenchIdle : public Component {
public:
    float value = 0;
};
REGISTER_COMPONENT(BenchIdle, "BenchIdle") {}

void BM_FrameIdleObjects(benchmark::State& state) {
    Log::SetStderr(false);
    World world({});
    for (int64_t i = 0; i < state.range(0); ++i) GameObject::Create("Idle")->AddComponent<BenchIdle>();
    // Runs one frame before timing starts, so work done only on an object's first frame stays out
    // of the result.
    world.Frame(1.0 / 60);
    for (auto _ : state) world.Frame(1.0 / 60);
    state.SetLabel("objects with no callbacks");
}
BENCHMARK(BM_FrameIdleObjects)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_FrameUpdatingObjects(benchmark::State& state) {
    Log::SetStderr(false);
    World world({});
    for (int64_t i = 0; i < state.range(0); ++i) GameObject::Create("Ticker")->AddComponent<BenchTicker>();
    world.Frame(1.0 / 60);
    for (auto _ : state) world.Frame(1.0 / 60);
    // Items are object updates, not frames: 100 iterations over 1000 objects count as 100000,
    // which makes the rates of the three sizes comparable.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameUpdatingObjects)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
