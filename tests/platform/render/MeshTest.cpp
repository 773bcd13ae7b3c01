// Structural checks of the meshes made in code: indices in range, unit normals agreeing with the
// winding, closed shapes enclosing their expected volume (outward winding), and the extruder.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/Mesh.h"

using namespace platform;

namespace {

// Signed volume by the divergence theorem: positive only when every face winds outwards.
double Volume(const MeshData& d) {
    double v = 0;
    for (size_t t = 0; t < d.indices.size(); t += 3) {
        Vector3 a = d.positions[d.indices[t]], b = d.positions[d.indices[t + 1]],
                c = d.positions[d.indices[t + 2]];
        // Each triangle forms a tetrahedron with the origin, with volume a·(b×c)/6: the three unit
        // axis points give 1/6. Faces turned towards the origin subtract, so the sum is right
        // wherever the origin lies.
        v += Vector3::Dot(a, Vector3::Cross(b, c)) / 6.0;
    }
    return v;
}

// Returns void because the ASSERT macros leave by a plain return. That ends this helper only, not
// the test that called it.
void ExpectConsistent(const Mesh& m, const char* name) {
    ASSERT_TRUE(m.valid()) << name;
    const MeshData& d = *m.data();
    ASSERT_EQ(d.normals.size(), d.positions.size()) << name;
    ASSERT_EQ(d.indices.size() % 3, 0u) << name;
    ASSERT_GT(d.indices.size(), 0u) << name;
    // Must come before the triangle loop, which uses these indices to read positions and normals
    // unchecked.
    for (uint32_t i : d.indices) ASSERT_LT(i, d.positions.size()) << name;
    for (Vector3 n : d.normals) ASSERT_NEAR(n.Magnitude(), 1, 1e-4) << name;
    // Counted rather than asserted one by one, so a mesh wound the wrong way gives one message
    // with the total.
    int disagreeing = 0;
    for (size_t t = 0; t < d.indices.size(); t += 3) {
        uint32_t ia = d.indices[t], ib = d.indices[t + 1], ic = d.indices[t + 2];
        // The cross product of two edges points out of the face by its winding and is twice the
        // area long. Zero means corners that coincide or lie on one line.
        Vector3 face = Vector3::Cross(d.positions[ib] - d.positions[ia], d.positions[ic] - d.positions[ia]);
        ASSERT_GT(face.SqrMagnitude(), 0) << name << ": degenerate triangle " << t / 3;
        // Smooth shapes share tilted normals between faces, so the sum of the three corners is
        // compared with the face rather than each normal alone.
        Vector3 n = d.normals[ia] + d.normals[ib] + d.normals[ic];
        if (Vector3::Dot(face, n) <= 0) ++disagreeing;
    }
    EXPECT_EQ(disagreeing, 0) << name << ": triangles wound against their normals";
    for (Vector3 p : d.positions) {
        EXPECT_GE(p.x, d.boundsMin.x);
        EXPECT_LE(p.y, d.boundsMax.y);
    }
}

TEST(Mesh, PrimitivesAreClosedAndWoundOutwards) {
    const float pi = Mathf::PI;
    struct Case {
        const char* name;
        Mesh mesh;
        // The tolerance is relative: 0.02 allows 2 percent for flat facets cutting into a round
        // shape. A volume of zero or below, as for the star, skips the comparison. The capsule is
        // a cylinder of height 1 plus two half spheres of radius 0.5, so pi/4 + pi/6, about 1.309.
        double volume, tolerance;
        Vector3 size;
    } cases[] = {
        {"sphere", Mesh::Sphere(), pi / 6, 0.02, {1, 1, 1}},
        {"box", Mesh::Box(), 1, 1e-5, {1, 1, 1}},
        {"cylinder", Mesh::Cylinder(), pi * 0.25 * 2, 0.02, {1, 2, 1}},
        {"capsule", Mesh::Capsule(), pi * 0.25 * 1 + pi / 6, 0.02, {1, 2, 1}},
        {"torus", Mesh::Torus(0.4f, 0.1f), 2 * pi * pi * 0.4 * 0.01, 0.04, {1, 0.2f, 1}},  // polygonal tube
        {"cone", Mesh::Cone(), pi * 0.25 / 3, 0.02, {1, 1, 1}},
        {"star",
         Mesh::Extrude({{0, 1},
                        {0.22f, 0.3f},
                        {0.95f, 0.31f},
                        {0.36f, -0.12f},
                        {0.59f, -0.81f},
                        {0, -0.38f},
                        {-0.59f, -0.81f},
                        {-0.36f, -0.12f},
                        {-0.95f, 0.31f},
                        {-0.22f, 0.3f}},
                       0.2f),
         -1,
         0,
         {1.9f, 1.81f, 0.2f}},
    };
    for (const Case& c : cases) {
        ExpectConsistent(c.mesh, c.name);
        double v = Volume(*c.mesh.data());
        // Checked for the star too, whose exact volume is not given: a positive sum still shows
        // that its faces wind outwards overall.
        EXPECT_GT(v, 0) << c.name;
        if (c.volume > 0) {
            EXPECT_NEAR(v / c.volume, 1.0, c.tolerance) << c.name;
        }
        Vector3 extent = c.mesh.data()->boundsMax - c.mesh.data()->boundsMin;
        EXPECT_NEAR(extent.x, c.size.x, 0.01) << c.name;
        EXPECT_NEAR(extent.y, c.size.y, 0.01) << c.name;
        EXPECT_NEAR(extent.z, c.size.z, 0.01) << c.name;
    }
}

TEST(Mesh, FlatPrimitivesFaceTheirDocumentedSide) {
    ExpectConsistent(Mesh::Quad(), "quad");
    ExpectConsistent(Mesh::Plane(), "plane");
    // Exact equality is meant: a flat shape has one normal, repeated at every vertex.
    for (Vector3 n : Mesh::Quad().data()->normals) EXPECT_EQ(n, Vector3::Back());
    for (Vector3 n : Mesh::Plane().data()->normals) EXPECT_EQ(n, Vector3::Up());
}

TEST(Mesh, PrimitivesAreSharedAndUploadedAsOne) {
    // Asking twice with the same parameters has to give the same mesh and the same id.
    EXPECT_EQ(Mesh::Sphere(), Mesh::Sphere());
    EXPECT_EQ(Mesh::Sphere().id(), Mesh::Sphere().id());
    // Whatever shares the meshes must tell them apart by segment counts and by both radii, or the
    // thin torus would come back as the thick one.
    EXPECT_FALSE(Mesh::Sphere(8, 6) == Mesh::Sphere());
    EXPECT_FALSE(Mesh::Torus(0.4f, 0.1f) == Mesh::Torus(0.4f, 0.05f));
}

TEST(Mesh, ExtrudeTakesEitherWindingAndConcaveOutlines) {
    // A heart-like concave outline, given clockwise, and a square given counter-clockwise.
    std::vector<Vector2> heart;
    // Step 0 is the notch at (0, 5/16) and step 24 the tip at (0, -17/16). The notch makes the
    // outline concave, so a simple fan of triangles could spill outside it. The first point is not
    // repeated at the end.
    for (int i = 0; i < 48; ++i) {
        float t = -2 * Mathf::PI * i / 48;
        heart.push_back(
            {16 * std::pow(std::sin(t), 3.f) / 16.f,
             (13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t)) / 16.f});
    }
    Mesh h = Mesh::Extrude(heart, 0.3f);
    ExpectConsistent(h, "heart");
    EXPECT_GT(Volume(*h.data()), 0);
    // The last point repeats the first. Extrude has to drop it, since a side of zero length would
    // give degenerate triangles, which ExpectConsistent refuses. The volume is 2 x 1 x 0.5 = 1.
    Mesh sq = Mesh::Extrude({{0, 0}, {2, 0}, {2, 1}, {0, 1}, {0, 0}}, 0.5f);
    ExpectConsistent(sq, "square");
    EXPECT_NEAR(Volume(*sq.data()), 1.0, 1e-5);
    // The square keeps hard corners: its side normals are the four axis directions only.
    for (Vector3 n : sq.data()->normals)
        EXPECT_NEAR(std::fabs(n.x) + std::fabs(n.y) + std::fabs(n.z), 1, 1e-5);
}

TEST(Mesh, CustomMeshesAreCheckedAndGetNormals) {
    LogCapture log;
    // Two vertices allow indices 0 and 1, so index 2 is refused and the reason is logged.
    EXPECT_FALSE(Mesh::Create({{0, 0, 0}, {1, 0, 0}}, {}, {0, 1, 2}).valid());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "past the last vertex"));
    // Normals are either left out or given one per vertex; one normal for three vertices is
    // refused.
    EXPECT_FALSE(Mesh::Create({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}}, {0, 1, 2}).valid());
    // Two points enclose no area, so there is nothing to extrude.
    EXPECT_FALSE(Mesh::Extrude({{0, 0}, {1, 0}}, 1).valid());
    Mesh tri = Mesh::Create({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {0, 1, 2});
    ASSERT_TRUE(tri.valid());
    // With no normals given they come from the winding: (1,0,0) x (0,1,0) = (0,0,1).
    for (Vector3 n : tri.data()->normals) EXPECT_EQ(n, Vector3(0, 0, 1));
    // Custom meshes are not shared, unlike the primitives: equal data still gets an id of its own.
    EXPECT_NE(tri.id(), Mesh::Create({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {0, 1, 2}).id());
}

}  // namespace
