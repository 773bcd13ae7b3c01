// One physical unit of a currency: it lies loose in the world (picked up by an idle player who
// touches it), or glides after its slot in a storage's stack.
#pragma once

#include "framework/idle/IdleItem.h"
#include "platform/core/Behaviour.h"
#include "platform/math/Vector3.h"

namespace VorletGame::IdleSystem {

class ResourceItem : public platform::Behaviour {
public:
    Currency* currency = nullptr;
    float followLerp = 100;  // fraction of the remaining distance per second, at most all of it
    float rotationLerp = 10;
    float transmissionTime = 0.1f;
    float minStopFollowDistance = 0.01f;
    bool isInOutside = false;
    bool isFrozen = false;
    platform::Vector3 smoothFollowPosition;

    void SetSmoothFollowPosition(platform::Vector3 p) { smoothFollowPosition = p; }
    void Freeze() { isFrozen = true; }
    void UnFreeze() { isFrozen = false; }
    void Delete();
    void Delete(float delay);
    // Its collider stops taking part (held items must not join the carrier's body).
    void SwitchOffCollider();

protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace VorletGame::IdleSystem
