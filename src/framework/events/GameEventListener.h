// Listens to a channel without payload and runs its LumoVoidEvent response on each raise.
#pragma once

#include "framework/events/BaseEventListener.h"
#include "framework/events/GameEvent.h"
#include "framework/events/LumoEvents.h"
#include "framework/events/Void.h"

namespace VorletGame::Events {

class GameEventListener : public BaseEventListener<Void, GameEvent, LumoVoidEvent> {};

}  // namespace VorletGame::Events
