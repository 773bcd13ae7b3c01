// Multicast callback lists. A subscription is a (subscriber, handler) pair: subscribing twice runs
// twice, unsubscribing removes the last-added matching pair (harmless when absent), and a raise
// calls a snapshot of the list in subscription order, so handlers may (un)subscribe freely.
// Subscribers that are engine objects are skipped once destroyed instead of being called dangling.
#pragma once

#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/BehaviourPool.h"
#include "platform/core/Object.h"

namespace platform {

template <class... Args>
class Event {
public:
    // Member handler: obj->method(args...).
    template <class T>
    void Subscribe(T* obj, void (T::*method)(Args...)) {
        static_assert(sizeof(method) <= kKeySize);
        Entry e;
        e.subscriber = obj;
        std::memcpy(e.key, &method, sizeof(method));
        e.thunk = [](const Entry& en, Args... args) {
            void (T::*m)(Args...);
            std::memcpy(&m, en.key, sizeof(m));
            (static_cast<T*>(const_cast<void*>(en.subscriber))->*m)(args...);
        };
        Track(e, obj);
        entries_.push_back(std::move(e));
    }
    template <class T>
    void Unsubscribe(T* obj, void (T::*method)(Args...)) {
        char key[kKeySize] = {};
        std::memcpy(key, &method, sizeof(method));
        RemoveLast(obj, key, 0);
    }

    // Callable handler identified by (subscriber, tag).
    void Subscribe(const void* subscriber, int tag, std::function<void(Args...)> fn) {
        Entry e;
        e.subscriber = subscriber;
        e.tag = tag;
        // Pooled: handlers are subscribed for one ad, one tween, one purchase all game long.
        e.fn = std::allocate_shared<std::function<void(Args...)>>(
            PoolAllocator<std::function<void(Args...)>>(), std::move(fn));
        e.thunk = [](const Entry& en, Args... args) { (*en.fn)(args...); };
        entries_.push_back(std::move(e));
    }
    template <class T>
    void SubscribeTracked(T* subscriber, int tag, std::function<void(Args...)> fn) {
        Subscribe(subscriber, tag, std::move(fn));
        Track(entries_.back(), subscriber);
    }
    void Unsubscribe(const void* subscriber, int tag) {
        char key[kKeySize] = {};
        RemoveLast(subscriber, key, tag);
    }
    void UnsubscribeAll(const void* subscriber) {
        std::erase_if(entries_, [&](const Entry& e) { return e.subscriber == subscriber; });
    }
    void Clear() { entries_.clear(); }

    void Raise(Args... args) {
        if (entries_.empty()) return;
        // One reusable snapshot buffer per nesting depth: raising allocates nothing in steady play.
        // A deque, so that a deeper raise growing the pool leaves the outer raises' buffers in place.
        static thread_local std::deque<std::vector<Entry>> pool;
        static thread_local size_t depth = 0;
        if (pool.size() <= depth) pool.resize(depth + 1);
        std::vector<Entry>& snap = pool[depth];
        snap.assign(entries_.begin(), entries_.end());
        ++depth;
        struct Guard {
            std::vector<Entry>& s;
            size_t& d;
            ~Guard() {
                s.clear();
                --d;
            }
        } guard{snap, depth};
        for (size_t i = 0; i < snap.size(); ++i) {
            const Entry& e = snap[i];
            if (e.trackIndex && !Object::Lookup(e.trackIndex, e.trackGeneration)) continue;
            e.thunk(e, args...);
        }
    }
    void operator()(Args... args) { Raise(args...); }

    size_t Count() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }

private:
    static constexpr size_t kKeySize = 16;
    struct Entry {
        const void* subscriber = nullptr;
        char key[kKeySize] = {};
        int tag = 0;
        uint32_t trackIndex = 0, trackGeneration = 0;
        void (*thunk)(const Entry&, Args...) = nullptr;
        std::shared_ptr<std::function<void(Args...)>> fn;
    };
    static_assert(sizeof(void(Object::*)()) <= kKeySize);

    template <class T>
    static void Track(Entry& e, T* obj) {
        if constexpr (std::is_base_of_v<Object, T>) {
            const Object* o = obj;
            e.trackIndex = o->RefIndex();
            e.trackGeneration = o->RefGeneration();
        }
    }
    void RemoveLast(const void* subscriber, const char* key, int tag) {
        for (size_t i = entries_.size(); i-- > 0;) {
            const Entry& e = entries_[i];
            if (e.subscriber == subscriber && e.tag == tag && std::memcmp(e.key, key, kKeySize) == 0) {
                entries_.erase(entries_.begin() + static_cast<long>(i));
                return;
            }
        }
    }

    std::vector<Entry> entries_;
};

}  // namespace platform
