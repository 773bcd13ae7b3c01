// Frame assembly: overlay painters, glyph baking, atlas sync, the 3D passes, the UI, then the
// blit to the window or the read-back of a capture. GL state lives with the context it was made in.
#include "platform/render/RenderSystem.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/AtlasTexture.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/EdgeSmoothing.h"
#include "platform/render/Font.h"
#include "platform/render/FrameTarget.h"
#include "platform/render/IconAtlas.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/TextMesh3D.h"
#include "platform/render/UiPainter.h"
#include "platform/render/Window.h"

namespace platform {
namespace {

// Turns the lists of scene objects and overlay callbacks into one picture, for a window, an image
// or a PNG. DrawFrame and CaptureImage both end in Impl::RenderFrame, which makes sure the GL
// objects exist in the right context, runs the painters, syncs the atlases, draws scene and UI
// into one offscreen target, then reads it back or blits it. The Track overloads feed the lists
// that a frame walks. The GL objects sit in one bundle tied to the window whose context made them,
// so a change of window means dropping the bundle and building a new one.
struct Gpu {
    SceneRenderer scene;
    UiPainter ui;
    EdgeSmoothing smoothing;
    bool smoothingFailed = false;  // its shader did not build: edges stay as drawn
    FrameTarget target;
    AtlasTexture fonts[2];
    AtlasTexture icons;
};

// Appends or removes while keeping the order of the rest, which matters because front() picks the
// light and the fallback camera. Adding does not look for duplicates: an item switched on twice is
// listed twice, and one switch-off takes out just the first entry. Removing an unlisted item does
// nothing.
template <class T>
void Toggle(std::vector<T*>& list, T* item, bool on) {
    if (on) {
        list.push_back(item);
    } else {
        auto it = std::find(list.begin(), list.end(), item);
        if (it != list.end()) list.erase(it);
    }
}

}  // namespace

struct RenderSystem::Impl {
    explicit Impl(World& w) : world(w) {}
    World& world;
    Window* window = nullptr;
    std::unique_ptr<Window> hidden;  // for captures without a window
    std::unique_ptr<Gpu> gpu;
    // The window whose context owns gpu, either the attached one or hidden. Both pointers are set
    // and cleared together.
    Window* gpuWindow = nullptr;
    bool warnedNoWindow = false, warnedGlError = false;
    RenderSettings settings;
    // Stands in for the playfield size while no window is attached, and sets the size of the
    // hidden capture window.
    Vector2 screen{540, 960};
    UiDrawList list;
    struct Painter {
        int id;
        OverlayPainter fn;
    };
    // Kept in the order added. An entry with an empty fn has been removed and waits for the next
    // frame to erase it.
    std::vector<Painter> painters;
    int nextPainterId = 1;
    std::vector<MeshRenderer*> renderers;
    std::vector<Camera*> cameras;
    std::vector<DirectionalLight*> lights;
    std::vector<TextMesh3D*> texts;
    std::vector<ParticleBurst*> particles;
    RenderStats stats;

    // GL names can only be deleted in the context that made them, so the owner is made current
    // before the bundle goes. The owning window must therefore still exist when this runs.
    void DropGpu() {
        if (!gpu) return;
        gpuWindow->MakeCurrent();
        gpu.reset();
        gpuWindow = nullptr;
    }

    // Leaves w current with a complete bundle, or returns false with gpu still null, so the next
    // frame tries again. A bundle made for another window is dropped first.
    bool EnsureGpu(Window& w) {
        if (gpu && gpuWindow == &w) {
            w.MakeCurrent();
            return true;
        }
        DropGpu();
        w.MakeCurrent();
        auto g = std::make_unique<Gpu>();
        std::string error;
        if (!g->scene.Init(error) || !g->ui.Init(error)) {
            Log::Error("Render: the shaders do not build: " + error);
            return false;
        }
        // Unlike the scene and UI shaders, this one is optional: a failure is remembered and
        // RenderFrame then asks the target for no smoothing.
        if (!g->smoothing.Init(error)) {
            Log::Error("Render: the edge-smoothing shader does not build: " + error);
            g->smoothingFailed = true;
        }
        gpu = std::move(g);
        gpuWindow = &w;
        // The new bundle has an empty mesh cache, so the upload count starts again with it.
        stats.meshUploads = 0;
        stats.shaderPrograms = gpu->smoothingFailed ? 2 : 3;
        return true;
    }

    // Reuses the hidden window while its size matches screen. On a mismatch the GL bundle has to
    // go before the window that owns its context, hence the order below.
    Window* HiddenTarget() {
        if (hidden && hidden->size() == screen) return hidden.get();
        if (hidden && gpuWindow == hidden.get()) DropGpu();
        hidden.reset();
        WindowOptions o;
        o.title = "balloon-door capture";
        o.width = static_cast<int>(screen.x);
        o.height = static_cast<int>(screen.y);
        o.hidden = true;
        o.resizable = false;
        o.vsync = false;
        std::string error;
        hidden = Window::Open(o, &error);
        if (!hidden) Log::Error("Render: no GL context for the capture (" + error + ")");
        return hidden.get();
    }

    // Draws one frame at the playfield's drawable size. A capture passes an image and does not
    // present; the render phase does the reverse. Returns false if the GL objects or the target
    // cannot be prepared.
    bool RenderFrame(Window& w, Image* capture, bool present) {
        if (!EnsureGpu(w)) return false;
        // The picture fills the window's playfield; bars (if any) stay black.
        const Vector2 full = w.drawableSize();
        const Viewport field = w.playfield();
        const float scale = w.pixelScale();
        Vector2 win = field.size();
        int dw = static_cast<int>(std::lround(field.width * scale));
        int dh = static_cast<int>(std::lround(field.height * scale));
        const int fx = static_cast<int>(std::lround(field.x * scale));
        // Window y runs down while GL y runs up, so the offset is measured from the bottom edge.
        // In a window 1000 high, a field at y 20 with height 960 and scale 2 gives (1000 - 20 -
        // 960) * 2 = 40.
        const int fy = static_cast<int>(std::lround((w.size().y - field.y - field.height) * scale));
        // These two counters run across frames, so they are carried over the reset that zeroes the
        // per-frame ones.
        int64_t uploads = stats.meshUploads, frames = stats.framesRendered;
        stats = {};
        stats.meshUploads = uploads;
        stats.framesRendered = frames;
        stats.shaderPrograms = gpu->smoothingFailed ? 2 : 3;

        // Painters added while painting wait for the next frame; removed ones leave a hole.
        list.Clear();
        size_t count = painters.size();
        for (size_t i = 0; i < count && i < painters.size(); ++i)
            if (painters[i].fn) painters[i].fn(list, win);
        std::erase_if(painters, [](const Painter& p) { return !p.fn; });

        // Everything that may bake glyphs runs before the atlases upload.
        Gpu& g = *gpu;
        g.ui.Build(list);
        // The returned mesh is ignored here. SceneRenderer asks for it again when drawing, and by
        // then the atlas with its glyphs has been synced.
        for (TextMesh3D* t : texts) t->glyphMesh();
        if (!texts.empty() || g.ui.usesText()) {
            const Font* fonts[2] = {&Font::Regular(), &Font::Bold()};
            for (int i = 0; i < 2; ++i)
                g.fonts[i].Sync(fonts[i]->valid() ? fonts[i]->atlasPixels() : nullptr, Font::kAtlasSize,
                                Font::kAtlasSize, 1, fonts[i]->atlasVersion());
        }
        if (g.ui.usesIcons()) {
            const IconAtlas& icons = IconAtlas::Get();
            g.icons.Sync(icons.pixels(), IconAtlas::kWidth, IconAtlas::kHeight, 2, icons.version());
        }

        if (!g.target.Prepare(dw, dh, settings.msaaSamples,
                              settings.smoothEdgesWithoutMsaa && !g.smoothingFailed))
            return false;
        g.target.Bind();
        SceneFrame f;
        f.cameras = &cameras;
        f.light = lights.empty() ? nullptr : lights.front();
        f.renderers = &renderers;
        f.texts = &texts;
        f.particles = &particles;
        f.settings = &settings;
        f.atlases[0] = &g.fonts[0];
        f.atlases[1] = &g.fonts[1];
        f.width = dw;
        f.height = dh;
        g.scene.Render(f, stats);
        // The pass reads the scene texture and writes to the final buffer. It runs before the UI
        // is drawn, so overlay edges and text are not smoothed.
        if (g.target.smoothing()) {
            g.target.BindFinal();
            g.smoothing.Apply(g.target.sceneTexture(), dw, dh);
            stats.edgeSmoothing = true;
        }
        stats.msaaSamples = g.target.samples();
        const AtlasTexture* fonts[2] = {&g.fonts[0], &g.fonts[1]};
        g.ui.Draw(win, dw, dh, fonts, g.icons, stats);
        g.target.Resolve();
        // The read comes after Resolve, so the image holds the scene and the UI together.
        if (capture) g.target.Read(*capture);
        if (present) {
            g.target.BlitToWindow(fx, fy, static_cast<int>(full.x), static_cast<int>(full.y));
            w.SwapBuffers();
        }
        ++stats.framesRendered;
        // glGetError runs every frame, which also clears the flag it returns, but only the first
        // error is logged.
        if (GLenum e = glGetError(); e != GL_NO_ERROR && !warnedGlError) {
            char code[16];
            std::snprintf(code, sizeof code, "0x%04X", e);
            Log::Error(std::string("Render: GL reported error ") + code + " during a frame");
            warnedGlError = true;
        }
        return true;
    }
};

RenderSystem::RenderSystem(World& world) : impl_(std::make_unique<Impl>(world)) {}

// SetWindow drops a bundle owned by the attached window and unsubscribes. DropGpu then covers a
// bundle owned by the hidden window, which must outlive it.
RenderSystem::~RenderSystem() {
    SetWindow(nullptr);
    impl_->DropGpu();
    impl_->hidden.reset();
}

// The GL bundle goes only if it belongs to the window being left; one made for the hidden window
// stays. Passing the current window again changes nothing.
void RenderSystem::SetWindow(Window* window) {
    Impl& m = *impl_;
    if (window == m.window) return;
    if (m.window) {
        if (m.gpu && m.gpuWindow == m.window) m.DropGpu();
        m.window->OnClosing.Unsubscribe(&m, 0);
    }
    m.window = window;
    // The window may die after this event, so closing detaches it while its context can still be
    // made current.
    if (window) window->OnClosing.Subscribe(&m, 0, [this] { SetWindow(nullptr); });
}

Window* RenderSystem::window() const { return impl_->window; }
RenderSettings& RenderSystem::settings() { return impl_->settings; }
const RenderSettings& RenderSystem::settings() const { return impl_->settings; }

Vector2 RenderSystem::screenSize() const {
    return impl_->window ? impl_->window->playfield().size() : impl_->screen;
}

void RenderSystem::SetScreenSize(Vector2 pixels) {
    // Whole pixels of at least 1, so the hidden window never gets a zero size: 0.2 by 700.6
    // becomes 1 by 701.
    impl_->screen = {std::max(1.f, std::round(pixels.x)), std::max(1.f, std::round(pixels.y))};
}

int RenderSystem::AddOverlayPainter(OverlayPainter painter) {
    int id = impl_->nextPainterId++;
    impl_->painters.push_back({id, std::move(painter)});
    return id;
}

void RenderSystem::RemoveOverlayPainter(int id) {
    for (auto& p : impl_->painters)
        if (p.id == id) p.fn = nullptr;  // erased after the current paint, if one is running
}

const UiDrawList& RenderSystem::drawList() const { return impl_->list; }

// Uses the attached window's context when there is one, without swapping its buffers. The capture
// counts as a rendered frame and replaces the stats of the last one.
bool RenderSystem::CaptureImage(Image& out) {
    Window* target = impl_->window ? impl_->window : impl_->HiddenTarget();
    if (!target) return false;
    return impl_->RenderFrame(*target, &out, false);
}

bool RenderSystem::Capture(const std::filesystem::path& png) {
    Image img;
    if (!CaptureImage(img)) return false;
    return img.SavePng(png);
}

const RenderStats& RenderSystem::stats() const { return impl_->stats; }

// The first listed camera with the tag wins. Without a tagged one it is the camera that has been
// listed longest, or null if there are none.
Camera* RenderSystem::mainCamera() const {
    for (Camera* c : impl_->cameras)
        if (c->sceneObject().CompareTag("MainCamera")) return c;
    return impl_->cameras.empty() ? nullptr : impl_->cameras.front();
}

const std::vector<Camera*>& RenderSystem::cameras() const { return impl_->cameras; }
DirectionalLight* RenderSystem::light() const {
    return impl_->lights.empty() ? nullptr : impl_->lights.front();
}

void RenderSystem::OnRenderPhase(World& world) {
    const auto start = std::chrono::steady_clock::now();
    DrawFrame(world);
    lastRenderSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void RenderSystem::DrawFrame(World&) {
    if (!impl_->window) {
        if (!impl_->warnedNoWindow) Log::Warning("Render: no window is attached; frames are not drawn");
        impl_->warnedNoWindow = true;
        return;
    }
    if (impl_->window->hidden()) return;  // minimised: nobody sees the frame, save the battery
    impl_->RenderFrame(*impl_->window, nullptr, true);
}

void RenderSystem::Track(MeshRenderer* r, bool on) { Toggle(impl_->renderers, r, on); }
void RenderSystem::Track(Camera* c, bool on) { Toggle(impl_->cameras, c, on); }
void RenderSystem::Track(DirectionalLight* l, bool on) { Toggle(impl_->lights, l, on); }
void RenderSystem::Track(TextMesh3D* t, bool on) { Toggle(impl_->texts, t, on); }
void RenderSystem::Track(ParticleBurst* p, bool on) { Toggle(impl_->particles, p, on); }

}  // namespace platform
