// The "while you were away" panel: what the time away earned, COLLECT, and a button that doubles it
// for a rewarded advertisement. On its own canvas over the game and the offer pop-up.
#pragma once

namespace platform {
class World;
}

namespace scenes {

void AddOfflinePanel(platform::World& world);

}  // namespace scenes
