// A TrueType font (stb_truetype) with a signed-distance atlas that stays sharp at any size;
// printable ASCII is baked on first draw, other glyphs when first used. Measures text for the UI and draws 3D
// and UI text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

struct Glyph {
    float advance = 0;                     // pen advance, base pixels
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad from the pen on the baseline, base pixels, y down
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates
    bool visible = false;                  // false for spaces and glyphs the font lacks
};

class Font {
public:
    static constexpr int kAtlasSize = 1024;
    static constexpr float kBasePixels = 36;  // glyphs are baked at this pixel size
    static constexpr int kSdfPadding = 5;     // distance range around each glyph, base pixels
    // Atlas value = kSdfOnEdge + distance * kSdfPerPixel (inside positive), in 0..255.
    static constexpr float kSdfOnEdge = 128, kSdfPerPixel = 128.f / kSdfPadding;

    // A missing or unreadable file logs one error line; the font then measures 0 and draws nothing.
    explicit Font(const std::filesystem::path& ttf);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // DejaVu Sans and DejaVu Sans Bold from the system font folder, loaded on first use.
    static const Font& Regular();
    static const Font& Bold();
    static const Font& Get(bool bold) { return bold ? Bold() : Regular(); }

    bool valid() const;
    const std::filesystem::path& path() const;

    // Metrics at a pixel size: ascent + descent spans the size; the line height adds the gap.
    float Ascent(float pixelSize) const;
    float Descent(float pixelSize) const;  // positive, below the baseline
    float LineHeight(float pixelSize) const;
    float Advance(uint32_t codepoint, float pixelSize) const;
    float Kerning(uint32_t left, uint32_t right, float pixelSize) const;
    bool HasGlyph(uint32_t codepoint) const;
    // The widest line; rich-text tags take no room.
    float MeasureWidth(std::string_view utf8, float pixelSize, bool richText = false) const;

    // The glyph's quad and atlas place, baking it now if needed (missing glyphs show as '?').
    const Glyph& GetGlyph(uint32_t codepoint) const;
    const uint8_t* atlasPixels() const;
    // Bumped whenever glyphs are added; textures re-upload when it changes.
    uint32_t atlasVersion() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
