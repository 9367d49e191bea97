/*
 * Collects key and pointer changes as they arrive and turns them into state that stays fixed for a
 * frame. The queue functions only store; BeginFrame drains the queues into the held, down and up
 * state that the getters read. ReleaseAll also goes through the queues, so its releases show up at
 * the next BeginFrame. The static Input functions forward to the current world's state and report
 * nothing pressed when there is no world.
 */
#include "engine/input/Input.h"

#include <algorithm>

#include "engine/scene/World.h"

namespace engine {
namespace {

// Indexed by the KeyCode value, so the order must match the enum. The assert below checks only the
// number of entries; two swapped names would still compile.
constexpr const char* kKeyNames[] = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U",
    "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "Space", "Return", "Escape", "Tab", "Backspace",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "LeftArrow", "RightArrow", "UpArrow", "DownArrow",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};
static_assert(std::size(kKeyNames) == size_t(KeyCode::Count), "one name per key");

} // namespace

const char* KeyName(KeyCode key) {
    const size_t i = size_t(key);
    return i < std::size(kKeyNames) ? kKeyNames[i] : "None";
}

// Exact, case-sensitive match. The search starts at 1, so "None" gives nullopt just like an
// unknown name.
std::optional<KeyCode> KeyFromName(std::string_view name) {
    for (size_t i = 1; i < std::size(kKeyNames); ++i) {
        if (name == kKeyNames[i]) return KeyCode(i);
    }
    return std::nullopt;
}

void InputState::QueueKey(KeyCode key, bool down) {
    // BeginFrame indexes its arrays with the queued key unchecked, so None and out-of-range values
    // must be stopped here.
    if (key == KeyCode::None || key >= KeyCode::Count) return;
    queuedKeys_.push_back({key, down});
}

void InputState::QueuePointer(const PointerEvent& event) { queuedPointers_.push_back(event); }

void InputState::QueuePointerMove(int pointerId, Vector2 position) {
    if (pointerId == 0) queuedMouseMove_ = position;
}

void InputState::BeginFrame() {
    down_.fill(false);
    up_.fill(false);
    // A key pressed and released between two frames still counts as went down (and went up)
    // in this frame, so a quick tap is never lost.
    for (const QueuedKey& q : queuedKeys_) {
        const size_t i = Index(q.key);
        if (q.down) {
            // Only a change from released to held counts: down, down, up in one frame sets down_
            // and up_ once each, and a repeated down on a held key sets nothing.
            if (!held_[i]) down_[i] = true;
            held_[i] = true;
        } else {
            if (held_[i]) up_[i] = true;
            held_[i] = false;
        }
    }
    queuedKeys_.clear();

    mouseDown_ = mouseUp_ = false;
    // Applied before the pointer events, so a press or release of pointer 0 in the same frame
    // decides the final position.
    if (queuedMouseMove_) {
        mousePosition_ = *queuedMouseMove_;
        queuedMouseMove_.reset();
    }
    framePointerEvents_.swap(queuedPointers_);
    queuedPointers_.clear();
    for (const PointerEvent& e : framePointerEvents_) {
        // Erasing first keeps at most one entry per pointer id, even after two presses in a row.
        std::erase_if(heldPointers_, [&](const PointerEvent& h) { return h.pointerId == e.pointerId; });
        if (e.down) heldPointers_.push_back(e);
    }
    for (const PointerEvent& e : framePointerEvents_) {
        if (e.pointerId != 0) continue;
        mousePosition_ = e.position;
        if (e.down) {
            if (!mouseHeld_) mouseDown_ = true;
            mouseHeld_ = true;
        } else {
            if (mouseHeld_) mouseUp_ = true;
            mouseHeld_ = false;
        }
    }
}

void InputState::ReleaseAll() {
    for (size_t i = 0; i < held_.size(); ++i) {
        if (held_[i]) queuedKeys_.push_back({KeyCode(i), false});
    }
    // Every pointer that is down gets its release, fingers as well as the mouse, so a control
    // held when the window lost focus lets go.
    for (const PointerEvent& held : heldPointers_) {
        // Unlike keys, pointer events reach the UI unfiltered, so a second release would be seen
        // there.
        const bool alreadyQueued = std::any_of(queuedPointers_.begin(), queuedPointers_.end(), [&](const PointerEvent& q) {
            return q.pointerId == held.pointerId && !q.down;
        });
        if (!alreadyQueued) queuedPointers_.push_back({held.pointerId, false, held.position});
    }
}

namespace {
const InputState* Current() {
    World* world = World::Current();
    return world ? &world->input() : nullptr;
}
} // namespace

bool Input::GetKey(KeyCode key) {
    const InputState* s = Current();
    return s && s->GetKey(key);
}
bool Input::GetKeyDown(KeyCode key) {
    const InputState* s = Current();
    return s && s->GetKeyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
    const InputState* s = Current();
    return s && s->GetKeyUp(key);
}
Vector2 Input::mousePosition() {
    const InputState* s = Current();
    return s ? s->mousePosition() : Vector2();
}
bool Input::GetMouseButton(int button) {
    const InputState* s = Current();
    return s && s->GetMouseButton(button);
}
bool Input::GetMouseButtonDown(int button) {
    const InputState* s = Current();
    return s && s->GetMouseButtonDown(button);
}
bool Input::GetMouseButtonUp(int button) {
    const InputState* s = Current();
    return s && s->GetMouseButtonUp(button);
}

} // namespace engine
