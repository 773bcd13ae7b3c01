// A channel without payload: level milestones, the first touch, a long press.
#pragma once

#include "framework/events/BaseEvent.h"
#include "framework/events/Void.h"

namespace VorletGame::Events {

class GameEvent : public BaseEvent<Void> {
public:
    using BaseEvent<Void>::Raise;
    void Raise() { Raise(Void{}); }
};

}  // namespace VorletGame::Events
