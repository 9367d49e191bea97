#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/scene/Object.h"

namespace CVAds {

/// Identifies one subscription to an Observable; 0 is none.
struct SubscriptionId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const SubscriptionId&) const = default;
};

/// The subscribing side of a stream of records: every record published after a subscription
/// reaches its observer, in publishing order; nothing is replayed. Main thread only.
template <class T>
class Observable {
public:
    using Observer = std::function<void(const T&)>;

    virtual ~Observable() = default;

    /// Adds `observer`. With a `target`, the observer is dropped once that engine object has been
    /// destroyed, so a component may subscribe with a lambda over `this` without unsubscribing.
    SubscriptionId Subscribe(Observer observer, const engine::Object* target = nullptr) {
        Entry entry{SubscriptionId{++lastId_}, target ? target->id() : engine::ObjectId{}, target != nullptr,
                    std::move(observer)};
        Mutate([&](std::vector<Entry>& v) { v.push_back(std::move(entry)); });
        return SubscriptionId{lastId_};
    }
    /// Removes a subscription; an unknown or already removed id does nothing.
    void Unsubscribe(SubscriptionId id) {
        Mutate(
            [id](std::vector<Entry>& v) { std::erase_if(v, [id](const Entry& e) { return e.id == id; }); });
    }
    size_t observerCount() const { return entries_ ? entries_->size() : 0; }

protected:
    /// Sends `record` to every observer subscribed before this call. Observers added or removed
    /// by an observer take effect from the next record.
    void Publish(const T& record) {
        const std::shared_ptr<const std::vector<Entry>> snapshot = entries_;
        if (!snapshot) return;
        bool sawDead = false;
        for (const Entry& e : *snapshot) {
            if (e.hasTarget && !engine::Object::Find(e.target)) {
                sawDead = true;
                continue;
            }
            e.observer(record);
        }
        if (sawDead) {
            Mutate([](std::vector<Entry>& v) {
                std::erase_if(v,
                              [](const Entry& e) { return e.hasTarget && !engine::Object::Find(e.target); });
            });
        }
    }

private:
    struct Entry {
        SubscriptionId id;
        engine::ObjectId target;
        bool hasTarget = false;
        Observer observer;
    };

    template <class F>
    void Mutate(F&& change) {
        auto next = entries_ ? std::make_shared<std::vector<Entry>>(*entries_)
                             : std::make_shared<std::vector<Entry>>();
        change(*next);
        entries_ = std::move(next);
    }

    std::shared_ptr<const std::vector<Entry>> entries_;
    uint64_t lastId_ = 0;
};

/// A stream its owner publishes on: the owner keeps the Subject and hands out the Observable.
template <class T>
class Subject final : public Observable<T> {
public:
    void OnNext(const T& record) { this->Publish(record); }
};

}  // namespace CVAds
