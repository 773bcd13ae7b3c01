// An RGBA8 picture in memory, rows top to bottom: screenshots and their PNG files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/math/Color.h"

namespace platform {

class Image {
public:
    Image() = default;
    Image(int width, int height) : width_(width), height_(height), pixels_(size_t(width) * height * 4, 0) {}

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return pixels_.empty(); }
    std::vector<uint8_t>& pixels() { return pixels_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }

    // Pixel (x, y) with y counted from the top row; clamped to the picture.
    Color At(int x, int y) const;
    void Resize(int width, int height);

    bool SavePng(const std::filesystem::path& path) const;
    static std::optional<Image> LoadPng(const std::filesystem::path& path);

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace platform
