#include "platform/render/EdgeSmoothing.h"

#include <epoxy/gl.h>

namespace platform {
namespace {

// One triangle that covers the screen, made from the vertex index alone.
const char* kVertex = R"(#version 330 core
out vec2 v_uv;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    v_uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Brightness of the four diagonal neighbours gives the edge's direction; two and four taps along
// it give a narrow and a wide blend, the wide one kept unless it leaves the neighbourhood's range
// of brightness (then the edge was thin and the narrow blend is right).
const char* kFragment = R"(#version 330 core
uniform sampler2D u_source;
uniform vec2 u_texel;
in vec2 v_uv;
out vec4 o_color;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    const float kReduceMul = 1.0 / 8.0;
    const float kReduceMin = 1.0 / 128.0;
    const float kSpanMax = 8.0;
    vec3 nw = texture(u_source, v_uv + vec2(-1.0, -1.0) * u_texel).rgb;
    vec3 ne = texture(u_source, v_uv + vec2(1.0, -1.0) * u_texel).rgb;
    vec3 sw = texture(u_source, v_uv + vec2(-1.0, 1.0) * u_texel).rgb;
    vec3 se = texture(u_source, v_uv + vec2(1.0, 1.0) * u_texel).rgb;
    vec3 m = texture(u_source, v_uv).rgb;
    float lnw = Luma(nw), lne = Luma(ne), lsw = Luma(sw), lse = Luma(se), lm = Luma(m);
    float lmin = min(lm, min(min(lnw, lne), min(lsw, lse)));
    float lmax = max(lm, max(max(lnw, lne), max(lsw, lse)));
    if (lmax - lmin < 1.0 / 32.0) { o_color = vec4(m, 1.0); return; }  // flat: nothing to smooth
    vec2 dir = vec2(-((lnw + lne) - (lsw + lse)), (lnw + lsw) - (lne + lse));
    float reduce = max((lnw + lne + lsw + lse) * 0.25 * kReduceMul, kReduceMin);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-kSpanMax), vec2(kSpanMax)) * u_texel;
    vec3 narrow = 0.5 * (texture(u_source, v_uv + dir * (1.0 / 3.0 - 0.5)).rgb +
                         texture(u_source, v_uv + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 wide = narrow * 0.5 + 0.25 * (texture(u_source, v_uv - dir * 0.5).rgb +
                                       texture(u_source, v_uv + dir * 0.5).rgb);
    float lw = Luma(wide);
    o_color = vec4((lw < lmin || lw > lmax) ? narrow : wide, 1.0);
}
)";

}  // namespace

EdgeSmoothing::~EdgeSmoothing() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool EdgeSmoothing::Init(std::string& error) {
    if (!shader_.Build(kVertex, kFragment, error)) return false;
    uSource_ = shader_.Uniform("u_source");
    uTexel_ = shader_.Uniform("u_texel");
    glGenVertexArrays(1, &vao_);
    return true;
}

void EdgeSmoothing::Apply(unsigned sourceTexture, int width, int height) const {
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    shader_.Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sourceTexture);
    glUniform1i(uSource_, 0);
    glUniform2f(uTexel_, 1.f / static_cast<float>(width), 1.f / static_cast<float>(height));
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace platform
