/*
 * Keeps the virtual cameras in the order they were added and picks the live one from them. Add and
 * Remove also sweep out references that have become null.
 */
#include "platform/services/CameraSystem.h"

#include <algorithm>

#include "platform/services/VirtualCamera.h"

namespace platform {

void CameraSystem::Add(VirtualCamera* camera) {
    // Adding a camera again moves it to the end, where it wins ties.
    Remove(camera);
    cameras_.emplace_back(camera);
}

void CameraSystem::Remove(VirtualCamera* camera) {
    std::erase_if(cameras_, [&](const Ref<VirtualCamera>& r) { return !r || r.Get() == camera; });
}

VirtualCamera* CameraSystem::LiveCamera() const {
    VirtualCamera* best = nullptr;
    // With priorities 10, 20, 20 the third wins, because >= lets later equals replace earlier
    // ones.
    for (const auto& r : cameras_)
        if (VirtualCamera* c = r.Get();
            c && c->isActiveAndEnabled() && (!best || c->priority >= best->priority))
            best = c;
    return best;
}

std::vector<VirtualCamera*> CameraSystem::Cameras() const {
    std::vector<VirtualCamera*> out;
    for (const auto& r : cameras_)
        if (VirtualCamera* c = r.Get()) out.push_back(c);
    return out;
}

}  // namespace platform
