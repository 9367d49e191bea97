#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/scene/Object.h"

namespace engine {

/// A multicast event. A handler is a (target, method) pair, or a free function: adding the same
/// handler twice calls it twice; removing an equal handler removes one occurrence (the last
/// added). Handlers added or removed while the event runs do not change that run. Handlers whose
/// target has been destroyed are skipped.
template <class... Args>
class Event {
public:
    template <class T>
    void Add(T* target, void (T::*method)(Args...)) {
        Handler h;
        h.target = target ? target->id() : ObjectId{};
        h.hasTarget = true;
        h.type = typeid(T);
        SetKey(h, method);
        h.call = [target, method](Args... args) { (target->*method)(args...); };
        Mutate([&](std::vector<Handler>& v) { v.push_back(std::move(h)); });
    }
    template <class T>
    void Remove(T* target, void (T::*method)(Args...)) {
        Handler probe;
        probe.target = target ? target->id() : ObjectId{};
        probe.hasTarget = true;
        probe.type = typeid(T);
        SetKey(probe, method);
        RemoveEqual(probe);
    }
    void Add(void (*function)(Args...)) {
        Handler h;
        h.type = typeid(void);
        SetKey(h, function);
        h.call = function;
        Mutate([&](std::vector<Handler>& v) { v.push_back(std::move(h)); });
    }
    void Remove(void (*function)(Args...)) {
        Handler probe;
        probe.type = typeid(void);
        SetKey(probe, function);
        RemoveEqual(probe);
    }

    void Invoke(Args... args) const {
        // Hold the list this run started with: changes made by handlers build a new list.
        const std::shared_ptr<const std::vector<Handler>> snapshot = handlers_;
        if (!snapshot) return;
        for (const Handler& h : *snapshot) {
            if (h.hasTarget && !Object::Find(h.target)) continue;
            h.call(args...);
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

    size_t count() const { return handlers_ ? handlers_->size() : 0; }
    bool empty() const { return count() == 0; }
    void Clear() { handlers_.reset(); }

private:
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Handler {
        ObjectId target;
        bool hasTarget = false;
        std::type_index type = typeid(void);
        Key key{};
        std::function<void(Args...)> call;
        bool Same(const Handler& o) const {
            return hasTarget == o.hasTarget && target == o.target && type == o.type && key == o.key;
        }
    };

    template <class P>
    static void SetKey(Handler& h, P pointer) {
        static_assert(sizeof(P) <= sizeof(Key), "handler pointer too large");
        std::memcpy(h.key.data(), &pointer, sizeof(P));
    }

    template <class F>
    void Mutate(F&& change) {
        auto next = handlers_ ? std::make_shared<std::vector<Handler>>(*handlers_)
                              : std::make_shared<std::vector<Handler>>();
        change(*next);
        handlers_ = std::move(next);
    }

    void RemoveEqual(const Handler& probe) {
        if (!handlers_) return;
        for (size_t i = handlers_->size(); i-- > 0;) {
            if ((*handlers_)[i].Same(probe)) {
                Mutate([i](std::vector<Handler>& v) { v.erase(v.begin() + std::ptrdiff_t(i)); });
                return;
            }
        }
    }

    std::shared_ptr<const std::vector<Handler>> handlers_;
};

} // namespace engine
