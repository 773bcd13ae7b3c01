// One instruction on screen at a time. The tutorial's line, the "tap anywhere" start panel and the
// tap-to-speed hint are each switched on by their own code; they share one place below the door,
// and while one with a higher priority is up, the others stay faded out; none shows over an open
// panel.
#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/CanvasGroup.h"

namespace platform {
class World;
}

namespace scenes {

class OneInstruction : public platform::Behaviour {
public:
    struct Entry {
        platform::Ref<platform::SceneObject> wants;  // active in hierarchy: it asks to be shown
        platform::Ref<platform::CanvasGroup> look;   // what fades in or out
    };
    std::vector<Entry> byPriority;  // highest first
    // Panels that an instruction must not sit on (the upgrade panel, the offer pop-up): while one is
    // up, no instruction shows.
    std::vector<platform::Ref<platform::SceneObject>> covers;
    float fadePerSecond = 8;  // real time: the start panel shows while the game is paused too

    // Whether entry i may show now.
    bool Shows(size_t i) const;

protected:
    void OnLateFrame() override;
};

// Binds the scene's three instructions in one place: the tutorial's line first, then the start
// panel, then the tap-to-speed hint. Call once the balloon scene's content is all built.
void WireInstructions(platform::World& world);

}  // namespace scenes
