// Triangle meshes made in code: primitives (cached, shared), extruded flat shapes and custom
// meshes. A Mesh is a cheap shared handle to immutable data; renderers upload each one once.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace platform {

// Front faces wind so that cross(b - a, c - a) points along the outward normal.
struct MeshData {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;   // one per position, unit length
    std::vector<Vector2> uvs;       // empty, or one per position
    std::vector<Color> colors;      // empty, or one per position (multiplies the material colour)
    std::vector<uint32_t> indices;  // three per triangle
    Vector3 boundsMin, boundsMax;
    uint64_t id = 0;  // unique per mesh made in this process
};

class Mesh {
public:
    Mesh() = default;

    // Primitives, centred on the origin, with the usual editor sizes.
    static Mesh Sphere(int segments = 32, int rings = 20);   // diameter 1
    static Mesh Box();                                       // 1 x 1 x 1
    static Mesh Cylinder(int segments = 32);                 // diameter 1, height 2 along Y
    static Mesh Capsule(int segments = 32, int rings = 16);  // diameter 1, height 2 along Y
    // Ring in the XZ plane (axis Y): majorRadius to the tube centre, minorRadius of the tube.
    static Mesh Torus(float majorRadius = 0.4f, float minorRadius = 0.1f, int segments = 32, int sides = 16);
    static Mesh Quad();                   // 1 x 1 in XY, facing -Z
    static Mesh Plane();                  // 10 x 10 in XZ, facing +Y
    static Mesh Cone(int segments = 32);  // base diameter 1 at y -0.5, tip at y +0.5
    // A flat shape (outline in XY, either winding) extruded along Z from -depth/2 to +depth/2.
    // Corners sharper than about 35 degrees stay hard; gentler ones are smoothed.
    static Mesh Extrude(const std::vector<Vector2>& outline, float depth);
    // Normals are computed (smooth) when empty. Returns none, with an error line, on bad input.
    static Mesh Create(std::vector<Vector3> positions, std::vector<Vector3> normals,
                       std::vector<uint32_t> indices, std::vector<Vector2> uvs = {},
                       std::vector<Color> colors = {});

    bool valid() const { return data_ != nullptr; }
    explicit operator bool() const { return valid(); }
    const MeshData* data() const { return data_.get(); }
    const std::shared_ptr<const MeshData>& shared() const { return data_; }
    uint64_t id() const { return data_ ? data_->id : 0; }
    size_t vertexCount() const { return data_ ? data_->positions.size() : 0; }
    size_t triangleCount() const { return data_ ? data_->indices.size() / 3 : 0; }
    bool operator==(const Mesh& o) const { return data_ == o.data_; }

private:
    explicit Mesh(std::shared_ptr<const MeshData> d) : data_(std::move(d)) {}
    static Mesh Finish(MeshData&& d);
    std::shared_ptr<const MeshData> data_;
};

}  // namespace platform
