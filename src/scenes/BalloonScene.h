// The balloon-and-door scene: every manager, the camera and light, the HUD and the templates.
#pragma once

namespace platform {
class World;
}

namespace scenes {
void BuildBalloonScene(platform::World& world);
}
