// Health that contact with a DamageDealer reduces, with callback lists run on every hit and on death.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"

namespace VorletGame::Events {

class UnitHealth : public platform::Behaviour {
public:
    bool resetHP = false;
    float HP = 0;
    float startingHP = 100;
    platform::Event<> damageEvent;  // every hit
    platform::Event<> deathEvent;   // every hit that leaves HP at or below 0

    // A contact with `other`: the damage dealer on it or on its nearest ancestor holding one hits this
    // unit; without one the contact is ignored. Trigger and collision contacts lead here.
    void HandleHit(platform::SceneObject& other);

    void OnFirstFrame() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnCollisionEnter(const platform::Collision& collision) override;
};

}  // namespace VorletGame::Events
