// The sun lists itself with the render system while active.
#include "platform/render/DirectionalLight.h"

#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"

namespace platform {

Vector3 DirectionalLight::direction() const { return transform().forward().Normalized(); }

void DirectionalLight::OnActivate() {
    system_ = &world().System<RenderSystem>();
    system_->Track(this, true);
}

void DirectionalLight::OnDeactivate() {
    if (system_) system_->Track(this, false);
    system_ = nullptr;
}

DirectionalLight::~DirectionalLight() {
    if (system_) system_->Track(this, false);
}

}  // namespace platform
