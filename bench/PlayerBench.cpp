// The cost of a frame of play: "Test All Features" with the player walking right and jumping
// every second, the way a person plays it. Reports the frame cost and the heap allocations a
// steady frame makes (the goal is none).

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

void BM_PlayerFrame(benchmark::State& state) {
    Log::SetStderr(false);
    World world({BRAMBLEO_CONTENT_DIR, {}});
    std::string error;
    if (!world.LoadSceneNow("Test All Features", &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const double dt = 1.0 / 60;
    int frame = 0;
    auto play = [&] {
        ++frame;
        // Walk right, and jump once a second (press, then release a quarter second later).
        if (frame == 1) world.input().QueueKey(KeyCode::D, true);
        if (frame % 60 == 0) world.input().QueueKey(KeyCode::Space, true);
        if (frame % 60 == 15) world.input().QueueKey(KeyCode::Space, false);
        // Walk back before the far end so the run is steady for as long as it lasts.
        if (frame % 600 == 300) {
            world.input().QueueKey(KeyCode::D, false);
            world.input().QueueKey(KeyCode::A, true);
        } else if (frame % 600 == 0) {
            world.input().QueueKey(KeyCode::A, false);
            world.input().QueueKey(KeyCode::D, true);
        }
        world.Frame(dt);
    };
    // Warm up: every list, buffer and cache reaches its working size.
    for (int i = 0; i < 1200; ++i) play();
    const uint64_t before = alloc_counter::Count();
    uint64_t frames = 0;
    for (auto _ : state) {
        play();
        ++frames;
    }
    const uint64_t allocations = alloc_counter::Count() - before;
    state.counters["allocs_per_frame"] = frames ? double(allocations) / double(frames) : 0;
}
BENCHMARK(BM_PlayerFrame)->Unit(benchmark::kMicrosecond);

} // namespace
