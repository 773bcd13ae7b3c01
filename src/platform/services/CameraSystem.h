// The world's virtual cameras: those active, in activation order, and which one is live (the
// highest priority; of equal priorities the one activated last).
#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/WorldSystem.h"

namespace platform {

class VirtualCamera;

class CameraSystem : public WorldSystem {
public:
    explicit CameraSystem(World&) {}

    VirtualCamera* LiveCamera() const;
    std::vector<VirtualCamera*> Cameras() const;

private:
    friend class VirtualCamera;
    void Add(VirtualCamera* camera);
    void Remove(VirtualCamera* camera);

    std::vector<Ref<VirtualCamera>> cameras_;
};

}  // namespace platform
