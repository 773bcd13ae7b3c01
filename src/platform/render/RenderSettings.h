// Per-world lighting and frame settings of the renderer: ambient light, the colour behind
// everything, optional linear fog and edge smoothing.
#pragma once

#include "platform/math/Color.h"

namespace platform {

struct RenderSettings {
    Color ambientColor{0.46f, 0.47f, 0.52f, 1};  // lights the side facing away from the sun
    Color clearColor{0.12f, 0.12f, 0.14f, 1};    // behind everything, and the frame when no camera draws
    bool fog = false;
    Color fogColor{0.7f, 0.8f, 0.9f, 1};
    float fogStart = 30, fogEnd = 90;  // camera depth where fog begins and is complete
    // Edge smoothing samples; -1 picks 4 on a GPU and none on a software rasteriser (llvmpipe),
    // where multisampling costs several times the frame.
    int msaaSamples = -1;
    // Where no multisampling runs, a cheap post pass smooths the 3D picture's edges instead (the
    // UI is drawn after it, untouched).
    bool smoothEdgesWithoutMsaa = true;
};

}  // namespace platform
