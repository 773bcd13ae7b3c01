// An amount of damage carried by a scene object; UnitHealth reads it on contact.
#pragma once

#include "platform/core/Behaviour.h"

namespace VorletGame::Events {

class DamageDealer : public platform::Behaviour {
public:
    float damageAmount = 0;
};

}  // namespace VorletGame::Events
