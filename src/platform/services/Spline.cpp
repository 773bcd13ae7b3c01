// Catmull-Rom evaluation and the arc-length table.
#include "platform/services/Spline.h"

#include <algorithm>

namespace platform {

// Builds the cumulative length table by adding up straight chords between samples. Three points
// make 2 spans and 2 * 24 + 1 = 49 entries, the first being 0. points_ must be in place first
// because Evaluate reads it; fewer than two points leave the table empty, which makes length() 0.
void Spline::SetPoints(std::vector<Vector3> points) {
    points_ = std::move(points);
    lengths_.clear();
    if (points_.size() < 2) return;
    const int spans = static_cast<int>(points_.size()) - 1;
    lengths_.reserve(static_cast<size_t>(spans * kSamplesPerSpan + 1));
    lengths_.push_back(0.f);
    Vector3 previous = points_.front();
    for (int s = 0; s < spans; ++s)
        for (int k = 1; k <= kSamplesPerSpan; ++k) {
            Vector3 p = Evaluate(s, static_cast<float>(k) / kSamplesPerSpan);
            lengths_.push_back(lengths_.back() + Vector3::Distance(previous, p));
            previous = p;
        }
}

// Needs at least two points. With the first two at x = 0 and x = 2, index -1 gives 0 * 2 - 2 = -2,
// one equal step further back.
Vector3 Spline::Point(int i) const {
    const int last = static_cast<int>(points_.size()) - 1;
    // Mirrored phantom ends keep the curve heading straight out of its first and last point.
    if (i < 0) return points_[0] * 2.f - points_[1];
    if (i > last) return points_[static_cast<size_t>(last)] * 2.f - points_[static_cast<size_t>(last - 1)];
    return points_[static_cast<size_t>(i)];
}

// The cubic runs from p1 at t = 0 to p2 at t = 1; p0 and p3 only shape the bend, which is why
// neighbouring spans join smoothly.
Vector3 Spline::Evaluate(int s, float t) const {
    const Vector3 p0 = Point(s - 1), p1 = Point(s), p2 = Point(s + 1), p3 = Point(s + 2);
    const float t2 = t * t, t3 = t2 * t;
    return (p1 * 2.f + (p2 - p0) * t + (p0 * 2.f - p1 * 5.f + p2 * 4.f - p3) * t2 +
            (p1 * 3.f - p0 - p2 * 3.f + p3) * t3) *
           0.5f;
}

// Differentiates Evaluate's polynomial term by term, so the two must change together. The result
// is per unit of t, not per unit of distance.
Vector3 Spline::Derivative(int s, float t) const {
    const Vector3 p0 = Point(s - 1), p1 = Point(s), p2 = Point(s + 1), p3 = Point(s + 2);
    return ((p2 - p0) + (p0 * 2.f - p1 * 5.f + p2 * 4.f - p3) * (2.f * t) +
            (p1 * 3.f - p0 - p2 * 3.f + p3) * (3.f * t * t)) *
           0.5f;
}

void Spline::Locate(float distance, int& span, float& t) const {
    const float d = std::clamp(distance, 0.f, length());
    // Finds the first sample beyond d. At the full length there is none, so the index is held to
    // the last entry.
    auto it = std::upper_bound(lengths_.begin(), lengths_.end(), d);
    size_t hi = std::min(static_cast<size_t>(it - lengths_.begin()), lengths_.size() - 1);
    size_t lo = hi == 0 ? 0 : hi - 1;
    float a = lengths_[lo], b = lengths_[hi];
    // Coincident samples have equal lengths; the test avoids dividing by zero.
    float f = b > a ? (d - a) / (b - a) : 0.f;
    float sample = static_cast<float>(lo) + f;  // in samples from the start
    // Sample 30 is 30 / 24 = 1.25, so span 1 at t = 0.25. On three points the final sample 48
    // gives 2, which is held to span 1 with t = 1.
    span = std::min(static_cast<int>(sample / kSamplesPerSpan), static_cast<int>(points_.size()) - 2);
    t = std::clamp(sample / kSamplesPerSpan - static_cast<float>(span), 0.f, 1.f);
}

Vector3 Spline::PositionAt(float distance) const {
    if (points_.empty()) return {};
    if (points_.size() < 2) return points_.front();
    int span = 0;
    float t = 0;
    Locate(distance, span, t);
    return Evaluate(span, t);
}

Vector3 Spline::TangentAt(float distance) const {
    if (points_.size() < 2) return Vector3::Forward();
    int span = 0;
    float t = 0;
    Locate(distance, span, t);
    Vector3 d = Derivative(span, t);
    // The derivative can vanish where control points coincide; the chord of the span stands in,
    // and +Z if that has no length either.
    if (d.SqrMagnitude() < 1e-12f) d = Point(span + 1) - Point(span);
    return d.SqrMagnitude() < 1e-12f ? Vector3::Forward() : d.Normalized();
}

float Spline::NearestDistance(Vector3 point) const {
    if (points_.size() < 2) return 0.f;
    float best = 0.f, bestSq = -1.f;
    // Tests table samples only, so the answer is as fine as their spacing. On a tie the earlier
    // distance wins, and the negative bestSq marks that nothing has been measured yet.
    for (size_t i = 0; i < lengths_.size(); ++i) {
        float sq = (PositionAt(lengths_[i]) - point).SqrMagnitude();
        if (bestSq < 0 || sq < bestSq) bestSq = sq, best = lengths_[i];
    }
    return best;
}

}  // namespace platform
