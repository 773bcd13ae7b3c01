// The callback lists that listeners run as their response: ordered (target, operation) entries that
// the scene content wires, each called with the raise's payload. Entries on destroyed targets are skipped.
#pragma once

#include "framework/events/Void.h"
#include "platform/core/Event.h"

namespace VorletGame::Events {

using LumoVoidEvent = platform::Event<Void>;
using LumoIntEvent = platform::Event<int>;
using LumoFloatEvent = platform::Event<float>;

}  // namespace VorletGame::Events
