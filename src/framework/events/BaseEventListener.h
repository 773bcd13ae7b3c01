// A behaviour that listens to one channel while it is active and answers each raise by running its
// response with the payload. Both the channel and the response are wired by the scene content.
#pragma once

#include <memory>
#include <utility>

#include "framework/events/IGameEventListener.h"
#include "platform/core/Behaviour.h"

namespace VorletGame::Events {

template <class T, class E, class UER>
class BaseEventListener : public platform::Behaviour, public IGameEventListener<T> {
public:
    std::shared_ptr<E> gameEvent;  // the channel listened to
    UER lumoEventResponse;         // run with the payload of each raise

    ~BaseEventListener() override { Unregister(); }

    const std::shared_ptr<E>& GameEvent() const { return gameEvent; }
    // While active, the registration moves to the new channel: a listener is registered exactly while
    // it is active, and never left behind on a channel it no longer names.
    void SetGameEvent(std::shared_ptr<E> channel) {
        if (channel == gameEvent) return;
        gameEvent = std::move(channel);
        if (isActiveAndEnabled()) {
            Unregister();
            Register();
        }
    }

    void OnEventRaised(T item) override { lumoEventResponse.Raise(item); }

    void OnActivate() override { Register(); }
    void OnDeactivate() override { Unregister(); }

protected:
    BaseEventListener() = default;

private:
    void Register() {
        if (!gameEvent) return;
        gameEvent->RegisterListener(this);
        registeredWith_ = gameEvent;
    }
    // From the channel it actually joined, even if the field was reassigned meanwhile.
    void Unregister() {
        if (!registeredWith_) return;
        registeredWith_->UnregisterListener(this);
        registeredWith_.reset();
    }

    std::shared_ptr<E> registeredWith_;
};

}  // namespace VorletGame::Events
