// Health reduced by damage dealers on contact, with damage and death callbacks.
#include <gtest/gtest.h>

#include <vector>

#include "framework/events/DamageDealer.h"
#include "framework/events/UnitHealth.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

using namespace VorletGame::Events;
using platform::SceneObject;
using platform::World;

namespace {

// One unit with the given health and one dealer with the given damage, with counters on the unit's
// two callbacks. The callbacks capture this, so a Fixture must not be copied or moved.
struct Fixture {
    World world;
    UnitHealth* unit;
    SceneObject* dealerObject;
    int damages = 0, deaths = 0;
    std::vector<float> hpAtDamage;

    explicit Fixture(float hp, float damage) {
        unit = world.CreateObject("unit")->AddComponent<UnitHealth>();
        unit->HP = hp;
        unit->damageEvent.Subscribe(nullptr, 0, [this] {
            ++damages;
            // Reads the health as the callback sees it, which shows that the damage is taken off
            // before the callback runs.
            hpAtDamage.push_back(unit->HP);
        });
        unit->deathEvent.Subscribe(nullptr, 0, [this] { ++deaths; });
        dealerObject = world.CreateObject("dealer");
        dealerObject->AddComponent<DamageDealer>()->damageAmount = damage;
    }
};

TEST(UnitHealth, ThreeHitsOfFourOnTenKillOnTheThirdAndAFourthHitsAndKillsAgain) {
    Fixture f(10, 4);
    // Health goes 10, 6, 2, -2. Only the third hit ends at or below zero, so there is one death
    // for three damages.
    for (int i = 0; i < 3; ++i) f.unit->HandleHit(*f.dealerObject);
    EXPECT_EQ(f.damages, 3);
    EXPECT_EQ(f.deaths, 1);
    EXPECT_FLOAT_EQ(f.unit->HP, -2);
    // Nothing stops hits on a dead unit: health drops to -6 and both callbacks run again.
    f.unit->HandleHit(*f.dealerObject);
    EXPECT_EQ(f.damages, 4);
    EXPECT_EQ(f.deaths, 2);
    EXPECT_EQ(f.hpAtDamage, (std::vector<float>{6, 2, -2, -6}));
}

TEST(UnitHealth, DeathIsJudgedAfterTheDamageCallbacks) {
    Fixture f(4, 4);
    // The hit takes 4 to 0 and this callback lifts it to 1 before death is judged, so no death
    // follows.
    f.unit->damageEvent.Subscribe(nullptr, 1, [&] { f.unit->HP += 1; });  // a heal on hit
    f.unit->HandleHit(*f.dealerObject);
    EXPECT_EQ(f.deaths, 0);
}

TEST(UnitHealth, DealerOnAnAncestorCountsAndAnObjectWithoutOneIsIgnored) {
    Fixture f(10, 3);
    // The blade has no dealer of its own. Its parent does, so the lookup has to climb the
    // hierarchy to find the damage of 3.
    SceneObject* part = f.world.CreateObject("blade", &f.dealerObject->transform());
    f.unit->HandleHit(*part);
    EXPECT_FLOAT_EQ(f.unit->HP, 7);
    f.unit->HandleHit(*f.world.CreateObject("wall"));
    EXPECT_FLOAT_EQ(f.unit->HP, 7);
    EXPECT_EQ(f.damages, 1);
}

TEST(UnitHealth, ResetsToStartingHealthAtFirstFrameOnlyWhenAsked) {
    World world;
    auto* reset = world.CreateObject("a")->AddComponent<UnitHealth>();
    reset->resetHP = true;
    reset->HP = 3;
    auto* kept = world.CreateObject("b")->AddComponent<UnitHealth>();
    kept->HP = 3;
    // One frame is enough for the reset, which replaces the 3 set above. The unit that did not ask
    // keeps its own value.
    world.Step(1);
    EXPECT_FLOAT_EQ(reset->HP, 100);
    EXPECT_FLOAT_EQ(kept->HP, 3);
}

TEST(UnitHealth, AUnitDestroyedByItsDamageCallbackIsLeftAlone) {
    Fixture f(1, 4);
    // The hit takes health from 1 to -3, which would mean death, but the unit is gone once this
    // callback returns. HandleHit must notice that before touching its members again.
    f.unit->damageEvent.Subscribe(nullptr, 1, [&] { f.world.DestroyNow(&f.unit->sceneObject()); });
    f.unit->HandleHit(*f.dealerObject);
    EXPECT_EQ(f.deaths, 0);
}

TEST(UnitHealth, ATriggerContactHits) {
    Fixture f(10, 4);
    // Both objects stand at the same place and overlap from the start, so the contact comes from
    // the physics steps and not from a direct HandleHit call.
    f.unit->sceneObject().AddComponent<platform::BoxCollider>()->SetTrigger(true);
    auto* body = f.dealerObject->AddComponent<platform::Rigidbody>();
    // Without this the dealer would fall, and the test relies on it staying inside the trigger.
    body->SetUseGravity(false);
    f.dealerObject->AddComponent<platform::BoxCollider>();
    f.world.StepSeconds(0.1);
    EXPECT_FLOAT_EQ(f.unit->HP, 6);  // entered once, not on every step
    EXPECT_EQ(f.damages, 1);
}

}  // namespace
