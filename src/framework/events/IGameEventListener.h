// What a channel calls on each raise: anything that answers OnEventRaised with the channel's payload.
#pragma once

namespace VorletGame::Events {

template <class T>
class IGameEventListener {
public:
    virtual ~IGameEventListener() = default;
    virtual void OnEventRaised(T item) = 0;
};

}  // namespace VorletGame::Events
