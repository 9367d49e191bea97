#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/time/Routine.h"
#include "engine/time/Time.h"

namespace engine {

class Component;

/// Runs the world's stepwise routines. Each routine belongs to a component and never outlives
/// it: stopping the owner (deactivation, destruction) destroys the routine's frame.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Clocks& clocks) : clocks_(clocks) {}
    ~RoutineScheduler();

    /// Takes the routine over and runs its first step now.
    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component& owner);
    bool IsRunning(RoutineHandle handle) const { return live_.count(handle.id) != 0; }
    size_t count() const { return live_.size(); }

    /// Step 4 of the frame: next-frame, game-time, real-time and condition waits, in that order.
    void RunFramePass();
    /// After each fixed step's physics callbacks.
    void RunFixedPass();
    /// Step 7, after rendering.
    void RunEndOfFramePass();

private:
    struct Entry {
        uint64_t id = 0;
        ObjectId owner;
        Routine::Handle handle;
        bool stopped = false;
        bool running = false;
    };

    void Resume(size_t index);
    bool Due(const Entry& e, WaitKind pass) const;
    void RunPass(WaitKind kind);
    void Compact();

    const Clocks& clocks_;
    std::vector<Entry> entries_;
    std::unordered_set<uint64_t> live_;
    uint64_t nextId_ = 1;
    int depth_ = 0;
    bool needsCompact_ = false;
};

} // namespace engine
