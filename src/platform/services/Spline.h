// A smooth path through control points (Catmull-Rom) measured by arc length, so that a distance
// along it means the same ground on every stretch. Pure maths; SplineFollower walks it.
#pragma once

#include <vector>

#include "platform/math/Vector3.h"

namespace platform {

// The curve passes through every control point; the ends repeat their neighbours' direction.
// Fewer than two points make no curve: its length is 0 and every position is the one point
// (or the origin when there is none). Distances outside 0..length() are clamped.
class Spline {
public:
    static constexpr int kSamplesPerSpan = 24;

    Spline() = default;
    explicit Spline(std::vector<Vector3> points) { SetPoints(std::move(points)); }

    void SetPoints(std::vector<Vector3> points);
    const std::vector<Vector3>& points() const { return points_; }
    float length() const { return lengths_.empty() ? 0.f : lengths_.back(); }

    Vector3 PositionAt(float distance) const;
    // The unit direction of travel there; +Z for a curve of fewer than two points.
    Vector3 TangentAt(float distance) const;
    // Where the curve is closest to `point` in the sampled table, as a distance along it.
    float NearestDistance(Vector3 point) const;

private:
    // Span index and parameter 0..1 for a distance.
    void Locate(float distance, int& span, float& t) const;
    Vector3 Evaluate(int span, float t) const;
    Vector3 Derivative(int span, float t) const;
    Vector3 Point(int i) const;

    std::vector<Vector3> points_;
    std::vector<float> lengths_;  // cumulative length at each sample, kSamplesPerSpan per span
};

}  // namespace platform
