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

    // (Re)allocates when the size or sample count changed; false when GL refuses the buffers.
    bool Prepare(int width, int height, int samples);
    void Bind() const;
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
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;        // resolved (or only) target
    unsigned msFbo_ = 0, msColor_ = 0, msDepth_ = 0;  // multisampled target
    int width_ = 0, height_ = 0, samples_ = -1;
};

}  // namespace platform
