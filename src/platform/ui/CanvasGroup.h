// Alpha, interactivity and hit-testing for a whole subtree of UI objects (pop-ups fading in, a
// panel locked while it animates).
#pragma once

#include "platform/core/Behaviour.h"

namespace platform {

class CanvasGroup : public Behaviour {
public:
    float alpha = 1;             // multiplies the alpha of everything painted below
    bool interactable = true;    // false: selectables below take no input
    bool blocksRaycasts = true;  // false: nothing below is hit by the pointer

    // The canvases' flat lists hear of every group that comes or goes.
    void OnCreate() override;
    void OnDestroyed() override;
};

}  // namespace platform
