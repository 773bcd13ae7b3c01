// Paints a UiDrawList over the frame with one shader: rectangles, rounded rectangles and circles
// as anti-aliased distance fields, fills (horizontal, radial), procedural icons, text from the
// font atlases, and clip rectangles as scissors. One upload and few draws per frame (internal).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/render/GlShader.h"
#include "platform/render/TextLayout.h"
#include "platform/render/UiDrawList.h"

namespace platform {

class AtlasTexture;
struct RenderStats;

class UiPainter {
public:
    UiPainter() = default;
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    bool Init(std::string& error);
    // Turns the list into vertices; may bake glyphs, so atlases sync after it.
    void Build(const UiDrawList& list);
    void Draw(Vector2 windowPixels, int drawableWidth, int drawableHeight, const AtlasTexture* fonts[2],
              const AtlasTexture& icons, RenderStats& stats);
    // What the last Build used, so that only needed atlases are loaded and synced.
    bool usesText() const { return usesText_; }
    bool usesIcons() const { return usesIcons_; }

private:
    struct Vertex {
        float x, y;    // window pixels
        float lx, ly;  // offset from the rect centre (unrotated)
        float hx, hy;  // half size
        float u, v;    // atlas coordinates of glyphs and icons
        uint8_t rgba[4];
        float shape, radius, fill, amount;  // radius holds the font atlas number for glyphs
    };
    struct Batch {
        size_t firstQuad = 0, quads = 0;
        bool clip = false;
        PixelRect scissor;  // window pixels
    };
    void AddImage(const UiImageCommand& c);
    void AddText(const UiTextCommand& c);
    void Quad(const Vertex (&v)[4]);

    GlShader shader_;
    int uViewport_ = -1, uAtlas0_ = -1, uAtlas1_ = -1, uIcons_ = -1, uSdf_ = -1, uIcon_ = -1;
    bool usesText_ = false, usesIcons_ = false;
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    size_t vboBytes_ = 0, iboQuads_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
    std::vector<PixelRect> clipStack_;
    std::vector<std::string> unknownIcons_;
    TextLayout layout_;
};

}  // namespace platform
