// Draws a mesh with a material at its object's world placement (position, rotation, lossy scale).
// Hidden renderers and disabled ones are skipped; several renderers make a skinned look.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/render/Material.h"
#include "platform/render/Matrix4.h"
#include "platform/render/Mesh.h"

namespace platform {

class RenderSystem;

class MeshRenderer : public Behaviour {
public:
    MeshRenderer() = default;
    MeshRenderer(Mesh m, Material mat) : mesh(std::move(m)), material(mat) {}

    Mesh mesh;
    Material material;
    int sortingOrder = 0;  // breaks depth ties in the transparent pass (higher draws later)

    // For tweens: the material colour, alpha included.
    Color color() const { return material.color; }
    Color GetColor() const { return material.color; }
    void SetColor(Color c) { material.color = c; }
    bool visible() const { return visible_; }
    void SetVisible(bool v) { visible_ = v; }

    // The world matrix, recomputed only when the transform changed.
    const Matrix4& localToWorld() const;

    void OnActivate() override;
    void OnDeactivate() override;
    ~MeshRenderer() override;

private:
    bool visible_ = true;
    mutable bool cached_ = false;
    mutable uint32_t cachedVersion_ = 0;
    mutable Matrix4 matrix_;
    RenderSystem* system_ = nullptr;
};

}  // namespace platform
