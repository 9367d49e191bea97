#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector2.h"

namespace engine {

enum class KeyCode : uint8_t {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Tab, Backspace,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

/// The key's name as written in input scripts ("A", "Space", "LeftShift", "LeftArrow", ...).
const char* KeyName(KeyCode key);
std::optional<KeyCode> KeyFromName(std::string_view name);

/// A pointer press or release in screen pixels (origin bottom left, y up), from the mouse
/// (pointer 0) or a finger (its own id). Delivered to the UI at the start of the next frame.
struct PointerEvent {
    int pointerId = 0;
    bool down = false;
    Vector2 position;
};

/// Keys and pointers as the frame sees them. The platform (app, sim, tests) queues changes at
/// any time; the frame loop applies them at its start, so "went down this frame" holds for
/// exactly one frame.
class InputState {
public:
    void QueueKey(KeyCode key, bool down);
    void QueuePointer(const PointerEvent& event);
    void QueuePointerMove(int pointerId, Vector2 position);

    /// Step 1 of the frame: applies what was queued since the last frame.
    void BeginFrame();

    bool GetKey(KeyCode key) const { return held_[Index(key)]; }
    bool GetKeyDown(KeyCode key) const { return down_[Index(key)]; }
    bool GetKeyUp(KeyCode key) const { return up_[Index(key)]; }

    Vector2 mousePosition() const { return mousePosition_; }
    bool GetMouseButton(int button) const { return button == 0 && mouseHeld_; }
    bool GetMouseButtonDown(int button) const { return button == 0 && mouseDown_; }
    bool GetMouseButtonUp(int button) const { return button == 0 && mouseUp_; }

    /// Pointer presses and releases applied at the start of this frame, in order (the UI reads
    /// them).
    const std::vector<PointerEvent>& pointerEvents() const { return framePointerEvents_; }

    /// Releases every held key and pointer (focus lost, scene change by the platform).
    void ReleaseAll();

private:
    static size_t Index(KeyCode key) { return size_t(key); }
    struct QueuedKey {
        KeyCode key;
        bool down;
    };
    std::vector<QueuedKey> queuedKeys_;
    std::vector<PointerEvent> queuedPointers_;
    std::vector<PointerEvent> framePointerEvents_;
    std::array<bool, size_t(KeyCode::Count)> held_{};
    std::array<bool, size_t(KeyCode::Count)> down_{};
    std::array<bool, size_t(KeyCode::Count)> up_{};
    Vector2 mousePosition_;
    std::optional<Vector2> queuedMouseMove_;
    /// Pointers (mouse 0, fingers by id) that are down, with where they went down or last were.
    std::vector<PointerEvent> heldPointers_;
    bool mouseHeld_ = false, mouseDown_ = false, mouseUp_ = false;
};

/// The current world's input, as game code expects it.
class Input {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static Vector2 mousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
};

} // namespace engine
