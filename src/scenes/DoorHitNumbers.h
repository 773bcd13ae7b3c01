// A hit reads as a hit: each blow on the door throws its damage ("-400") off the door's lower
// edge, rising and fading, and gives the camera a short shake.
#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

namespace platform {
class TextMesh3D;
class World;
}  // namespace platform

namespace Game::Scripts {
class CurrentLevelManager;
}

namespace scenes {

class DoorHitNumbers : public platform::Behaviour {
public:
    std::vector<platform::Ref<platform::TextMesh3D>> texts;  // used in turn
    platform::Vector3 origin;                                // where the numbers leave the door
    float seconds = 0.9f;
    float rise = 1.6f;
    float shakeSeconds = 0.18f;
    float shakeStrength = 0.08f;  // world units at the start of the shake

    int hitsShown() const { return hits_; }

protected:
    void OnDeactivate() override;
    void OnFrame() override;
    void OnLateFrame() override;

private:
    void OnDoorHit(int damage);

    platform::Ref<Game::Scripts::CurrentLevelManager> hub_;
    std::vector<float> age_;
    std::vector<float> side_;
    size_t next_ = 0;
    int hits_ = 0;
    float shake_ = 0;
    platform::Vector3 cameraOffset_;  // what the shake added last frame, taken back before the next
};

void AddDoorHitNumbers(platform::World& world, platform::Vector3 doorBottom);

}  // namespace scenes
