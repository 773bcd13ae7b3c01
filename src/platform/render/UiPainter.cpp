// The UI shader (distance-field shapes, fills, icons, glyphs) and the batching of a draw list.
#include "platform/render/UiPainter.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/AtlasTexture.h"
#include "platform/render/Font.h"
#include "platform/render/IconAtlas.h"
#include "platform/render/RenderSystem.h"

namespace platform {
namespace {

// Paints a UI command list in two steps. Build turns images and text into quads of four vertices
// and starts a new batch where the clip changes; Draw uploads them together and issues one indexed
// call per non-empty batch. A single shader serves every shape: each vertex carries a shape number
// (the enum value for images, 4 for glyphs) and a packed fill mode, which the fragment stage
// decodes. Init has to succeed first, since it creates the GL objects and looks up the uniforms
// that Draw uses.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_local;
layout(location = 2) in vec2 a_half;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 a_shape;
layout(location = 5) in vec2 a_uv;
uniform vec2 u_viewport;
out vec2 v_local;
out vec2 v_uv;
flat out vec2 v_half;
out vec4 v_color;
flat out vec4 v_shape;
void main() {
    v_local = a_local;
    v_uv = a_uv;
    v_half = a_half;
    v_color = a_color;
    v_shape = a_shape;
    gl_Position = vec4(a_pos.x / u_viewport.x * 2.0 - 1.0, 1.0 - a_pos.y / u_viewport.y * 2.0, 0.0, 1.0);
}
)";

// Shapes are distance fields in window pixels; icons and glyphs read distances from atlases.
const char* kFragment = R"(#version 330 core
in vec2 v_local;
in vec2 v_uv;
flat in vec2 v_half;
in vec4 v_color;
flat in vec4 v_shape;
uniform sampler2D u_atlas0;
uniform sampler2D u_atlas1;
uniform sampler2D u_icons;
uniform vec3 u_sdf;    // glyphs: on-edge value, atlas pixels per unit, atlas size
uniform vec4 u_icon;   // icons: atlas pixels per unit, icon square in atlas pixels, atlas size
out vec4 o_color;
const float PI = 3.14159265;

float cov(float d, float aa) { return clamp(0.5 - d / aa, 0.0, 1.0); }
float sdBox(vec2 p, vec2 b) { vec2 d = abs(p) - b; return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0); }

void main() {
    int shape = int(v_shape.x + 0.5);
    vec4 c = v_color;
    if (shape == 4) {
        float s = v_shape.y < 0.5 ? texture(u_atlas0, v_uv).r : texture(u_atlas1, v_uv).r;
        float dist = (s - u_sdf.x) * u_sdf.y;
        float texel = length(fwidth(v_uv * u_sdf.z)) * 0.7071;
        c.a *= clamp(dist / max(texel, 1e-4) + 0.5, 0.0, 1.0);
    } else {
        vec2 p = v_local;
        float fw = max(length(fwidth(p)) * 0.7071, 1e-4);  // window pixels per drawn pixel
        float d;
        if (shape == 0) {
            d = sdBox(p, v_half);
        } else if (shape == 1) {
            float r = clamp(v_shape.y, 0.0, min(v_half.x, v_half.y));
            d = sdBox(p, v_half - vec2(r)) - r;
        } else if (shape == 2) {
            d = length(p) - min(v_half.x, v_half.y);
        } else {
            // Atlas distances scaled from the icon's square in the atlas to its square on screen.
            vec2 t = texture(u_icons, v_uv).rg;
            float toWindow = 2.0 * min(v_half.x, v_half.y) / u_icon.y;
            d = (0.5 - t.r) * u_icon.x * toWindow;
            c.rgb *= mix(1.0, 0.72, cov((0.5 - t.g) * u_icon.x * toWindow, fw));
        }
        int fill = int(v_shape.z + 0.5);
        bool ccw = fill >= 4;
        fill = fill - (ccw ? 4 : 0);
        float amount = v_shape.w;
        if (fill != 0 && amount < 1.0) {
            if (fill == 1) {
                float edge = -v_half.x + amount * 2.0 * v_half.x;
                d = max(d, ccw ? -p.x - edge : p.x - edge);
            } else {
                // Angle clockwise from the top (y runs down), measured from the middle of the wedge.
                float ang = atan(ccw ? -p.x : p.x, -p.y);
                float wedge = amount * PI;
                float rel = mod(ang - wedge + PI, 2.0 * PI) - PI;
                d = max(d, (abs(rel) - wedge) * length(p));
            }
        }
        c.a *= cov(d, fw);
    }
    if (c.a <= 0.0) discard;
    o_color = c;
}
)";

constexpr float kMargin = 1.5f;  // quads reach past their shape so its smoothed edge is not cut

uint8_t To8(float v) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.f)); }

}  // namespace

// GL ignores buffer name 0, so the buffers need no check of their own. The GL context must still
// be current here.
UiPainter::~UiPainter() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    GLuint bufs[] = {vbo_, ibo_};
    glDeleteBuffers(2, bufs);
}

// A failed shader build returns before any GL buffer is created, leaving the names at 0.
bool UiPainter::Init(std::string& error) {
    if (!shader_.Build(kVertex, kFragment, error)) return false;
    uViewport_ = shader_.Uniform("u_viewport");
    uAtlas0_ = shader_.Uniform("u_atlas0");
    uAtlas1_ = shader_.Uniform("u_atlas1");
    uIcons_ = shader_.Uniform("u_icons");
    uSdf_ = shader_.Uniform("u_sdf");
    uIcon_ = shader_.Uniform("u_icon");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The index buffer binding is stored in the vertex array, so Draw gets it back by binding vao_
    // alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    auto attr = [](GLuint loc, int n, GLenum type, bool norm, size_t offset) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, n, type, norm ? GL_TRUE : GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offset));
    };
    attr(0, 2, GL_FLOAT, false, offsetof(Vertex, x));
    attr(1, 2, GL_FLOAT, false, offsetof(Vertex, lx));
    attr(2, 2, GL_FLOAT, false, offsetof(Vertex, hx));
    // Normalised, so the shader sees the bytes 0..255 as 0..1.
    attr(3, 4, GL_UNSIGNED_BYTE, true, offsetof(Vertex, rgba));
    // One attribute reads shape, radius, fill and amount together, so these four floats must stay
    // adjacent and in this order in Vertex.
    attr(4, 4, GL_FLOAT, false, offsetof(Vertex, shape));
    attr(5, 2, GL_FLOAT, false, offsetof(Vertex, u));
    glBindVertexArray(0);
    return true;
}

// Needs an open batch, which Build pushes before it handles any command. The corners must go round
// the quad in order, as the index pattern in Draw expects.
void UiPainter::Quad(const Vertex (&v)[4]) {
    vertices_.insert(vertices_.end(), v, v + 4);
    ++batches_.back().quads;
}

void UiPainter::AddImage(const UiImageCommand& c) {
    float hx = c.rect.width * 0.5f, hy = c.rect.height * 0.5f;
    if (hx <= 0 || hy <= 0 || c.color.a <= 0) return;
    if (c.fill != FillMethod::None && c.fillAmount <= 0) return;
    float cx = c.rect.x + hx, cy = c.rect.y + hy;
    float ex = hx + kMargin, ey = hy + kMargin;
    IconAtlas::Cell cell{0, 0, 0, 0};
    if (c.shape == ImageShape::Icon) {
        int icon = IconAtlas::Find(c.icon);
        if (icon < 0) {
            // Each unknown name is remembered and reported once, instead of in every frame that
            // asks for it.
            if (std::find(unknownIcons_.begin(), unknownIcons_.end(), c.icon) == unknownIcons_.end()) {
                unknownIcons_.push_back(c.icon);
                Log::Warning("UI: there is no icon named \"" + c.icon + "\"; it is not drawn");
            }
            return;
        }
        cell = IconAtlas::Get().CellOf(icon);
        // The icon fills the largest centred square; its cell's padding reaches beyond it.
        ex = ey = std::min(hx, hy) * static_cast<float>(IconAtlas::kCell) / IconAtlas::kInner;
    }
    // Positive angles turn clockwise on screen (y runs down), as the UI fills them.
    float a = c.rotationDegrees * Mathf::Deg2Rad, cs = std::cos(a), sn = std::sin(a);
    // Adding 4 marks counter-clockwise: a radial fill that way is 2 + 4 = 6, which the shader
    // splits again by testing for 4 or more.
    float fill = static_cast<float>(c.fill == FillMethod::None         ? 0
                                    : c.fill == FillMethod::Horizontal ? 1
                                                                       : 2) +
                 (c.fillClockwise ? 0.f : 4.f);
    const float corners[4][4] = {{-ex, -ey, cell.u0, cell.v0},
                                 {ex, -ey, cell.u1, cell.v0},
                                 {ex, ey, cell.u1, cell.v1},
                                 {-ex, ey, cell.u0, cell.v1}};
    Vertex v[4];
    for (int k = 0; k < 4; ++k) {
        float lx = corners[k][0], ly = corners[k][1];
        // Only the position is rotated; the local offset stays in the shape's own axes, so the
        // shader's distances hold at any angle. At 90 degrees the offset (10, 0) moves to (0, 10),
        // which is down the screen.
        v[k] = {cx + lx * cs - ly * sn,
                cy + lx * sn + ly * cs,
                lx,
                ly,
                hx,
                hy,
                corners[k][2],
                corners[k][3],
                {To8(c.color.r), To8(c.color.g), To8(c.color.b), To8(c.color.a)},
                static_cast<float>(static_cast<int>(c.shape)),
                c.cornerRadius,
                fill,
                Mathf::Clamp01(c.fillAmount)};
    }
    Quad(v);
}

void UiPainter::AddText(const UiTextCommand& c) {
    const Font& font = Font::Get(c.bold);
    // A transparent base colour hides tagged words as well, since the scanner multiplies their
    // alpha by the base alpha.
    if (!font.valid() || c.text.empty() || c.color.a <= 0) return;
    layout_.Build(font, c.text, c.fontSize, c.rect, c.align, c.color, c.richText, true);
    float atlas = c.bold ? 1.f : 0.f;
    for (const GlyphQuad& q : layout_.quads()) {
        uint8_t rgba[4] = {To8(q.color.r), To8(q.color.g), To8(q.color.b), To8(q.color.a)};
        const float pts[4][4] = {{q.x0, q.y0, q.u0, q.v0},
                                 {q.x1, q.y0, q.u1, q.v0},
                                 {q.x1, q.y1, q.u1, q.v1},
                                 {q.x0, q.y1, q.u0, q.v1}};
        Vertex v[4];
        // Shape 4 takes the shader's glyph branch, which reads only the atlas coordinates, the
        // colour and the atlas number, so local offset and half size can stay 0.
        for (int k = 0; k < 4; ++k)
            v[k] = {
                pts[k][0], pts[k][1], 0, 0, 0, 0, pts[k][2], pts[k][3], {rgba[0], rgba[1], rgba[2], rgba[3]},
                4,         atlas,     0, 1};
        Quad(v);
    }
}

void UiPainter::Build(const UiDrawList& list) {
    vertices_.clear();
    batches_.clear();
    clipStack_.clear();
    usesText_ = usesIcons_ = false;
    // The first batch is unclipped and gives Quad something to count into before any clip command
    // arrives.
    batches_.push_back({});
    // Opens a batch at the current end of the vertices with the innermost clip; 12 vertices so far
    // mean first quad 3. A batch that is still empty is replaced, so clip changes in a row do not
    // pile up empty batches.
    auto setClip = [&]() {
        Batch next;
        next.firstQuad = vertices_.size() / 4;
        next.clip = !clipStack_.empty();
        if (next.clip) next.scissor = clipStack_.back();
        if (batches_.back().quads == 0)
            batches_.back() = next;
        else
            batches_.push_back(next);
    };
    for (const UiDrawCommand& cmd : list.commands) {
        switch (cmd.kind) {
            case UiDrawCommand::Kind::Image:
                // Set from the command even if AddImage then emits nothing, so the flag can be
                // true without an icon quad.
                usesIcons_ = usesIcons_ || cmd.image.shape == ImageShape::Icon;
                AddImage(cmd.image);
                break;
            case UiDrawCommand::Kind::Text:
                usesText_ = true;
                AddText(cmd.text);
                break;
            case UiDrawCommand::Kind::PushClip: {
                PixelRect r = cmd.clip;
                // A nested clip can only shrink the outer one: 80..130 inside 0..100 becomes x 80
                // with width 20. Rects that do not overlap end up with size 0 rather than a
                // negative one.
                if (!clipStack_.empty()) {
                    const PixelRect& o = clipStack_.back();
                    float x0 = std::max(r.x, o.x), y0 = std::max(r.y, o.y);
                    float x1 = std::min(r.x + r.width, o.x + o.width),
                          y1 = std::min(r.y + r.height, o.y + o.height);
                    r = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
                }
                clipStack_.push_back(r);
                setClip();
                break;
            }
            case UiDrawCommand::Kind::PopClip:
                // A pop without a matching push is ignored; otherwise the enclosing clip, or none,
                // takes effect again.
                if (!clipStack_.empty()) clipStack_.pop_back();
                setClip();
                break;
        }
    }
}

// Both font pointers are dereferenced whenever there are quads, even if no text was built, so
// neither may be null.
void UiPainter::Draw(Vector2 window, int drawableWidth, int drawableHeight, const AtlasTexture* fonts[2],
                     const AtlasTexture& icons, RenderStats& stats) {
    size_t quads = vertices_.size() / 4;
    if (quads == 0) return;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    size_t bytes = vertices_.size() * sizeof(Vertex);
    // Capacity at least doubles when it has to grow: from 1000 bytes, a need of 1200 gives 2000
    // and a need of 5000 gives 5000.
    if (bytes > vboBytes_) vboBytes_ = std::max(bytes, vboBytes_ * 2);
    // Fresh storage each frame lets the driver keep the old block for draws still in flight
    // instead of waiting for them. The full capacity is allocated, but only the used bytes are
    // filled next.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes_), nullptr, GL_STREAM_DRAW);  // orphan
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
    // The indices depend only on the quad number, so they are rebuilt only when more quads are
    // needed than before. Quad 1 uses 4, 5, 6 and 4, 6, 7.
    if (quads > iboQuads_) {
        iboQuads_ = std::max(quads, iboQuads_ * 2);
        std::vector<uint32_t> idx(iboQuads_ * 6);
        for (size_t q = 0; q < iboQuads_; ++q) {
            uint32_t b = static_cast<uint32_t>(q * 4);
            const uint32_t pattern[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            std::copy_n(pattern, 6, &idx[q * 6]);
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)),
                     idx.data(), GL_STATIC_DRAW);
    }
    glViewport(0, 0, drawableWidth, drawableHeight);
    // Without a depth test, list order alone decides what covers what, and the scene's depth
    // values do not hide the UI.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha has its own source factor of one, so coverage adds up in the target: 0.5 over 0.5
    // gives 0.75, where the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    shader_.Use();
    glUniform2f(uViewport_, window.x, window.y);
    // These sampler numbers must match the arguments of the Bind calls below.
    glUniform1i(uAtlas0_, 0);
    glUniform1i(uAtlas1_, 1);
    glUniform1i(uIcons_, 2);
    // Textures return 0..1, so the on-edge byte is divided by 255 and the distance scale
    // multiplied by it.
    glUniform3f(uSdf_, Font::kSdfOnEdge / 255.f, 255.f / Font::kSdfPerPixel, float(Font::kAtlasSize));
    glUniform4f(uIcon_, 2 * IconAtlas::kRange, float(IconAtlas::kInner), float(IconAtlas::kWidth), 0);
    fonts[0]->Bind(0);
    fonts[1]->Bind(1);
    icons.Bind(2);
    // Clips are in window pixels but scissors in drawable pixels: 800 drawn at 1600 gives a factor
    // of 2. An empty window falls back to 1 instead of dividing by zero.
    float sx = window.x > 0 ? drawableWidth / window.x : 1.f,
          sy = window.y > 0 ? drawableHeight / window.y : 1.f;
    for (const Batch& b : batches_) {
        if (b.quads == 0) continue;
        if (b.clip) {
            glEnable(GL_SCISSOR_TEST);
            // Low edges round down and high edges up, so pixels that the clip covers only partly
            // are still drawn.
            int x0 = static_cast<int>(std::floor(b.scissor.x * sx));
            int x1 = static_cast<int>(std::ceil((b.scissor.x + b.scissor.width) * sx));
            // GL counts scissor rows from the bottom, so y is flipped. In a window 600 high at
            // scale 1, a clip at y 100 with height 200 covers rows 300 to 500.
            int y1 = static_cast<int>(std::ceil((window.y - b.scissor.y) * sy));
            int y0 = static_cast<int>(std::floor((window.y - b.scissor.y - b.scissor.height) * sy));
            glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        // The last argument is a byte offset into the index buffer: a batch starting at quad 10
        // begins at index 60, byte 240.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.quads * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(b.firstQuad * 6 * sizeof(uint32_t)));
        ++stats.drawCalls;
    }
    stats.uiQuads += static_cast<int>(quads);
    // Scissor and blending go off and depth writes come back on, but depth test and face culling
    // stay disabled for whatever draws next.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

}  // namespace platform
