// Icon shapes as 2D signed distance functions, baked into atlas cells on first use.
#include "platform/render/IconAtlas.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

using V = Vector2;

float Len(V v) { return v.Magnitude(); }
float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
// Mod(-1, 4) is 3 where std::fmod gives -1; the gear needs this for the negative angles of atan2.
float Mod(float x, float y) { return x - y * std::floor(x / y); }  // GLSL's mod: always 0..y

// Signed distance to a box around the origin with half-size b. Outside, the overshoots on both
// axes form a right triangle; inside, the nearest side counts. With b = (0.5, 0.2), the point
// (0.8, 0.6) overshoots by (0.3, 0.4) and gives 0.5, while the centre gives -0.2.
float Box(V p, V b) {
    V d{std::fabs(p.x) - b.x, std::fabs(p.y) - b.y};
    return Len({std::max(d.x, 0.f), std::max(d.y, 0.f)}) + std::min(std::max(d.x, d.y), 0.f);
}
// b is the outer half-size, corners included: the box shrinks by r, then grows back by r with
// round corners. r must not exceed either side of b.
float Round(V p, V b, float r) { return Box(p, b - V(r, r)) - r; }
float Circle(V p, V c, float r) { return Len(p - c) - r; }
// A line with round ends and half-thickness r. h is the nearest place along it, 0 at a and 1 at b;
// the two must differ, or the division is 0 / 0.
float Segment(V p, V a, V b, float r) {
    V pa = p - a, ba = b - a;
    float h = Clamp(V::Dot(pa, ba) / V::Dot(ba, ba), 0, 1);
    return Len(pa - ba * h) - r;
}
// An arc around +y with half-aperture given by sc = (sin, cos), radius ra, thickness rb.
float Arc(V p, V sc, float ra, float rb) {
    p.x = std::fabs(p.x);
    // Beyond the aperture the nearest point is the arc's end, otherwise it lies on the ring.
    // Mirroring x lets one end serve for both.
    return ((sc.y * p.x > sc.x * p.y) ? Len(p - sc * ra) : std::fabs(Len(p) - ra)) - rb;
}
// Keeps the smallest squared distance to an edge in d and flips s for each edge that a horizontal
// ray from p crosses, so an odd number of crossings means inside. The points may run either way
// round, but there must be at least one.
float Polygon(V p, std::initializer_list<V> pts) {
    const V* v = pts.begin();
    int n = static_cast<int>(pts.size());
    float d = V::Dot(p - v[0], p - v[0]);
    float s = 1;
    for (int i = 0, j = n - 1; i < n; j = i, i++) {
        V e = v[j] - v[i], w = p - v[i];
        V b = w - e * Clamp(V::Dot(w, e) / V::Dot(e, e), 0, 1);
        d = std::min(d, V::Dot(b, b));
        // One end is tested with >= and the other with <, so a corner shared by two edges isn't
        // counted twice.
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}
// A five-pointed star with a tip at (0, r) and its inner corners at radius r * rf; r = 0.98 and rf
// = 0.5 put them at 0.49. The mirror steps fold the plane until a single edge stands for all ten.
float Star5(V p, float r, float rf) {
    const V k1{0.809016994375f, -0.587785252292f}, k2{-k1.x, k1.y};
    p.x = std::fabs(p.x);
    p -= k1 * (2 * std::max(V::Dot(k1, p), 0.f));
    p -= k2 * (2 * std::max(V::Dot(k2, p), 0.f));
    p.x = std::fabs(p.x);
    p.y -= r;
    V ba = V(-k1.y, k1.x) * rf - V(0, 1);
    // ba is the edge for a star of radius 1, so h runs to r instead of 1.
    float h = Clamp(V::Dot(p, ba) / V::Dot(ba, ba), 0, r);
    float side = p.y * ba.x - p.x * ba.y;
    return Len(p - ba * h) * (side > 0 ? 1.f : side < 0 ? -1.f : 0.f);
}
// The lower point sits at the origin and the notch at (0, 1). Above the line x + y = 1 the lobe's
// circle is nearest; below it, either the notch or the straight side along x = y.
float Heart(V p) {
    p.x = std::fabs(p.x);
    if (p.y + p.x > 1) return Len(p - V(0.25f, 0.75f)) - 0.35355f;
    V a = p - V(0, 1), b = p - V(1, 1) * (0.5f * std::max(p.x + p.y, 0.f));
    float side = p.x - p.y;
    return std::sqrt(std::min(V::Dot(a, a), V::Dot(b, b))) * (side > 0 ? 1.f : side < 0 ? -1.f : 0.f);
}
// Stays left of x = 0, which leaves the right half for the waves or the cross.
float Speaker(V q) {
    float box = Round(q - V(-0.58f, 0), {0.16f, 0.22f}, 0.03f);
    return std::min(box, Polygon(q, {{-0.46f, 0.22f}, {-0.06f, 0.6f}, {-0.06f, -0.6f}, {-0.46f, -0.22f}}));
}

struct Named {
    std::string_view name;
    int id;
};
// Several names may share an id. The id picks both the case in Distance and the cell in the atlas,
// so a changed id must change here and there.
constexpr Named kNames[] = {
    {"coin", 0},   {"hand", 1},     {"lock", 2},      {"gear", 3},  {"settings", 3},
    {"sound", 4},  {"sound-on", 4}, {"sound-off", 5}, {"mute", 5},  {"vibrate", 6},
    {"star", 7},   {"play", 8},     {"video", 8},     {"ad", 8},    {"plus", 9},
    {"close", 10}, {"cross", 10},   {"check", 11},    {"tick", 11}, {"arrow-up", 12},
    {"bolt", 13},  {"energy", 13},  {"money", 14},    {"cash", 14}, {"heart", 15},
};
// One more than the highest id above. CellOf clamps to it, so a new icon needs it raised or the
// last icon is drawn instead; the atlas has room for 32.
constexpr int kIconCount = 16;

}  // namespace

// Shapes are joined with min and cut with max(d, -hole). An icon without details leaves det at
// 1e5, far outside everywhere, and an unknown id does the same for the shape too.
float IconAtlas::Distance(int id, Vector2 q, float* detail) {
    float d = 1e5f, det = 1e5f;
    switch (id) {
        case 0:  // coin: a rim and an embossed star
            d = Len(q) - 0.94f;
            // The absolute value turns a circle into a ring, here from radius 0.665 to 0.775.
            det = std::min(std::fabs(Len(q) - 0.72f) - 0.055f, Star5(q - V(0, -0.04f), 0.44f, 0.5f));
            break;
        case 1: {  // a hand pointing up
            float palm = Round(q - V(0.1f, -0.5f), {0.42f, 0.38f}, 0.2f);
            float finger = Segment(q, {-0.16f, -0.3f}, {-0.16f, 0.74f}, 0.15f);
            float knuckles = std::min({Circle(q, {0.08f, -0.14f}, 0.14f), Circle(q, {0.3f, -0.17f}, 0.13f),
                                       Circle(q, {0.47f, -0.24f}, 0.1f)});
            float thumb = Segment(q, {-0.28f, -0.55f}, {-0.6f, -0.2f}, 0.13f);
            d = std::min({palm, finger, knuckles, thumb});
            det = std::min({Segment(q, {0.19f, -0.12f}, {0.19f, -0.36f}, 0.022f),
                            Segment(q, {0.39f, -0.16f}, {0.39f, -0.38f}, 0.022f),
                            Segment(q, {-0.01f, -0.1f}, {-0.01f, -0.38f}, 0.022f)});
            break;
        }
        case 2: {  // lock
            float body = Round(q - V(0, -0.32f), {0.64f, 0.5f}, 0.14f);
            V c = q - V(0, 0.22f);
            // Above c.y = 0 this is half a ring; below, two straight legs of the same thickness
            // run 0.4 down, far enough to sink into the body.
            float shackle = c.y > 0 ? std::fabs(Len(c) - 0.38f) - 0.11f
                                    : std::max(std::fabs(std::fabs(c.x) - 0.38f) - 0.11f, -c.y - 0.4f);
            float hole = std::min(Circle(q, {0, -0.24f}, 0.13f), Box(q - V(0, -0.45f), {0.055f, 0.17f}));
            d = std::max(std::min(body, shackle), -hole);
            break;
        }
        case 3: {  // gear
            float sector = 2 * Mathf::PI / 8;
            // Folds the angle into one of eight sectors centred on +x, so the single tooth below
            // appears eight times. With sectors of 45 degrees, 50 degrees becomes 5.
            float a = Mod(std::atan2(q.y, q.x) + sector * 0.5f, sector) - sector * 0.5f;
            V pl = V(std::cos(a), std::sin(a)) * Len(q);
            d = std::min(Len(q) - 0.68f, Round(pl - V(0.8f, 0), {0.17f, 0.15f}, 0.05f));
            d = std::max(d, -(Len(q) - 0.28f));
            break;
        }
        case 4: {  // sound
            // Arc opens towards +y; swapping x and y turns the waves to the right, away from the
            // speaker.
            V w{q.y, q.x};
            V sc{std::sin(0.8f), std::cos(0.8f)};
            d = std::min({Speaker(q), Arc(w, sc, 0.42f, 0.075f), Arc(w, sc, 0.72f, 0.075f)});
            break;
        }
        case 5:  // sound off
            d = std::min({Speaker(q), Segment(q, {0.22f, -0.26f}, {0.74f, 0.26f}, 0.08f),
                          Segment(q, {0.22f, 0.26f}, {0.74f, -0.26f}, 0.08f)});
            break;
        case 6: {  // vibrate: a phone between zigzags
            // Mirrored, so one zigzag serves both sides.
            V m{std::fabs(q.x), q.y};
            float zig = std::min({Segment(m, {0.5f, 0.34f}, {0.64f, 0.13f}, 0.05f),
                                  Segment(m, {0.64f, 0.13f}, {0.5f, -0.08f}, 0.05f),
                                  Segment(m, {0.5f, -0.08f}, {0.64f, -0.3f}, 0.05f)});
            d = std::min(Round(q, {0.32f, 0.62f}, 0.1f), zig);
            det = Round(q - V(0, 0.03f), {0.22f, 0.46f}, 0.04f);
            break;
        }
        case 7:  // star
            d = Star5(q - V(0, -0.06f), 0.98f, 0.5f);
            break;
        case 8:  // play: a video screen with its triangle cut out
            d = std::max(Round(q, {0.94f, 0.68f}, 0.22f),
                         -Polygon(q, {{-0.2f, 0.34f}, {0.36f, 0}, {-0.2f, -0.34f}}));
            break;
        case 9:  // plus
            d = std::min(Round(q, {0.8f, 0.2f}, 0.1f), Round(q, {0.2f, 0.8f}, 0.1f));
            break;
        case 10:  // close
            d = std::min(Segment(q, {-0.6f, -0.6f}, {0.6f, 0.6f}, 0.17f),
                         Segment(q, {-0.6f, 0.6f}, {0.6f, -0.6f}, 0.17f));
            break;
        case 11:  // check
            d = std::min(Segment(q, {-0.66f, 0.04f}, {-0.2f, -0.46f}, 0.16f),
                         Segment(q, {-0.2f, -0.46f}, {0.7f, 0.5f}, 0.16f));
            break;
        case 12:  // arrow up
            // Subtracting a constant grows the triangle by that much and rounds its corners.
            d = std::min(Polygon(q, {{0, 0.92f}, {-0.76f, 0.08f}, {0.76f, 0.08f}}) - 0.04f,
                         Round(q - V(0, -0.4f), {0.25f, 0.52f}, 0.06f));
            break;
        case 13:  // bolt
            d = Polygon(q, {{0.18f, 0.96f},
                            {-0.56f, -0.1f},
                            {-0.06f, -0.1f},
                            {-0.2f, -0.96f},
                            {0.56f, 0.14f},
                            {0.06f, 0.14f}}) -
                0.03f;
            break;
        case 14:  // money: a banknote
            d = Round(q, {0.96f, 0.58f}, 0.1f);
            det = std::min(std::fabs(Len(q) - 0.26f) - 0.07f,
                           std::fabs(Round(q, {0.8f, 0.43f}, 0.06f)) - 0.035f);
            break;
        case 15: {  // heart
            const float k = 0.6f;
            // Scaling the point by k enlarges the heart, and dividing by k turns the result back
            // into q's units. The shift puts its lower point at y = -0.9.
            d = Heart((q - V(0, -0.9f)) * k) / k;
            break;
        }
        default:
            break;
    }
    if (detail) *detail = det;
    return d;
}

// Two bytes per pixel; a cell not yet baked holds 0, which reads as far outside.
IconAtlas::IconAtlas() : pixels_(size_t(kWidth) * kHeight * 2, 0), baked_(kColumns * kRows, false) {}

IconAtlas& IconAtlas::Get() {
    static IconAtlas atlas;  // shapes never change: one atlas serves every world
    return atlas;
}

int IconAtlas::Find(std::string_view name) {
    for (const Named& n : kNames)
        if (n.name == name) return n.id;
    return -1;
}

std::vector<std::string_view> IconAtlas::Names() {
    std::vector<std::string_view> out;
    for (const Named& n : kNames) out.push_back(n.name);
    return out;
}

// An id out of range is clamped, so the -1 that Find returns would give the coin; test for it
// first. Id 11 lies in column 3, row 1, so its cell starts at pixel (240, 80).
IconAtlas::Cell IconAtlas::CellOf(int id) {
    id = std::clamp(id, 0, kIconCount - 1);
    int cx = (id % kColumns) * kCell, cy = (id / kColumns) * kCell;
    if (!baked_[static_cast<size_t>(id)]) {
        // Atlas value: 0.5 on the edge, rising inside; kRange atlas pixels reach 0 or 1.
        const float half = kInner * 0.5f;
        // Takes a distance in atlas pixels: 0 becomes 128, 5 inside becomes 191, and 10 or more
        // inside becomes 255, outside 0.
        auto encode = [](float dPixels) {
            return static_cast<uint8_t>(std::lround(Clamp(0.5f - dPixels / (2 * kRange), 0, 1) * 255));
        };
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x) {
                // Samples at pixel centres, with y negated because rows run down while the icon's
                // y points up. The inner 60 pixels map to -1..1 and the padding reaches about
                // 1.32, leaving 10 pixels, the full kRange, for the falloff.
                V q{(x + 0.5f - kCell * 0.5f) / half, -(y + 0.5f - kCell * 0.5f) / half};
                float detail = 1e5f;
                float d = Distance(id, q, &detail);
                uint8_t* px = &pixels_[(size_t(cy + y) * kWidth + cx + x) * 2];
                // Distance works in icon units; half is the number of atlas pixels in one unit.
                px[0] = encode(d * half);
                px[1] = encode(detail * half);
            }
        baked_[static_cast<size_t>(id)] = true;
        // A texture made from an earlier version lacks this icon and must be uploaded again.
        ++version_;
    }
    // The whole cell with its padding is returned, so a quad using it is 80 / 60 the size of the
    // icon proper. v0 is the top row.
    return {static_cast<float>(cx) / kWidth, static_cast<float>(cy) / kHeight,
            static_cast<float>(cx + kCell) / kWidth, static_cast<float>(cy + kCell) / kHeight};
}

}  // namespace platform
