// PNG reading and writing through Debian's compiled stb (no implementation defines here).
#include "platform/render/Image.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstring>

#include "platform/core/Log.h"

namespace platform {

Color Image::At(int x, int y) const {
    // With no pixels the clamp below would get an upper bound of -1.
    if (empty()) return Color::Clear();
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const uint8_t* p = &pixels_[(size_t(y) * width_ + x) * 4];
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

// Only the length changes: bytes aren't rearranged for a new width, so old content is garbled
// unless the caller overwrites it. Added bytes are zero.
void Image::Resize(int width, int height) {
    width_ = width;
    height_ = height;
    pixels_.resize(size_t(width) * height * 4);
}

bool Image::SavePng(const std::filesystem::path& path) const {
    if (empty()) {
        Log::Error("Image: nothing to write to " + path.string());
        return false;
    }
    // The last argument is the row length in bytes.
    if (!stbi_write_png(path.string().c_str(), width_, height_, 4, pixels_.data(), width_ * 4)) {
        Log::Error("Image: cannot write " + path.string());
        return false;
    }
    return true;
}

std::optional<Image> Image::LoadPng(const std::filesystem::path& path) {
    int w = 0, h = 0, n = 0;
    // The 4 makes stb convert to RGBA whatever the file holds; n gets the file's own channel
    // count.
    unsigned char* data = stbi_load(path.string().c_str(), &w, &h, &n, 4);
    if (!data) {
        Log::Error("Image: cannot read " + path.string());
        return std::nullopt;
    }
    Image img(w, h);
    // stb owns its buffer, so the pixels are copied out before it is freed. Both sides hold w * h
    // * 4 bytes.
    std::memcpy(img.pixels_.data(), data, img.pixels_.size());
    stbi_image_free(data);
    return img;
}

}  // namespace platform
