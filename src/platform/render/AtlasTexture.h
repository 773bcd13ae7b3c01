// A GL texture mirroring a CPU atlas (font glyphs, icons) of one or two 8-bit channels;
// re-uploads when the atlas's version changes (internal to the renderer).
#pragma once

#include <cstdint>

namespace platform {

class AtlasTexture {
public:
    AtlasTexture() = default;
    ~AtlasTexture();
    AtlasTexture(const AtlasTexture&) = delete;
    AtlasTexture& operator=(const AtlasTexture&) = delete;

    // pixels may be null (an atlas that failed to load): the texture is then made empty once.
    void Sync(const uint8_t* pixels, int width, int height, int channels, uint32_t version);
    void Bind(int unit) const;

private:
    unsigned texture_ = 0;
    uint32_t version_ = 0;
};

}  // namespace platform
