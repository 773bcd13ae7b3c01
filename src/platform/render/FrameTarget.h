// The offscreen framebuffer a frame is drawn into (multisampled, then resolved), shown by a
// blit so that a window and a hidden context produce the same image (internal to the renderer).
#pragma once

#include "platform/render/Image.h"

namespace platform {

class FrameTarget {
public:
    FrameTarget() = default;
    ~FrameTarget();
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;

    // (Re)allocates when the size, the sample count or the fallback changed; false when GL
    // refuses the buffers. Without multisampling and with smoothFallback the scene is drawn into
    // a texture that the edge-smoothing pass reads (see sceneTexture).
    bool Prepare(int width, int height, int samples, bool smoothFallback = false);
    // Where the scene is drawn.
    void Bind() const;
    // Edge smoothing stands in for multisampling: after the scene, BindFinal and draw the
    // smoothed sceneTexture (and the UI) there.
    bool smoothing() const { return sceneFbo_ != 0; }
    unsigned sceneTexture() const { return sceneColor_; }
    void BindFinal() const;
    int samples() const { return msFbo_ ? samples_ : 0; }
    // Multisampled pixels into the plain colour buffer; ends the frame's drawing.
    void Resolve() const;
    // Into the window's drawable at (x, y) from its bottom left, at this target's size; the rest
    // of the window is cleared to black.
    void BlitToWindow(int x, int y, int windowWidth, int windowHeight) const;
    // Rows top to bottom, alpha forced opaque.
    void Read(Image& out) const;
    int width() const { return width_; }
    int height() const { return height_; }

private:
    void Release();
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;                 // resolved (or only) target
    unsigned msFbo_ = 0, msColor_ = 0, msDepth_ = 0;           // multisampled target
    unsigned sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;  // texture target for smoothing
    int width_ = 0, height_ = 0, samples_ = -1;
    bool smoothFallback_ = false;
};

}  // namespace platform
