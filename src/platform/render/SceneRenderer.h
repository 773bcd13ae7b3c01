// The 3D passes of a frame with one uber-shader: opaque meshes, transparent ones back to front,
// 3D text, then instanced particles; meshes upload once and are freed when their data is gone
// (internal to the renderer).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/render/GlShader.h"
#include "platform/render/Matrix4.h"
#include "platform/render/Mesh.h"

namespace platform {

class Camera;
class DirectionalLight;
class AtlasTexture;
class MeshRenderer;
class ParticleBurst;
class TextMesh3D;
struct Material;
struct RenderSettings;
struct RenderStats;

struct SceneFrame {
    const std::vector<Camera*>* cameras = nullptr;
    DirectionalLight* light = nullptr;
    const std::vector<MeshRenderer*>* renderers = nullptr;
    const std::vector<TextMesh3D*>* texts = nullptr;
    const std::vector<ParticleBurst*>* particles = nullptr;
    const RenderSettings* settings = nullptr;
    const AtlasTexture* atlases[2] = {nullptr, nullptr};  // regular, bold
    int width = 0, height = 0;
};

class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool Init(std::string& error);
    // Draws into the bound framebuffer, which it clears first.
    void Render(const SceneFrame& frame, RenderStats& stats);

private:
    struct GpuMesh {
        std::weak_ptr<const MeshData> source;
        unsigned vao = 0, vbo = 0, ibo = 0, instancedVao = 0;
        int indexCount = 0;
    };
    struct Sorted {
        float depth;
        int order;
        size_t index;
    };
    struct Uniforms {
        int viewProj, model, normalMat, instanced, color, mode, lightDir, lightColor, ambient, emission,
            specular, rim, camPos, camForward, fog, fogColor, atlas, sdf;
    };

    GpuMesh* Upload(const Mesh& mesh, RenderStats& stats);
    // mode: 0 lit, 1 unlit, 2 distance-field text.
    void DrawMesh(const Mesh& mesh, const Matrix4& model, Vector3 scale, const Material& material, int mode,
                  RenderStats& stats);
    void DrawParticles(const ParticleBurst& burst, RenderStats& stats);
    void SetCulling(bool cull, bool mirrored);
    void SweepMeshes();

    GlShader shader_;
    Uniforms u_{};
    std::unordered_map<uint64_t, GpuMesh> meshes_;
    size_t sweepAt_ = 64;
    unsigned instanceVbo_ = 0;
    size_t instanceCapacity_ = 0;
    std::vector<float> instanceData_;
    std::vector<Camera*> cameras_;
    std::vector<Sorted> sorted_;
    bool cull_ = true, mirrored_ = false;
};

}  // namespace platform
