#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

/// Identifies a live engine object. The generation makes a stale id detectable: once the object
/// is gone its slot may be reused, but never with the same generation.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;

    bool operator==(const ObjectId&) const = default;
    explicit operator bool() const { return generation != 0; }
    uint64_t Packed() const { return (uint64_t(generation) << 32) | index; }
    static ObjectId FromPacked(uint64_t v) { return {uint32_t(v & 0xffffffffu), uint32_t(v >> 32)}; }
};

/// Base of every scene object and component. Registers itself in the handle table on construction
/// and leaves it on destruction, which is what turns every `Ref` to it empty.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }

    /// The live object with this id, or null once it has been deleted.
    static Object* Find(ObjectId id);

    /// True from the moment Destroy was requested for this object (or its owner) until it is gone.
    /// The object stays readable until the end of the frame.
    bool IsDestroying() const { return destroying_; }

protected:
    friend class World;
    friend class GameObject;
    bool destroying_ = false;

private:
    ObjectId id_;
};

/// A weak handle: reads as empty once its target has been deleted (at the end of the frame in
/// which it was destroyed). Works for component classes and for interfaces that components
/// implement. Never keep a raw pointer to an engine object past the current call: keep a Ref.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.get());
    }

    void Reset(T* target = nullptr) {
        ptr_ = target;
        id_ = {};
        if (!target) return;
        if constexpr (std::is_base_of_v<Object, T>) {
            id_ = static_cast<const Object*>(target)->id();
        } else {
            // An interface: cross-cast to the object that implements it.
            const Object* owner = dynamic_cast<const Object*>(target);
            if (owner) id_ = owner->id();
            else ptr_ = nullptr;
        }
    }

    /// The target, or null when it is gone.
    T* get() const {
        if (!ptr_) return nullptr;
        return Object::Find(id_) ? ptr_ : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    /// The id the handle was made from, even after the target is gone (for remapping and traces).
    ObjectId id() const { return id_; }
    /// The pointer the handle was made from without the liveness check: only for identity tests.
    T* raw() const { return ptr_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    T* ptr_ = nullptr;
    ObjectId id_;
};

} // namespace engine
