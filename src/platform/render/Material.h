// How a surface is shaded: colour with alpha (below 1 draws in the transparent pass), lit or
// unlit, an emission added on top, and a soft highlight.
#pragma once

#include "platform/math/Color.h"

namespace platform {

struct Material {
    Color color = Color::White();
    bool lit = true;
    Color emission = Color::Black();  // rgb added after lighting
    float specular = 0.2f;            // strength of the soft highlight (lit only)
    float rim = 0.15f;                // soft light around silhouettes (lit only)
    bool doubleSided = false;         // draw back faces too (flat shapes seen from both sides)

    static Material Lit(Color c) {
        Material m;
        m.color = c;
        return m;
    }
    static Material Unlit(Color c) {
        Material m;
        m.color = c;
        m.lit = false;
        return m;
    }
    bool transparent() const { return color.a < 1.f; }
};

}  // namespace platform
