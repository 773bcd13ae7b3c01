// The renderer of a world: in the render phase it draws every camera's view into an offscreen
// framebuffer the size of the drawable, paints the UI overlay on top and shows it in the window.
// Capture() renders the current state into a PNG, also headless (it then makes a hidden context).
// Pass order per camera: opaque, transparent (back to front), 3D text, particles; then the UI.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/WorldSystem.h"
#include "platform/math/Vector2.h"
#include "platform/render/Image.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/UiDrawList.h"

namespace platform {

class Camera;
class DirectionalLight;
class MeshRenderer;
class ParticleBurst;
class TextMesh3D;
class Window;
class World;

struct RenderStats {
    int drawCalls = 0;  // last frame
    int triangles = 0;
    int opaque = 0, transparent = 0, texts = 0, particles = 0, uiQuads = 0;
    int64_t meshUploads = 0;  // since the GL state was made: each mesh uploads once
    int shaderPrograms = 0;
    int64_t framesRendered = 0;
    int msaaSamples = 0;         // last frame: multisampling in use (0 none)
    bool edgeSmoothing = false;  // last frame: the post pass smoothed edges instead
};

class RenderSystem : public WorldSystem {
public:
    using OverlayPainter = std::function<void(UiDrawList&, Vector2 windowPixels)>;

    explicit RenderSystem(World& world);
    ~RenderSystem() override;

    // The window to draw into; a window that closes first detaches itself.
    void SetWindow(Window* window);
    Window* window() const;

    RenderSettings& settings();
    const RenderSettings& settings() const;

    // Window pixels: the window's size, else a settable default (540x960) that headless
    // captures and camera math use.
    Vector2 screenSize() const;
    void SetScreenSize(Vector2 pixels);

    // Painters fill the UI draw list each rendered frame, in the order added (later on top).
    int AddOverlayPainter(OverlayPainter painter);
    void RemoveOverlayPainter(int id);
    const UiDrawList& drawList() const;

    // Renders the current state (nothing advances) and writes a PNG; false with an error line
    // when no GL context can be made or the file cannot be written.
    bool Capture(const std::filesystem::path& png);
    bool CaptureImage(Image& out);

    const RenderStats& stats() const;
    Camera* mainCamera() const;
    // Active cameras in the order they became active.
    const std::vector<Camera*>& cameras() const;
    DirectionalLight* light() const;

    void OnRenderPhase(World& world) override;
    // Wall seconds the last render phase took (0 when nothing was drawn): the frame-time readout.
    double lastRenderSeconds() const { return lastRenderSeconds_; }

    // Behaviours list themselves while active.
    void Track(MeshRenderer* r, bool on);
    void Track(Camera* c, bool on);
    void Track(DirectionalLight* l, bool on);
    void Track(TextMesh3D* t, bool on);
    void Track(ParticleBurst* p, bool on);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    void DrawFrame(World& world);
    double lastRenderSeconds_ = 0;
};

}  // namespace platform
