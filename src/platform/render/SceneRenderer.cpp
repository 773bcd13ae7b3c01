// The uber-shader and the per-camera passes. Front faces wind clockwise on screen: the engine's
// left-handed space is projected without a mirror, so GL sees the outward winding clockwise.
#include "platform/render/SceneRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "platform/render/AtlasTexture.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/Font.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/TextMesh3D.h"

namespace platform {
namespace {

// Draws the meshes, 3D text and particles of a frame into the bound framebuffer, pass by pass for
// each camera. Render sets the state and uniforms the frame shares, orders the cameras and walks
// the object lists; DrawMesh and DrawParticles get their vertex arrays from Upload, which keeps
// one GL copy per mesh id. One shader program serves all passes, switched by u_mode and
// u_instanced. Culling state is mirrored in cull_ and mirrored_, so after Render has set the start
// values it changes only through SetCulling. Init must succeed first, and the same GL context must
// be current for every call, destruction included.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_m0;
layout(location = 4) in vec4 a_m1;
layout(location = 5) in vec4 a_m2;
layout(location = 6) in vec4 a_m3;
layout(location = 7) in vec4 a_instanceColor;
layout(location = 8) in vec4 a_vertexColor;
uniform mat4 u_viewProj;
uniform mat4 u_model;
uniform mat3 u_normalMat;
uniform int u_instanced;
uniform vec4 u_color;
out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
    bool inst = u_instanced == 1;
    mat4 model = inst ? mat4(a_m0, a_m1, a_m2, a_m3) : u_model;
    vec4 world = model * vec4(a_position, 1.0);
    v_worldPos = world.xyz;
    v_normal = inst ? mat3(model) * a_normal : u_normalMat * a_normal;
    v_uv = a_uv;
    v_color = (inst ? a_instanceColor : u_color) * a_vertexColor;
    gl_Position = u_viewProj * world;
}
)";

// Mode 2 turns the distance to the glyph edge into coverage: at one atlas pixel per screen pixel,
// a point on the edge gets 0.5 and one 0.25 pixels inside gets 0.75. Mode 0 lights the surface;
// the wrap term is squared, so a face turned to the light gets 1, one at right angles 0.25 and one
// turned away 0. Back faces flip their normal, which keeps double-sided meshes lit on both sides.
// Emission and fog apply in every mode. Fog measures depth along the view direction: from 10 to
// 30, a point at depth 20 is half fogged.
const char* kFragment = R"(#version 330 core
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
uniform int u_mode;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform vec3 u_emission;
uniform float u_specular;
uniform float u_rim;
uniform vec3 u_camPos;
uniform vec3 u_camForward;
uniform vec3 u_fog;
uniform vec3 u_fogColor;
uniform sampler2D u_atlas;
uniform vec3 u_sdf;
out vec4 o_color;
void main() {
    vec4 c = v_color;
    if (u_mode == 2) {
        // Distance in atlas pixels over atlas pixels per screen pixel: coverage of this pixel.
        float dist = (texture(u_atlas, v_uv).r - u_sdf.x) * u_sdf.y;
        float texel = length(fwidth(v_uv * u_sdf.z)) * 0.7071;
        c.a *= clamp(dist / max(texel, 1e-4) + 0.5, 0.0, 1.0);
        if (c.a < 0.004) discard;
    } else if (u_mode == 0) {
        vec3 n = normalize(v_normal);
        if (!gl_FrontFacing) n = -n;
        vec3 v = normalize(u_camPos - v_worldPos);
        float ndl = dot(n, u_lightDir);
        // Wrapped diffuse: the terminator is soft and the far side keeps the ambient tint.
        float wrap = clamp(ndl * 0.5 + 0.5, 0.0, 1.0);
        vec3 h = normalize(u_lightDir + v);
        float highlight = pow(max(dot(n, h), 0.0), 48.0) * u_specular * smoothstep(0.0, 0.25, ndl);
        float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * u_rim;
        vec3 base = c.rgb;
        c.rgb = base * (u_ambient + u_lightColor * wrap * wrap) + u_lightColor * highlight + mix(base, vec3(1.0), 0.5) * rim;
    }
    c.rgb += u_emission;
    if (u_fog.x > 0.5) {
        float d = dot(v_worldPos - u_camPos, u_camForward);
        c.rgb = mix(c.rgb, u_fogColor, clamp((d - u_fog.y) / max(u_fog.z - u_fog.y, 1e-4), 0.0, 1.0));
    }
    o_color = c;
}
)";

// DrawParticles writes this layout and Upload describes it to GL as five vec4 attributes, at
// locations 3 to 7, so the three have to change together. One instance takes 20 * 4 = 80 bytes.
constexpr int kInstanceFloats = 20;  // a 4x4 matrix and a colour

}  // namespace

// Deletes GL names, so the context that made them must be current; RenderSystem makes it so before
// dropping its bundle.
SceneRenderer::~SceneRenderer() {
    for (auto& [id, g] : meshes_) {
        GLuint vaos[] = {g.vao, g.instancedVao};
        GLuint bufs[] = {g.vbo, g.ibo};
        glDeleteVertexArrays(2, vaos);
        glDeleteBuffers(2, bufs);
    }
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
}

bool SceneRenderer::Init(std::string& error) {
    if (!shader_.Build(kVertex, kFragment, error)) return false;
    auto& s = shader_;
    // Filled by position: the names must stand in the order of the fields in Uniforms, or values
    // go to the wrong uniform without any compile error.
    u_ = {s.Uniform("u_viewProj"),  s.Uniform("u_model"),      s.Uniform("u_normalMat"),
          s.Uniform("u_instanced"), s.Uniform("u_color"),      s.Uniform("u_mode"),
          s.Uniform("u_lightDir"),  s.Uniform("u_lightColor"), s.Uniform("u_ambient"),
          s.Uniform("u_emission"),  s.Uniform("u_specular"),   s.Uniform("u_rim"),
          s.Uniform("u_camPos"),    s.Uniform("u_camForward"), s.Uniform("u_fog"),
          s.Uniform("u_fogColor"),  s.Uniform("u_atlas"),      s.Uniform("u_sdf")};
    // Made before any mesh is uploaded, because each instanced vertex array records this buffer's
    // name.
    glGenBuffers(1, &instanceVbo_);
    return true;
}

// Returns the GL copy of a mesh, making it on first use, or null for a mesh without data or
// indices. Lookup is by id alone, so data altered under the same id would not be uploaded again.
SceneRenderer::GpuMesh* SceneRenderer::Upload(const Mesh& mesh, RenderStats& stats) {
    const MeshData* d = mesh.data();
    if (!d || d->indices.empty()) return nullptr;
    auto it = meshes_.find(d->id);
    if (it != meshes_.end()) return &it->second;
    if (meshes_.size() >= sweepAt_) SweepMeshes();

    GpuMesh g;
    // A weak reference: the cache does not keep mesh data alive, and its expiry tells SweepMeshes
    // that the GL copy can go.
    g.source = mesh.shared();
    g.indexCount = static_cast<int>(d->indices.size());
    size_t n = d->positions.size();
    // One buffer holds four blocks in turn: positions, normals, uvs, colours. With packed floats,
    // four vertices put normals at byte 48, uvs at 96 and colours at 128. The normals block is
    // copied at the size of the positions, so there must be as many normals as positions; uvs and
    // colours may be missing.
    size_t posBytes = n * sizeof(Vector3), uvBytes = d->uvs.size() * sizeof(Vector2);
    size_t colBytes = d->colors.size() * sizeof(Color);
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(posBytes * 2 + uvBytes + colBytes), nullptr,
                 GL_STATIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(posBytes), d->positions.data());
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(posBytes), static_cast<GLsizeiptr>(posBytes),
                    d->normals.data());
    if (uvBytes)
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(posBytes * 2),
                        static_cast<GLsizeiptr>(uvBytes), d->uvs.data());
    if (colBytes)
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(posBytes * 2 + uvBytes),
                        static_cast<GLsizeiptr>(colBytes), d->colors.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d->indices.size() * sizeof(uint32_t)),
                 d->indices.data(), GL_STATIC_DRAW);
    // Shared by both vertex arrays, so their vertex layout cannot drift apart. Locations 2 and 8
    // stay disabled when the mesh lacks that data and then read the constants Render sets.
    auto vertexAttribs = [&]() {
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<const void*>(posBytes));
        if (uvBytes) {
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<const void*>(posBytes * 2));
        }
        if (colBytes) {
            glEnableVertexAttribArray(8);
            glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, 0,
                                  reinterpret_cast<const void*>(posBytes * 2 + uvBytes));
        }
    };
    vertexAttribs();
    // The instanced twin reads the same vertices plus one matrix and colour per particle.
    glGenVertexArrays(1, &g.instancedVao);
    glBindVertexArray(g.instancedVao);
    // The index buffer binding is part of the vertex array's state, so the second array needs its
    // own.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    vertexAttribs();
    // glVertexAttribPointer captures the buffer bound at the time of the call, so the instance
    // buffer has to be bound between the vertex attributes and the loop.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (int k = 0; k < 5; ++k) {
        glEnableVertexAttribArray(3 + k);
        glVertexAttribPointer(3 + k, 4, GL_FLOAT, GL_FALSE, kInstanceFloats * sizeof(float),
                              reinterpret_cast<const void*>(k * 4 * sizeof(float)));
        // A divisor of 1 advances the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(3 + k, 1);
    }
    glBindVertexArray(0);
    ++stats.meshUploads;
    // Pointers to elements of an unordered_map survive later inserts, but not the erasing of their
    // own entry in a sweep.
    return &meshes_.emplace(d->id, g).first->second;
}

// Frees the GL copies of meshes nobody holds any more (text that changed, custom meshes dropped).
void SceneRenderer::SweepMeshes() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            GLuint vaos[] = {it->second.vao, it->second.instancedVao};
            GLuint bufs[] = {it->second.vbo, it->second.ibo};
            glDeleteVertexArrays(2, vaos);
            glDeleteBuffers(2, bufs);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    // Twice the number of survivors, and at least 64, so sweeps stay rare as the cache grows: 100
    // left means the next sweep at 200, 10 left means at 64.
    sweepAt_ = std::max<size_t>(64, meshes_.size() * 2);
}

// Calls GL only when a value differs from the cached one. The winding is tracked even with culling
// off, because gl_FrontFacing in the fragment shader depends on it.
void SceneRenderer::SetCulling(bool cull, bool mirrored) {
    if (cull != cull_) {
        cull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        cull_ = cull;
    }
    if (mirrored != mirrored_) {
        glFrontFace(mirrored ? GL_CCW : GL_CW);
        mirrored_ = mirrored;
    }
}

// Draws one mesh with the non-instanced vertex array, so u_instanced must be 0. The scale has to
// be the one contained in model, since the normal matrix and the winding are derived from it.
void SceneRenderer::DrawMesh(const Mesh& mesh, const Matrix4& model, Vector3 scale, const Material& m,
                             int mode, RenderStats& stats) {
    GpuMesh* g = Upload(mesh, stats);
    if (!g) return;
    // An odd number of negative scale axes mirrors the mesh and reverses its winding: (-1, 1, 1)
    // does, (-1, -1, 1) does not. Text is drawn without culling, so it shows from both sides.
    SetCulling(!m.doubleSided && mode != 2, scale.x * scale.y * scale.z < 0);
    // Normals follow rotation * inverse scale: each model column divided by its scale squared.
    float nm[9];
    const float s[3] = {scale.x, scale.y, scale.z};
    for (int c = 0; c < 3; ++c) {
        // A scale of 2 makes the model column 2 long; divided by 4 it becomes 0.5, the inverse
        // scale. An axis scaled to almost nothing keeps its column as it is, which avoids dividing
        // by zero.
        float k = std::fabs(s[c]) > 1e-12f ? 1.f / (s[c] * s[c]) : 1.f;
        for (int r = 0; r < 3; ++r) nm[c * 3 + r] = model.at(r, c) * k;
    }
    glUniformMatrix4fv(u_.model, 1, GL_FALSE, model.m);
    glUniformMatrix3fv(u_.normalMat, 1, GL_FALSE, nm);
    glUniform4f(u_.color, m.color.r, m.color.g, m.color.b, m.color.a);
    glUniform1i(u_.mode, mode);
    glUniform3f(u_.emission, m.emission.r, m.emission.g, m.emission.b);
    glUniform1f(u_.specular, m.specular);
    glUniform1f(u_.rim, m.rim);
    glBindVertexArray(g->vao);
    glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += g->indexCount / 3;
}

// Draws a whole burst with one instanced call. The scale is the same on all axes, so the vertex
// shader can use the model matrix for normals and leave the length to the fragment shader's
// normalize.
void SceneRenderer::DrawParticles(const ParticleBurst& burst, RenderStats& stats) {
    int count = burst.aliveCount();
    if (count == 0) return;
    Mesh mesh = burst.shape == ParticleShape::Cube ? Mesh::Box() : Mesh::Quad();
    GpuMesh* g = Upload(mesh, stats);
    if (!g) return;
    instanceData_.resize(static_cast<size_t>(count) * kInstanceFloats);
    const Particle* ps = burst.particles();
    for (int i = 0; i < count; ++i) {
        const Particle& p = ps[i];
        float size = burst.CurrentSize(p);
        Matrix4 m = Matrix4::TRS(p.position, p.rotation, {size, size, size});
        float* out = &instanceData_[static_cast<size_t>(i) * kInstanceFloats];
        std::copy_n(m.m, 16, out);
        out[16] = p.color.r;
        out[17] = p.color.g;
        out[18] = p.color.b;
        out[19] = p.color.a;
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    size_t bytes = instanceData_.size() * sizeof(float);
    // Grows at least twofold to avoid frequent reallocation: 100 particles need 8000 bytes, and a
    // later 120 need 9600, which raises the capacity to 16000.
    if (bytes > instanceCapacity_) {
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    } else {
        // Fresh storage of the same size lets the driver finish earlier draws from the old one,
        // such as another burst in the same frame, instead of waiting for them.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                     GL_STREAM_DRAW);  // orphan
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instanceData_.data());
    // Quads are flat and can turn their back to the camera, so only cubes are culled.
    SetCulling(burst.shape == ParticleShape::Cube, false);
    glUniform1i(u_.instanced, 1);
    glUniform1i(u_.mode, 0);
    glUniform3f(u_.emission, 0, 0, 0);
    glUniform1f(u_.specular, 0.35f);
    glUniform1f(u_.rim, 0.1f);
    glBindVertexArray(g->instancedVao);
    glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr, count);
    // DrawMesh relies on this being 0; left at 1, the next mesh would take its matrix and colour
    // from instance attributes.
    glUniform1i(u_.instanced, 0);
    ++stats.drawCalls;
    stats.triangles += g->indexCount / 3 * count;
    stats.particles += count;
}

// Sets every piece of GL state the passes depend on, since the UI and the blit of the previous
// frame ran in the same context. A frame without cameras still comes out in the clear colour.
void SceneRenderer::Render(const SceneFrame& f, RenderStats& stats) {
    const RenderSettings& rs = *f.settings;
    glViewport(0, 0, f.width, f.height);
    glDisable(GL_SCISSOR_TEST);
    // glClear respects the depth mask, so depth writes must be on before the clear.
    glDepthMask(GL_TRUE);
    glClearColor(rs.clearColor.r, rs.clearColor.g, rs.clearColor.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    // Brings the cache in line with the GL calls just above; otherwise SetCulling could skip a
    // change that is needed.
    cull_ = true;
    mirrored_ = false;
    glDisable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: drawing alpha 0.5 over 1
    // gives 0.5 + 1 * 0.5 = 1.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    shader_.Use();
    glUniform1i(u_.instanced, 0);
    glUniform1i(u_.atlas, 0);
    // Threshold of the glyph edge, factor from texture value to atlas pixels, and atlas size, in
    // the order the shader reads x, y and z.
    glUniform3f(u_.sdf, Font::kSdfOnEdge / 255.f, 255.f / Font::kSdfPerPixel, float(Font::kAtlasSize));
    glVertexAttrib4f(8, 1, 1, 1, 1);  // meshes without vertex colours read white
    glVertexAttrib2f(2, 0, 0);
    glUniform3f(u_.ambient, rs.ambientColor.r, rs.ambientColor.g, rs.ambientColor.b);
    glUniform3f(u_.fog, rs.fog ? 1.f : 0.f, rs.fogStart, rs.fogEnd);
    glUniform3f(u_.fogColor, rs.fogColor.r, rs.fogColor.g, rs.fogColor.b);
    if (f.light) {
        // The shader wants the direction towards the light, the reverse of the way it shines.
        Vector3 toLight = -f.light->direction();
        Color c = f.light->color * f.light->intensity;
        glUniform3f(u_.lightDir, toLight.x, toLight.y, toLight.z);
        glUniform3f(u_.lightColor, c.r, c.g, c.b);
    } else {
        // A black light leaves only ambient, rim and emission; the direction just has to be a unit
        // vector.
        glUniform3f(u_.lightDir, 0, 1, 0);
        glUniform3f(u_.lightColor, 0, 0, 0);
    }

    // A sorted copy, so the caller's list keeps the order of activation. Lower depth is drawn
    // first, and the stable sort keeps that order among equals.
    cameras_.assign(f.cameras->begin(), f.cameras->end());
    std::stable_sort(cameras_.begin(), cameras_.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    float aspect = f.height > 0 ? static_cast<float>(f.width) / static_cast<float>(f.height) : 1.f;

    for (Camera* cam : cameras_) {
        // SolidColor wipes what earlier cameras drew, while DepthOnly keeps their colours and
        // draws on top. With other flags both buffers stay, so this camera's objects are
        // depth-tested against the earlier ones.
        if (cam->clearFlags == CameraClearFlags::SolidColor) {
            Color bg = cam->backgroundColor;
            glClearColor(bg.r, bg.g, bg.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (cam->clearFlags == CameraClearFlags::DepthOnly) {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        Matrix4 viewProj = cam->projectionMatrix(aspect) * cam->viewMatrix();
        Vector3 camPos = cam->transform().position(), camFwd = cam->transform().forward();
        Quaternion camRot = cam->transform().rotation();
        glUniformMatrix4fv(u_.viewProj, 1, GL_FALSE, viewProj.m);
        glUniform3f(u_.camPos, camPos.x, camPos.y, camPos.z);
        glUniform3f(u_.camForward, camFwd.x, camFwd.y, camFwd.z);
        auto seen = [&](const Behaviour& b) {
            int layer = b.sceneObject().layer();
            // A layer outside 0 to 31 has no bit in the mask and is shown to every camera; testing
            // the range first also avoids an invalid shift.
            return layer < 0 || layer > 31 || (cam->cullingMask & (1u << layer)) != 0;
        };

        // Opaque, in listing order; transparent ones are put aside with their depth.
        sorted_.clear();
        const auto& rs_ = *f.renderers;
        for (size_t i = 0; i < rs_.size(); ++i) {
            MeshRenderer* r = rs_[i];
            if (!r->visible() || !r->mesh || r->material.color.a <= 0 || !seen(*r)) continue;
            if (r->material.transparent()) {
                // Depth is the distance of the object's origin along the view direction, so large
                // or interlocking meshes are still ordered by that single point.
                sorted_.push_back(
                    {Vector3::Dot(r->transform().position() - camPos, camFwd), r->sortingOrder, i});
                continue;
            }
            DrawMesh(r->mesh, r->localToWorld(), r->transform().lossyScale(), r->material,
                     r->material.lit ? 0 : 1, stats);
            ++stats.opaque;
        }

        // Transparent, far to near; equal depths by sorting order, then listing order.
        auto farFirst = [](const Sorted& a, const Sorted& b) {
            if (a.depth != b.depth) return a.depth > b.depth;
            if (a.order != b.order) return a.order < b.order;
            // The listing index settles full ties, because std::sort does not keep the order of
            // equal elements and the picture could flicker.
            return a.index < b.index;
        };
        std::sort(sorted_.begin(), sorted_.end(), farFirst);
        glEnable(GL_BLEND);
        // Transparent surfaces are still hidden by opaque ones but write no depth, so they do not
        // cut holes into each other. Text is drawn under the same setting.
        glDepthMask(GL_FALSE);
        for (const Sorted& s : sorted_) {
            MeshRenderer* r = rs_[s.index];
            DrawMesh(r->mesh, r->localToWorld(), r->transform().lossyScale(), r->material,
                     r->material.lit ? 0 : 1, stats);
            ++stats.transparent;
        }

        // 3D text, far to near, blended over everything drawn so far.
        sorted_.clear();
        const auto& ts = *f.texts;
        for (size_t i = 0; i < ts.size(); ++i)
            if (ts[i]->color.a > 0 && seen(*ts[i]))
                sorted_.push_back({Vector3::Dot(ts[i]->transform().position() - camPos, camFwd), 0, i});
        std::sort(sorted_.begin(), sorted_.end(), farFirst);
        for (const Sorted& s : sorted_) {
            TextMesh3D* t = ts[s.index];
            const Mesh& glyphs = t->glyphMesh();
            if (!glyphs) continue;
            const Transform& tr = t->transform();
            // The font size acts as part of the scale, so DrawMesh derives normals and winding
            // from the same values as the matrix.
            Vector3 scale = tr.lossyScale() * t->fontSize;
            // A billboard takes the camera's rotation in place of its own, but keeps its position
            // and scale.
            Matrix4 model = Matrix4::TRS(tr.position(), t->billboard ? camRot : tr.rotation(), scale);
            f.atlases[t->bold ? 1 : 0]->Bind(0);
            // White leaves the RGB of the glyphs' vertex colours unchanged; only the alpha
            // multiplies in.
            Material m = Material::Unlit(Color(1, 1, 1, t->color.a));
            DrawMesh(glyphs, model, scale, m, 2, stats);
            ++stats.texts;
        }

        // Particles last: confetti flies in front of everything.
        glDepthMask(GL_TRUE);
        for (ParticleBurst* p : *f.particles)
            if (seen(*p)) DrawParticles(*p, stats);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    // The last mesh or particle may have left culling off or the winding reversed, so the defaults
    // are restored for what draws next.
    SetCulling(true, false);
}

}  // namespace platform
