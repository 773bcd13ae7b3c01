// Sits on the real camera's object and, each late frame, puts that object where the live virtual
// camera says (after every frame tick has moved targets and offsets). A change of live camera
// cuts, or blends over blendTime seconds of game time when that is above 0.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/services/VirtualCamera.h"

namespace platform {

// Blending: the outgoing camera keeps being updated while it stays active, and the output eases
// (smoothstep) from its pose to the incoming camera's; an outgoing camera that is gone blends
// from where the real camera stood. A change during a blend starts a new blend from the blended
// pose. The first camera ever seen is a cut.
class VirtualCameraBrain : public Behaviour {
public:
    float blendTime = 0;

    // The virtual camera that drove this object last (the incoming one during a blend).
    VirtualCamera* ActiveVirtualCamera() const;
    bool isBlending() const { return blending_; }

    void OnLateFrame() override;

private:
    Ref<VirtualCamera> active_;
    Ref<VirtualCamera> outgoing_;
    VirtualCamera::State from_{};  // used when the outgoing camera is gone
    VirtualCamera::State last_{};
    bool hasLast_ = false;
    bool blending_ = false;
    float elapsed_ = 0;
};

}  // namespace platform
