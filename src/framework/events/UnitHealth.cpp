// Applies hits from damage dealers to a unit's health.
#include "framework/events/UnitHealth.h"

#include "framework/events/DamageDealer.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

namespace VorletGame::Events {

void UnitHealth::OnFirstFrame() {
    if (resetHP) HP = startingHP;
}

void UnitHealth::OnTriggerEnter(platform::Collider& other) { HandleHit(other.sceneObject()); }

void UnitHealth::OnCollisionEnter(const platform::Collision& collision) {
    if (collision.sceneObject) HandleHit(*collision.sceneObject);
}

void UnitHealth::HandleHit(platform::SceneObject& other) {
    DamageDealer* dealer = other.GetComponentInParent<DamageDealer>();
    if (!dealer) return;
    HP -= dealer->damageAmount;
    platform::Ref<UnitHealth> self(this);
    damageEvent.Raise();
    if (!self) return;  // a callback destroyed the unit
    // Read after the damage callbacks: they may heal or hurt the unit further.
    if (HP <= 0) deathEvent.Raise();
}

}  // namespace VorletGame::Events
