// The idle island (`--scene idle`): the player walks between a tree, a quarry and a saw mill,
// carries Wood, Stone and Planks, builds new producers on place slots and buys an upgrade with
// Planks. Definitions come from assets/idle/*.json; a set with any problem is refused whole.
#pragma once

#include <string>

#include "platform/core/WorldSystem.h"

namespace platform {
class World;
}

namespace scenes {

inline constexpr const char* kIdleSceneName = "Idle";

// What the app tells the scene, and what the scene tells back.
struct IdleSceneOptions : platform::WorldSystem {
    explicit IdleSceneOptions(platform::World&) {}
    bool autoplay = false;
    std::string refused;  // every problem of a refused definition set
};

void BuildIdleScene(platform::World& world);

}  // namespace scenes
