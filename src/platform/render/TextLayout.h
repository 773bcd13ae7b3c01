// Places the glyphs of a text inside a rectangle: lines, word wrap, alignment and rich-text
// colours. Units are pixels (UI) or world units (3D text); y grows downwards.
#pragma once

#include <string_view>
#include <vector>

#include "platform/math/Color.h"
#include "platform/render/Font.h"
#include "platform/render/UiDrawList.h"

namespace platform {

struct GlyphQuad {
    float x0, y0, x1, y1;  // y down
    float u0, v0, u1, v1;
    Color color;
};

class TextLayout {
public:
    // A rect of width 0 never wraps; its alignment then places the text around rect's corner.
    // Reuses its buffers, so laying out every frame allocates nothing once warm.
    void Build(const Font& font, std::string_view text, float size, PixelRect rect, TextAlign align,
               Color color, bool richText, bool wrap = true);

    const std::vector<GlyphQuad>& quads() const { return quads_; }
    int lineCount() const { return static_cast<int>(lines_.size()); }
    // The laid-out block: left, top, width and height.
    PixelRect bounds() const { return bounds_; }

private:
    struct Item {
        uint32_t cp;
        Color color;
        float x;  // pen position from the line start, before this glyph
    };
    struct Line {
        size_t begin, end;
        float width;
    };
    std::vector<Item> items_;
    std::vector<Line> lines_;
    std::vector<GlyphQuad> quads_;
    PixelRect bounds_;
};

}  // namespace platform
