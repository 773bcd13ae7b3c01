// Helpers for the GL tests: SDL's offscreen driver (no display needed), a temp folder, and
// pixel checks on captured pictures.
#pragma once

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/render/Image.h"

namespace platform::render_test {

// Must run before the first window or capture of the process opens SDL video.
inline void UseOffscreenVideo() { ::setenv("SDL_VIDEODRIVER", "offscreen", 1); }

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "render-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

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
