// Sits on the real camera's object and, each late frame, puts that object where the live virtual
// camera says (after every frame tick has moved targets and offsets).
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace platform {

class VirtualCamera;

class VirtualCameraBrain : public Behaviour {
public:
    // The virtual camera that drove this object last.
    VirtualCamera* ActiveVirtualCamera() const;

    void OnLateFrame() override;

private:
    Ref<VirtualCamera> active_;
};

}  // namespace platform
