// Geometry of the primitive meshes, the extruder (ear clipping) and custom mesh checks.
#include "platform/render/Mesh.h"

#include <atomic>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "platform/core/Log.h"
#include "platform/math/Quaternion.h"

namespace platform {
namespace {

// Generates vertex and index data for primitives, extruded outlines and caller-supplied meshes,
// and freezes each result into shared immutable data. Primitives pass through Cached, whose
// callback fills a Builder on the first request for a key; Extrude fills a Builder on each
// successful call, and Create checks its arrays and bypasses the Builder. All of them end in
// Finish, which computes the bounds and draws an id from this counter. The counter starts at 1
// because an empty Mesh reports id 0.
std::atomic<uint64_t> g_nextMeshId{1};

// Accumulates vertices and triangles; triangles are oriented from their vertex normals so that
// every primitive winds the same way, and degenerate ones (sphere poles) are dropped.
struct Builder {
    MeshData d;

    // Pushes to all three arrays together so they stay parallel, and returns the index of the new
    // vertex. Callers may pass normals of another length, since they are normalised here.
    uint32_t Vertex(Vector3 p, Vector3 n, Vector2 uv = {}) {
        d.positions.push_back(p);
        d.normals.push_back(n.Normalized());
        d.uvs.push_back(uv);
        return static_cast<uint32_t>(d.positions.size() - 1);
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        Vector3 pa = d.positions[a], pb = d.positions[b], pc = d.positions[c];
        Vector3 cr = Vector3::Cross(pb - pa, pc - pa);
        // The cross product is twice the triangle's area long, so this drops areas below about
        // 5e-8.
        if (cr.SqrMagnitude() < 1e-14f) return;
        Vector3 n = d.normals[a] + d.normals[b] + d.normals[c];
        // Swapping two corners reverses the winding. Callers therefore need not order corners for
        // the facing, but their vertex normals must point outward.
        if (Vector3::Dot(cr, n) < 0) std::swap(b, c);
        d.indices.insert(d.indices.end(), {a, b, c});
    }
    // Corners go around the perimeter, with a-c as the shared diagonal. Where a grid edge
    // collapses at a pole, one half is dropped and the other still closes the surface.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t e) {
        Triangle(a, b, c);
        Triangle(a, c, e);
    }
};

// Rows of vertices along a parameter grid, joined into quads (sphere, capsule, torus, sides).
template <class F>
void Grid(Builder& b, int rows, int cols, F&& vertexAt) {
    // Indices are offset by what the builder already holds, so several parts can be appended to
    // one mesh.
    uint32_t base = static_cast<uint32_t>(b.d.positions.size());
    // Both loops include their end, giving (rows + 1) * (cols + 1) vertices: 2 rows by 3 columns
    // make 12 vertices and 6 quads. On closed shapes the last column repeats the first one's
    // positions, so u can reach 1 there instead of jumping back to 0.
    for (int i = 0; i <= rows; ++i)
        for (int j = 0; j <= cols; ++j) {
            auto [p, n] = vertexAt(i, j);
            b.Vertex(p, n, {static_cast<float>(j) / cols, static_cast<float>(i) / rows});
        }
    auto at = [&](int i, int j) { return base + static_cast<uint32_t>(i * (cols + 1) + j); };
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) b.Quad(at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j));
}

// A flat disc (cap) at height y facing up or down.
void Disc(Builder& b, float y, float radius, int segments, bool up) {
    Vector3 n = up ? Vector3::Up() : Vector3::Down();
    uint32_t centre = b.Vertex({0, y, 0}, n, {0.5f, 0.5f});
    uint32_t first = static_cast<uint32_t>(b.d.positions.size());
    for (int j = 0; j <= segments; ++j) {
        float a = 2 * Mathf::PI * j / segments;
        b.Vertex({std::cos(a) * radius, y, std::sin(a) * radius}, n,
                 {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    // The same corner order serves both facings, because Triangle flips it to match the normal.
    // The rim has segments + 1 vertices, so first + j + 1 stays in range.
    for (int j = 0; j < segments; ++j) b.Triangle(centre, first + j, first + j + 1);
}

// The first int of the key tells the primitives apart and the rest holds their parameters. make is
// a plain function pointer, so the lambdas passed in cannot capture and must read their parameters
// from the key; a value that shapes the geometry thus cannot be left out of it. The cache keeps a
// handle to each mesh, so entries are not freed when callers drop theirs.
Mesh Cached(std::tuple<int, int, int, float, float> key,
            Mesh (*make)(std::tuple<int, int, int, float, float>)) {
    // Immutable shared geometry: the same primitive is one upload for every renderer.
    static std::map<std::tuple<int, int, int, float, float>, Mesh> cache;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    Mesh m = make(key);
    cache.emplace(key, m);
    return m;
}

// Shoelace sum, positive for counter-clockwise outlines. The unit square from (0,0) through (1,0)
// adds 0 + 1 + 1 + 0 = 2, halved to 1.
float SignedArea(const std::vector<Vector2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        Vector2 u = p[i], v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a * 0.5f;
}

// Positive when b lies to the left of the line from o to a, zero when the three are collinear.
float Cross2(Vector2 o, Vector2 a, Vector2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    // Holds for counter-clockwise a, b, c. Points on an edge count as inside, so a vertex touching
    // a candidate ear blocks it.
    return Cross2(a, b, p) >= 0 && Cross2(b, c, p) >= 0 && Cross2(c, a, p) >= 0;
}

// Ear clipping of a counter-clockwise simple polygon; returns index triples into poly.
std::vector<uint32_t> Triangulate(const std::vector<Vector2>& poly) {
    std::vector<uint32_t> out;
    std::vector<uint32_t> idx(poly.size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<uint32_t>(i);
    size_t guard = 0;
    // Each pass removes one corner, by clipping or by the flat fallback, so the loop ends by
    // itself; guard is a second bound.
    while (idx.size() > 3 && guard++ < poly.size() * poly.size()) {
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            // Adding the size before subtracting 1 keeps the unsigned index from wrapping below
            // zero at i = 0.
            uint32_t a = idx[(i + idx.size() - 1) % idx.size()], b = idx[i], c = idx[(i + 1) % idx.size()];
            if (Cross2(poly[a], poly[b], poly[c]) <= 1e-9f) continue;  // reflex or flat
            bool inside = false;
            for (uint32_t k : idx) {
                if (k == a || k == b || k == c) continue;
                if (InTriangle(poly[k], poly[a], poly[b], poly[c])) {
                    inside = true;
                    break;
                }
            }
            if (inside) continue;
            // For a square 0, 1, 2, 3 the first ear is (3, 0, 1); the remaining 1, 2, 3 is added
            // after the loop.
            out.insert(out.end(), {a, b, c});
            idx.erase(idx.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) {
            // Only flat corners remain (collinear points): drop the flattest one.
            size_t best = 0;
            float bestCross = 1e30f;
            for (size_t i = 0; i < idx.size(); ++i) {
                float c = std::fabs(Cross2(poly[idx[(i + idx.size() - 1) % idx.size()]], poly[idx[i]],
                                           poly[idx[(i + 1) % idx.size()]]));
                if (c < bestCross) bestCross = c, best = i;
            }
            // No triangle is written for the dropped corner. Only the cap skips it; Extrude still
            // builds walls through that point.
            idx.erase(idx.begin() + static_cast<long>(best));
        }
    }
    if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
    return out;
}

}  // namespace

// Takes over the data and makes it const, so anything to be changed must be changed before this
// call.
Mesh Mesh::Finish(MeshData&& d) {
    d.id = g_nextMeshId.fetch_add(1);
    if (!d.positions.empty()) {
        // Seeding from the first vertex keeps the origin out of the bounds of shapes that don't
        // contain it.
        d.boundsMin = d.boundsMax = d.positions[0];
        for (Vector3 p : d.positions) {
            d.boundsMin = Vector3::Min(d.boundsMin, p);
            d.boundsMax = Vector3::Max(d.boundsMax, p);
        }
    }
    return Mesh(std::make_shared<const MeshData>(std::move(d)));
}

Mesh Mesh::Sphere(int segments, int rings) {
    // Limits are applied before the key is built, so Sphere(1, 0) and Sphere(3, 2) share one
    // entry.
    return Cached({0, std::max(segments, 3), std::max(rings, 2), 0, 0}, [](auto k) {
        Builder b;
        int seg = std::get<1>(k), rings = std::get<2>(k);
        Grid(b, rings, seg, [&](int i, int j) {
            // t runs from the top pole to the bottom one and p around Y. The first and last rows
            // each collapse to a point, which Triangle filters out.
            float t = Mathf::PI * i / rings, p = 2 * Mathf::PI * j / seg;
            Vector3 n{std::sin(t) * std::cos(p), std::cos(t), std::sin(t) * std::sin(p)};
            return std::pair{n * 0.5f, n};
        });
        return Finish(std::move(b.d));
    });
}

// Each face gets its own four vertices, 24 in all, because a shared corner could hold only one
// normal and the edges would shade round.
Mesh Mesh::Box() {
    return Cached({1, 0, 0, 0, 0}, [](auto) {
        Builder b;
        const Vector3 axes[6] = {Vector3::Right(), Vector3::Left(),    Vector3::Up(),
                                 Vector3::Down(),  Vector3::Forward(), Vector3::Back()};
        for (Vector3 n : axes) {
            // Two axes spanning the face.
            Vector3 u = std::fabs(n.y) > 0.5f ? Vector3::Right() : Vector3::Up();
            Vector3 v = Vector3::Cross(n, u);
            Vector3 c = n * 0.5f;
            uint32_t a = b.Vertex(c - u * 0.5f - v * 0.5f, n, {0, 0});
            uint32_t e = b.Vertex(c + u * 0.5f - v * 0.5f, n, {1, 0});
            uint32_t f = b.Vertex(c + u * 0.5f + v * 0.5f, n, {1, 1});
            uint32_t g = b.Vertex(c - u * 0.5f + v * 0.5f, n, {0, 1});
            b.Quad(a, e, f, g);
        }
        return Finish(std::move(b.d));
    });
}

Mesh Mesh::Cylinder(int segments) {
    return Cached({2, std::max(segments, 3), 0, 0, 0}, [](auto k) {
        Builder b;
        int seg = std::get<1>(k);
        // Two rows at y 1 and -1 form the side. The discs add their own rim vertices, which keeps
        // the rim edge hard.
        Grid(b, 1, seg, [&](int i, int j) {
            float a = 2 * Mathf::PI * j / seg;
            Vector3 n{std::cos(a), 0, std::sin(a)};
            return std::pair{Vector3(n.x * 0.5f, i == 0 ? 1.f : -1.f, n.z * 0.5f), n};
        });
        Disc(b, 1, 0.5f, seg, true);
        Disc(b, -1, 0.5f, seg, false);
        return Finish(std::move(b.d));
    });
}

Mesh Mesh::Capsule(int segments, int rings) {
    int r = std::max(rings, 2);
    // An odd count is rounded up, 5 to 6, so that a latitude row falls exactly on the equator.
    r += r % 2;
    return Cached({3, std::max(segments, 3), r, 0, 0}, [](auto k) {
        Builder b;
        int seg = std::get<1>(k), rings = std::get<2>(k), half = rings / 2;
        // rings + 1 latitude rows with the equator row doubled: the gap between them is the side.
        Grid(b, rings + 1, seg, [&](int i, int j) {
            // With 16 rings, rows 0 to 8 use latitudes 0 to 8 and rows 9 to 17 use 8 to 16. Rows 8
            // and 9 share the equator's normals but sit at y 0.5 and -0.5.
            int lat = i <= half ? i : i - 1;
            float t = Mathf::PI * lat / rings, p = 2 * Mathf::PI * j / seg;
            Vector3 n{std::sin(t) * std::cos(p), std::cos(t), std::sin(t) * std::sin(p)};
            float offset = i <= half ? 0.5f : -0.5f;
            return std::pair{n * 0.5f + Vector3(0, offset, 0), n};
        });
        return Finish(std::move(b.d));
    });
}

Mesh Mesh::Torus(float majorRadius, float minorRadius, int segments, int sides) {
    return Cached({4, std::max(segments, 3), std::max(sides, 3), majorRadius, minorRadius}, [](auto k) {
        Builder b;
        int seg = std::get<1>(k), sides = std::get<2>(k);
        float R = std::get<3>(k), r = std::get<4>(k);
        Grid(b, seg, sides, [&](int i, int j) {
            float u = 2 * Mathf::PI * i / seg, v = 2 * Mathf::PI * j / sides;
            Vector3 ring{std::cos(u), 0, std::sin(u)};
            // The normal is also the direction from the tube's centre to the surface, so scaling
            // it by r gives the offset.
            Vector3 n = ring * std::cos(v) + Vector3::Up() * std::sin(v);
            return std::pair{ring * R + n * r, n};
        });
        return Finish(std::move(b.d));
    });
}

Mesh Mesh::Quad() {
    return Cached({5, 0, 0, 0, 0}, [](auto) {
        Builder b;
        Vector3 n = Vector3::Back();
        uint32_t a = b.Vertex({-0.5f, -0.5f, 0}, n, {0, 0}), c = b.Vertex({0.5f, -0.5f, 0}, n, {1, 0});
        uint32_t e = b.Vertex({0.5f, 0.5f, 0}, n, {1, 1}), f = b.Vertex({-0.5f, 0.5f, 0}, n, {0, 1});
        b.Quad(a, c, e, f);
        return Finish(std::move(b.d));
    });
}

Mesh Mesh::Plane() {
    return Cached({6, 0, 0, 0, 0}, [](auto) {
        Builder b;
        // 11 x 11 vertices one unit apart, from -5 to 5, with the uvs spanning the plane once.
        Grid(b, 10, 10, [](int i, int j) { return std::pair{Vector3(j - 5.f, 0, i - 5.f), Vector3::Up()}; });
        return Finish(std::move(b.d));
    });
}

Mesh Mesh::Cone(int segments) {
    return Cached({7, std::max(segments, 3), 0, 0, 0}, [](auto k) {
        Builder b;
        int seg = std::get<1>(k);
        // The side normal leans up by the slope: the side rises 1 over a radius of 0.5.
        float slope = std::atan2(0.5f, 1.f);
        for (int j = 0; j < seg; ++j) {
            float a0 = 2 * Mathf::PI * j / seg, a1 = 2 * Mathf::PI * (j + 1) / seg, am = (a0 + a1) * 0.5f;
            auto normal = [&](float a) {
                // The slope is about 26.6 degrees, giving a normal of 0.894 outward and 0.447 up,
                // perpendicular to a side that goes 0.5 in while rising 1.
                return Vector3(std::cos(a) * std::cos(slope), std::sin(slope), std::sin(a) * std::cos(slope));
            };
            uint32_t p0 = b.Vertex({std::cos(a0) * 0.5f, -0.5f, std::sin(a0) * 0.5f}, normal(a0));
            uint32_t p1 = b.Vertex({std::cos(a1) * 0.5f, -0.5f, std::sin(a1) * 0.5f}, normal(a1));
            // Each segment has its own tip vertex, since the tip has no single normal; the
            // mid-angle one suits its face.
            uint32_t tip = b.Vertex({0, 0.5f, 0}, normal(am));
            b.Triangle(p0, p1, tip);
        }
        Disc(b, -0.5f, 0.5f, seg, false);
        return Finish(std::move(b.d));
    });
}

Mesh Mesh::Extrude(const std::vector<Vector2>& outline, float depth) {
    std::vector<Vector2> poly;
    // Neighbouring points within 1e-6 are merged, because a zero-length edge has no direction for
    // a wall normal. The loop after this also removes a closing point that repeats the first.
    for (Vector2 p : outline)
        if (poly.empty() || (p - poly.back()).SqrMagnitude() > 1e-12f) poly.push_back(p);
    while (poly.size() > 1 && (poly.front() - poly.back()).SqrMagnitude() <= 1e-12f) poly.pop_back();
    if (poly.size() < 3 || depth <= 0) {
        Log::Error("Mesh::Extrude: the outline needs at least three distinct points and a positive depth");
        return {};
    }
    // Triangulate and the wall normals below both rely on counter-clockwise order.
    if (SignedArea(poly) < 0) std::reverse(poly.begin(), poly.end());
    Builder b;
    float hz = depth * 0.5f;
    std::vector<uint32_t> tris = Triangulate(poly);
    for (int side = 0; side < 2; ++side) {
        float z = side == 0 ? -hz : hz;
        Vector3 n = side == 0 ? Vector3::Back() : Vector3::Forward();
        uint32_t base = static_cast<uint32_t>(b.d.positions.size());
        // Cap uvs are the outline coordinates themselves, so they are not limited to 0..1.
        for (Vector2 p : poly) b.Vertex({p.x, p.y, z}, n, p);
        for (size_t t = 0; t + 2 < tris.size(); t += 3)
            b.Triangle(base + tris[t], base + tris[t + 1], base + tris[t + 2]);
    }
    // Side walls: an edge's outward normal is to the right of its direction (counter-clockwise).
    size_t count = poly.size();
    std::vector<Vector3> edgeNormal(count);
    for (size_t i = 0; i < count; ++i) {
        Vector2 d = poly[(i + 1) % count] - poly[i];
        // On a counter-clockwise square the bottom edge runs along (1, 0) and gets (0, -1),
        // pointing out.
        edgeNormal[i] = Vector3(d.y, -d.x, 0).Normalized();
    }
    const float smoothCos = std::cos(35 * Mathf::Deg2Rad);
    // edge is the wall being built, which either leaves or enters the corner. A gentle corner
    // gives both walls the same averaged normal; a sharp one gives each its own. A regular 12-gon
    // turns 30 degrees per corner and is smoothed, an octagon turns 45 and stays hard.
    auto cornerNormal = [&](size_t corner, size_t edge) {
        size_t prev = (corner + count - 1) % count;
        Vector3 a = edgeNormal[prev], c = edgeNormal[corner];
        if (Vector3::Dot(a, c) >= smoothCos) return (a + c).Normalized();
        return edgeNormal[edge];
    };
    // u measures distance along the outline, so a unit square's walls run from 0 to 4 and the
    // texture isn't stretched on long edges.
    float run = 0;
    for (size_t i = 0; i < count; ++i) {
        size_t j = (i + 1) % count;
        Vector3 n0 = cornerNormal(i, i), n1 = cornerNormal(j, i);
        float len = (poly[j] - poly[i]).Magnitude();
        uint32_t a = b.Vertex({poly[i].x, poly[i].y, -hz}, n0, {run, 0});
        uint32_t c = b.Vertex({poly[j].x, poly[j].y, -hz}, n1, {run + len, 0});
        uint32_t e = b.Vertex({poly[j].x, poly[j].y, hz}, n1, {run + len, 1});
        uint32_t f = b.Vertex({poly[i].x, poly[i].y, hz}, n0, {run, 1});
        b.Quad(a, c, e, f);
        run += len;
    }
    return Finish(std::move(b.d));
}

// The given winding is kept and thin triangles are not dropped, unlike in Builder.
Mesh Mesh::Create(std::vector<Vector3> positions, std::vector<Vector3> normals, std::vector<uint32_t> indices,
                  std::vector<Vector2> uvs, std::vector<Color> colors) {
    size_t n = positions.size();
    auto fail = [](const std::string& why) {
        Log::Error("Mesh::Create: " + why);
        return Mesh();
    };
    if (n == 0 || indices.empty() || indices.size() % 3 != 0)
        return fail("needs vertices and whole triangles");
    if (!normals.empty() && normals.size() != n) return fail("normals must match positions");
    if (!uvs.empty() && uvs.size() != n) return fail("uvs must match positions");
    if (!colors.empty() && colors.size() != n) return fail("colours must match positions");
    // Must precede the normal computation, which uses the indices to address positions and
    // normals.
    for (uint32_t i : indices)
        if (i >= n) return fail("index " + std::to_string(i) + " is past the last vertex");
    if (normals.empty()) {
        // Area-weighted smooth normals from the triangle winding.
        normals.assign(n, Vector3::Zero());
        for (size_t t = 0; t < indices.size(); t += 3) {
            Vector3 a = positions[indices[t]], b = positions[indices[t + 1]], c = positions[indices[t + 2]];
            // Left unnormalised on purpose: legs of 1 and 1 give length 1, legs of 3 and 3 give 9,
            // so the larger face weighs nine times as much.
            Vector3 fn = Vector3::Cross(b - a, c - a);
            for (int k = 0; k < 3; ++k) normals[indices[t + k]] += fn;
        }
    }
    // Supplied normals pass through here too. A vertex used by no triangle has a zero sum and
    // falls back to Up.
    for (Vector3& v : normals) {
        v = v.Normalized();
        if (v == Vector3::Zero()) v = Vector3::Up();
    }
    MeshData d;
    d.positions = std::move(positions);
    d.normals = std::move(normals);
    d.uvs = std::move(uvs);
    d.colors = std::move(colors);
    d.indices = std::move(indices);
    return Finish(std::move(d));
}

}  // namespace platform
