// The splash screen: it loads the balloon scene in the background and shows the progress.
#pragma once

namespace platform {
class World;
}

namespace scenes {
void BuildSplashScene(platform::World& world);
}
