// Framebuffer objects with renderbuffers; a sample count GL rejects falls back to none.
#include "platform/render/FrameTarget.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/core/Log.h"

namespace platform {

FrameTarget::~FrameTarget() { Release(); }

// Deleting the name 0 is a no-op in GL, so this works for a target with only some of its buffers,
// or none. The GL context that made the buffers must be current, also when the destructor runs.
void FrameTarget::Release() {
    GLuint fbos[] = {fbo_, msFbo_, sceneFbo_};
    GLuint rbs[] = {color_, depth_, msColor_, msDepth_, sceneDepth_};
    glDeleteFramebuffers(3, fbos);
    glDeleteRenderbuffers(5, rbs);
    if (sceneColor_) {
        GLuint t = sceneColor_;
        glDeleteTextures(1, &t);
    }
    // Bind, Resolve, smoothing and samples test these names against 0, so a stale one would send
    // them to a deleted framebuffer.
    fbo_ = color_ = depth_ = msFbo_ = msColor_ = msDepth_ = sceneFbo_ = sceneColor_ = sceneDepth_ = 0;
}

bool FrameTarget::Prepare(int width, int height, int samples, bool smoothFallback) {
    // A window shrunk to nothing reports size 0; a 1x1 target keeps the buffer sizes valid.
    width = std::max(width, 1);
    height = std::max(height, 1);
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // A negative count asks for a choice by renderer name: none where the CPU draws, since extra
    // samples are costly there, and 4 elsewhere.
    if (samples < 0) {
        const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        std::string_view name = r ? r : "";
        bool software = name.find("llvmpipe") != name.npos || name.find("softpipe") != name.npos ||
                        name.find("Software") != name.npos || name.find("SWR") != name.npos;
        samples = software ? 0 : 4;
    }
    // Counts of 0 and 1 both mean no multisampling, so they become 0 and don't trigger a rebuild
    // between them. A request for 8 where GL allows 4 becomes 4.
    samples = samples > 1 ? std::min(samples, static_cast<int>(maxSamples)) : 0;
    // samples_ holds the wanted count, not what GL granted. After a refusal it still says 4 while
    // msFbo_ is 0, so the next frame matches here and doesn't retry and warn again.
    if (fbo_ && width == width_ && height == height_ && samples == samples_ &&
        smoothFallback == smoothFallback_)
        return true;
    Release();
    width_ = width;
    height_ = height;
    samples_ = samples;
    smoothFallback_ = smoothFallback;
    // Makes one framebuffer with colour and depth renderbuffers; s = 0 gives ordinary
    // single-sampled storage. It leaves the new framebuffer bound.
    auto makeTarget = [&](GLuint& fbo, GLuint& color, GLuint& depth, int s) {
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &color);
        glGenRenderbuffers(1, &depth);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    };
    bool ok = makeTarget(fbo_, color_, depth_, 0);
    if (ok && samples_ > 1 && !makeTarget(msFbo_, msColor_, msDepth_, samples_)) {
        Log::Warning("Render: multisampling is not available; edges stay unsmoothed");
        GLuint f = msFbo_;
        GLuint rb[] = {msColor_, msDepth_};
        glDeleteFramebuffers(1, &f);
        glDeleteRenderbuffers(2, rb);
        // With msFbo_ back at 0 the scene is drawn without multisampling, samples() reports 0, and
        // the smoothing branch below gets its chance.
        msFbo_ = msColor_ = msDepth_ = 0;
    }
    // Only one of the multisampled and the texture target ever exists, and fbo_ is there beside
    // either as the place the finished picture ends up.
    if (ok && !msFbo_ && smoothFallback) {
        GLuint fbo = 0, tex = 0, depth = 0;
        glGenFramebuffers(1, &fbo);
        glGenTextures(1, &tex);
        glGenRenderbuffers(1, &depth);
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The texture has a single level, and GL's default minifying filter expects mipmaps, so
        // without this line sampling it would not work. Clamping keeps reads beyond the border
        // from wrapping to the opposite side.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        sceneFbo_ = fbo;
        sceneColor_ = tex;
        sceneDepth_ = depth;
        // This failure leaves ok alone: the scene can still be drawn straight into fbo_, just
        // without smoothing.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Warning("Render: no texture target for edge smoothing; edges stay unsmoothed");
            glDeleteFramebuffers(1, &fbo);
            glDeleteTextures(1, &tex);
            glDeleteRenderbuffers(1, &depth);
            sceneFbo_ = sceneColor_ = sceneDepth_ = 0;
        }
    }
    // The window's framebuffer is bound again at the end, so Bind has to be called before drawing
    // the scene.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok)
        Log::Error("Render: cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
                   " framebuffer");
    return ok;
}

void FrameTarget::Bind() const {
    // The multisampled target comes first, then the smoothing texture, then the plain target.
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo_ ? msFbo_ : sceneFbo_ ? sceneFbo_ : fbo_);
    glViewport(0, 0, width_, height_);
}

void FrameTarget::BindFinal() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
}

void FrameTarget::Resolve() const {
    // Without multisampling there is nothing to copy: the picture was drawn into fbo_ directly, or
    // put there by the smoothing pass after BindFinal.
    if (!msFbo_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
    // A blit from a multisampled buffer must keep the size, hence the equal rectangles. Depth is
    // not copied, so fbo_ has no scene depth afterwards.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void FrameTarget::BlitToWindow(int x, int y, int windowWidth, int windowHeight) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Bars appear only if the target doesn't cover the window exactly. The scissor test would
    // limit the clear to its rectangle, so it is turned off, and it stays off afterwards.
    if (x != 0 || y != 0 || windowWidth != width_ || windowHeight != height_) {
        glViewport(0, 0, windowWidth, windowHeight);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // No scaling: an 800 pixel wide target at x = 100 fills columns 100 to 899.
    glBlitFramebuffer(0, 0, width_, height_, x, y, x + width_, y + height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Reads fbo_, so with multisampling Resolve must have run first or the picture is an older one.
void FrameTarget::Read(Image& out) const {
    out.Resize(width_, height_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    // Rows are packed without gaps, which the stride below relies on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels().data());
    // GL's rows run bottom to top; pictures run top to bottom.
    auto& px = out.pixels();
    size_t stride = size_t(width_) * 4;
    // Swaps rows from both ends towards the middle: with height 5, rows 0 and 4, then 1 and 3,
    // while row 2 stays.
    for (int y = 0; y < height_ / 2; ++y)
        std::swap_ranges(px.begin() + static_cast<long>(y * stride),
                         px.begin() + static_cast<long>((y + 1) * stride),
                         px.begin() + static_cast<long>((height_ - 1 - y) * stride));
    // Blending can leave alpha below 255 in the framebuffer, which would make a saved picture
    // partly see-through.
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace platform
