// A cheap post pass that smooths the stair-steps of polygon edges where the driver offers no
// multisampling (software rasterisers): it looks at the brightness of each pixel's neighbours,
// finds the edge's direction and blends along it (internal to the renderer).
#pragma once

#include <string>

#include "platform/render/GlShader.h"

namespace platform {

class EdgeSmoothing {
public:
    EdgeSmoothing() = default;
    ~EdgeSmoothing();
    EdgeSmoothing(const EdgeSmoothing&) = delete;
    EdgeSmoothing& operator=(const EdgeSmoothing&) = delete;

    bool Init(std::string& error);
    // Draws the smoothed picture of `sourceTexture` (width x height) over the whole framebuffer
    // bound now.
    void Apply(unsigned sourceTexture, int width, int height) const;

private:
    GlShader shader_;
    unsigned vao_ = 0;
    int uSource_ = -1, uTexel_ = -1;
};

}  // namespace platform
