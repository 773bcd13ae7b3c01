// Mesh renderers list themselves with the render system while active.
#include "platform/render/MeshRenderer.h"

#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"

namespace platform {

// Caches the world matrix against the transform's version, and keeps the render system's tracking
// in step: OnActivate registers the renderer, OnDeactivate or the destructor removes it.
const Matrix4& MeshRenderer::localToWorld() const {
    const Transform& t = transform();
    if (!cached_ || cachedVersion_ != t.version()) {
        matrix_ = Matrix4::TRS(t.position(), t.rotation(), t.lossyScale());
        cachedVersion_ = t.version();
        cached_ = true;
    }
    return matrix_;
}

void MeshRenderer::OnActivate() {
    system_ = &world().System<RenderSystem>();
    system_->Track(this, true);
}

void MeshRenderer::OnDeactivate() {
    if (system_) system_->Track(this, false);
    // Cleared so that the destructor doesn't untrack it a second time.
    system_ = nullptr;
}

MeshRenderer::~MeshRenderer() {
    if (system_) system_->Track(this, false);
}

}  // namespace platform
