// Helpers for the GL tests: SDL's offscreen driver (no display needed), a temp folder, and
// pixel checks on captured pictures.
#pragma once

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/render/Image.h"
#include "platform/storage/TempDir.h"

namespace platform::render_test {

// Must run before the first window or capture of the process opens SDL video.
inline void UseOffscreenVideo() { ::setenv("SDL_VIDEODRIVER", "offscreen", 1); }

using TempDir = storage_test::TempDir;

inline bool Near(Color a, Color b, float eps) {
    return std::abs(a.r - b.r) <= eps && std::abs(a.g - b.g) <= eps && std::abs(a.b - b.b) <= eps;
}

inline std::string Describe(Color c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// Pixels inside a box (top-left origin) that satisfy pred.
template <class Pred>
int CountPixels(const Image& img, int x0, int y0, int x1, int y1, Pred pred) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (pred(img.At(x, y))) ++n;
    return n;
}

inline bool Whiteish(Color c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f; }

}  // namespace platform::render_test
