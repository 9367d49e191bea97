/*
 * Drives suspended coroutines from the frame's passes. Start takes over a coroutine frame, adds an
 * entry and runs it to its first suspension; after that RunPass picks the entries whose wait
 * matches the pass and is over, and Resume runs each to its next co_await. The awaiters only note
 * the wait in the promise, and Resume then adds the frame number and end time. Entries are erased
 * only when depth_ is zero, so indexes held by an outer pass or resume stay valid.
 */
#include "engine/time/RoutineScheduler.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"

namespace engine {
namespace {
// Clocks are doubles summed from frame times: a wait of exactly 1 s over 60 frames of 1/60 s must
// not slip to frame 61 because of the last bit of rounding.
constexpr double kClockSlack = 1e-7;
} // namespace

// Returning normally sends the coroutine on to its final suspend point, so Resume sees done() and
// cleans up just as after co_return. The exception never reaches the pass that resumed it.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("a routine ended with an exception: ") + e.what());
    } catch (...) {
        Log::Error("a routine ended with an unknown exception");
    }
    wait = WaitKind::None;
}

RoutineScheduler::~RoutineScheduler() {
    for (Entry& e : entries_) {
        if (e.handle) e.handle.destroy();
    }
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    Entry e;
    e.id = nextId_++;
    e.owner = owner.id();
    e.handle = h;
    entries_.push_back(e);
    // Must precede Resume: a routine that ends in its first step is taken out of live_ there, and
    // the returned handle then reads as not running.
    live_.insert(e.id);
    Resume(entries_.size() - 1);
    return {e.id};
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!handle) return;
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.id != handle.id || e.stopped) continue;
        e.stopped = true;
        live_.erase(e.id);
        needsCompact_ = true;
        // A coroutine cannot be destroyed while its own code is on the stack. One that stops
        // itself is only flagged here, and Resume destroys it at its next suspension.
        if (!e.running) {
            e.handle.destroy();
            e.handle = {};
        }
        break;
    }
    if (depth_ == 0) Compact();
}

void RoutineScheduler::StopAll(const Component& owner) {
    const ObjectId ownerId = owner.id();
    for (Entry& e : entries_) {
        if (e.owner != ownerId || e.stopped) continue;
        e.stopped = true;
        live_.erase(e.id);
        needsCompact_ = true;
        if (!e.running) {
            e.handle.destroy();
            e.handle = {};
        }
    }
    if (depth_ == 0) Compact();
}

void RoutineScheduler::Resume(size_t index) {
    Routine::Handle h = entries_[index].handle;
    entries_[index].running = true;
    ++depth_;
    h.promise().wait = WaitKind::None;
    h.resume();
    --depth_;
    // Resuming may have started other routines and grown the list: look the entry up again.
    Entry& e = entries_[index];
    e.running = false;
    if (e.stopped || h.done()) {
        if (!e.stopped) {
            e.stopped = true;
            live_.erase(e.id);
        }
        h.destroy();
        e.handle = {};
        needsCompact_ = true;
    } else {
        auto& p = h.promise();
        // Keeps a wait from ending in the frame it began: a zero-second wait begun in frame 7
        // fails 7 < 7 in the later passes and ends in frame 8.
        p.waitFrame = clocks_.frameCount;
        if (p.wait == WaitKind::GameSeconds) p.waitUntil = clocks_.time + p.waitSeconds;
        if (p.wait == WaitKind::RealSeconds) p.waitUntil = clocks_.realtime + p.waitSeconds;
    }
    if (depth_ == 0) Compact();
}

bool RoutineScheduler::Due(const Entry& e, WaitKind pass) const {
    if (e.stopped || e.running || !e.handle) return false;
    const auto& p = e.handle.promise();
    if (p.wait != pass) return false;
    switch (pass) {
    case WaitKind::NextFrame: return p.waitFrame < clocks_.frameCount;
    case WaitKind::GameSeconds: return p.waitFrame < clocks_.frameCount && clocks_.time + kClockSlack >= p.waitUntil;
    case WaitKind::RealSeconds:
        return p.waitFrame < clocks_.frameCount && clocks_.realtime + kClockSlack >= p.waitUntil;
    // An empty predicate counts as fulfilled, since calling an empty std::function throws.
    case WaitKind::Condition: return p.waitFrame < clocks_.frameCount && (!p.condition || p.condition());
    // No frame check, so a waiter can go on in the frame its target ends. One placed before its
    // target in the list has already been passed over and goes on in the next Routine pass.
    case WaitKind::Routine: return !IsRunning(p.waitRoutine);
    case WaitKind::EndOfFrame:
    case WaitKind::FixedStep: return true;
    default: return false;
    }
}

void RoutineScheduler::RunPass(WaitKind kind) {
    ++depth_;
    // Routines started during the pass have already run their first step; leave them for the
    // next pass.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        if (Due(entries_[i], kind)) Resume(i);
    }
    --depth_;
    if (depth_ == 0) Compact();
}

void RoutineScheduler::RunFramePass() {
    RunPass(WaitKind::NextFrame);
    RunPass(WaitKind::GameSeconds);
    RunPass(WaitKind::RealSeconds);
    RunPass(WaitKind::Condition);
    // Runs last so that waiters see routines that ended in the four passes above.
    RunPass(WaitKind::Routine);
}

void RoutineScheduler::RunFixedPass() { RunPass(WaitKind::FixedStep); }

void RoutineScheduler::RunEndOfFramePass() {
    RunPass(WaitKind::EndOfFrame);
    // A routine waiting for another that ended this frame goes on at once.
    RunPass(WaitKind::Routine);
}

void RoutineScheduler::Compact() {
    if (!needsCompact_) return;
    needsCompact_ = false;
    std::erase_if(entries_, [](const Entry& e) { return e.stopped && !e.running && !e.handle; });
}

} // namespace engine
