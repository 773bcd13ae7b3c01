// 3D text becomes a small mesh of glyph quads with atlas coordinates and per-glyph colours.
#include "platform/render/TextMesh3D.h"

#include "platform/core/World.h"
#include "platform/render/Font.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/TextLayout.h"

namespace platform {

// Caches the mesh of a 3D text behind a const getter, which compares the current inputs with the
// built copies and lays the text out again only when one differs. Font size is not compared,
// because the mesh is built at size 1. Activation starts tracking by the render system, and
// deactivation or destruction ends it through the stored pointer.
const Mesh& TextMesh3D::glyphMesh() const {
    Color rgb = color.WithAlpha(1);
    if (built_ && builtText_ == text && builtBold_ == bold && builtRich_ == richText &&
        builtAlign_ == alignment && builtColor_ == rgb)
        return mesh_;
    built_ = true;
    builtText_ = text;
    builtBold_ = bold;
    builtRich_ = richText;
    builtAlign_ = alignment;
    builtColor_ = rgb;
    mesh_ = {};
    const Font& font = Font::Get(bold);
    TextLayout layout;
    layout.Build(font, text, 1.f, {0, 0, 0, 0}, alignment, rgb, richText, false);
    // built_ is already set, so text without visible glyphs is cached as an empty mesh.
    if (layout.quads().empty()) return mesh_;
    std::vector<Vector3> pos, nrm;
    std::vector<Vector2> uv;
    std::vector<Color> col;
    std::vector<uint32_t> idx;
    for (const GlyphQuad& q : layout.quads()) {
        uint32_t base = static_cast<uint32_t>(pos.size());
        // Layout y grows down; the world's grows up. The quad faces -Z, towards the reader.
        pos.insert(pos.end(), {{q.x0, -q.y1, 0}, {q.x1, -q.y1, 0}, {q.x1, -q.y0, 0}, {q.x0, -q.y0, 0}});
        uv.insert(uv.end(), {{q.u0, q.v1}, {q.u1, q.v1}, {q.u1, q.v0}, {q.u0, q.v0}});
        for (int k = 0; k < 4; ++k) {
            nrm.push_back(Vector3::Back());
            col.push_back(q.color.WithAlpha(1));
        }
        // Corners run bottom-left, bottom-right, top-right, top-left; the triangles go round the
        // other way, so their winding agrees with the -Z normals.
        idx.insert(idx.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
    mesh_ = Mesh::Create(std::move(pos), std::move(nrm), std::move(idx), std::move(uv), std::move(col));
    return mesh_;
}

void TextMesh3D::OnActivate() {
    system_ = &world().System<RenderSystem>();
    system_->Track(this, true);
}

void TextMesh3D::OnDeactivate() {
    if (system_) system_->Track(this, false);
    // Clearing the pointer keeps the destructor from untracking a second time.
    system_ = nullptr;
}

TextMesh3D::~TextMesh3D() {
    if (system_) system_->Track(this, false);
}

}  // namespace platform
