// The game's scenes, in build order: the splash (0) and the balloon-and-door scene (1). What a
// scene editor would hold: objects, managers, templates and their wiring.
#pragma once

namespace platform {
class World;
}

namespace scenes {

constexpr int kSplashScene = 0;
constexpr int kBalloonScene = 1;

void RegisterGameScenes(platform::World& world);

}  // namespace scenes
