// The level bar under "LEVEL n" follows the door in play: it fills as the door weakens (1 - health
// / full health), stands full while a broken door falls, and starts again with the next door.
// "LEVEL n" and the bar's pair n, n + 1 count doors: n is the door under attack (the broken one
// while it falls).
#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace platform {
class World;
}

namespace Game::Scripts {
class CurrentLevelManager;
}

namespace scenes {

class DoorProgress : public platform::Behaviour {
public:
    // What the bar shows for a door with this much health left out of its full health.
    static float Damage(int health, int fullHealth, bool broken);
    // The number of the door on show, from the doors broken so far.
    static int DoorNumber(int doorsBroken, bool brokenDoorFalling);

protected:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnLateFrame() override;

private:
    void OnDoorHit(int damage);

    bool dirty_ = true;
    int waitFrames_ = 0;                         // a door placed this frame reads its health next frame
    platform::Ref<platform::SceneObject> door_;  // the door last shown
    platform::Ref<Game::Scripts::CurrentLevelManager> hub_;  // subscribed to
    float shown_ = -1;
    int number_ = -1;
    std::string label_;
};

// Puts the binding into the balloon scene; call once its content is built.
void BindDoorProgress(platform::World& world);

}  // namespace scenes
