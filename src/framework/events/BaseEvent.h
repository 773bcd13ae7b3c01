// An event channel: a shared data asset that raisers raise and registered listeners answer, last
// registered first. The channel does not own its listeners; they add and remove themselves.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "framework/events/IGameEventListener.h"

namespace VorletGame::Events {

template <class T>
class BaseEvent {
public:
    virtual ~BaseEvent() = default;
    BaseEvent(const BaseEvent&) = delete;
    BaseEvent& operator=(const BaseEvent&) = delete;

    // Calls every listener registered when the raise began, from the last registered to the first.
    // A listener may unregister itself or others meanwhile: those gone are skipped, none is called
    // twice, and listeners registered during the raise wait for the next one.
    void Raise(T item) {
        if (_eventListeners.empty()) return;
        std::vector<Entry> snapshot = _eventListeners;
        const uint64_t removalsAtStart = removals_;
        for (size_t i = snapshot.size(); i-- > 0;) {
            if (removals_ != removalsAtStart && !Contains(snapshot[i])) continue;
            snapshot[i].listener->OnEventRaised(item);
        }
    }

    // Appends the listener unless it is already registered.
    void RegisterListener(IGameEventListener<T>* listener) {
        if (!listener || HasListener(listener)) return;
        _eventListeners.push_back({listener, ++registrations_});
    }

    // Removes the listener when it is registered.
    void UnregisterListener(IGameEventListener<T>* listener) {
        auto it = std::find_if(_eventListeners.begin(), _eventListeners.end(),
                               [&](const Entry& e) { return e.listener == listener; });
        if (it == _eventListeners.end()) return;
        _eventListeners.erase(it);
        ++removals_;
    }

    bool HasListener(const IGameEventListener<T>* listener) const {
        return std::any_of(_eventListeners.begin(), _eventListeners.end(),
                           [&](const Entry& e) { return e.listener == listener; });
    }
    size_t ListenerCount() const { return _eventListeners.size(); }

protected:
    BaseEvent() = default;

private:
    // The serial tells a listener that left and came back during a raise from the one in the snapshot.
    struct Entry {
        IGameEventListener<T>* listener;
        uint64_t serial;
    };
    bool Contains(const Entry& entry) const {
        return std::any_of(_eventListeners.begin(), _eventListeners.end(), [&](const Entry& e) {
            return e.listener == entry.listener && e.serial == entry.serial;
        });
    }

    std::vector<Entry> _eventListeners;
    uint64_t registrations_ = 0;
    uint64_t removals_ = 0;
};

}  // namespace VorletGame::Events
