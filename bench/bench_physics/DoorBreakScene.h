// The door-break scene as plain data, so that the wrapper and the raw Bullet benchmark build the
// very same bodies and joints: 150 coins falling into a bin behind a door of 12 jointed pieces,
// and 30 balloon chains of 6 capsules lifting off the door's front. Rows of the door are let go
// in stages.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/core/Random.h"
#include "platform/math/Vector3.h"

namespace bench {

constexpr int kSteps = 600;           // measured steps per run
constexpr float kStep = 0.02f;        // the world's fixed step
constexpr float kBalloonLift = 14.f;  // upward acceleration of balloon parts, against 9.81

struct BodyPlan {
    enum class Shape { Box, Sphere, Capsule } shape = Shape::Box;
    platform::Vector3 position;
    platform::Vector3 halfExtents;  // box
    float radius = 0, height = 0;   // sphere, capsule (end to end, along Y)
    float mass = 0;                 // 0: static
    float angularDrag = 0.05f;
    int layer = 0;
    bool balloon = false;
};

struct JointSpec {
    int own = -1, connected = -1;  // body indices; connected -1 is the world
    platform::Vector3 anchor;      // in the own body's frame
    bool swings = false;           // balloon links: angular axes limited with a spring
    int releaseStep = -1;          // door joints are let go at this step
};

struct DoorBreakScene {
    std::vector<BodyPlan> bodies;
    std::vector<JointSpec> joints;
};

inline DoorBreakScene MakeDoorBreakScene() {
    using platform::Random;
    using platform::Vector3;
    DoorBreakScene s;
    auto box = [&](Vector3 p, Vector3 half, float mass, int layer) {
        BodyPlan b{};
        b.shape = BodyPlan::Shape::Box;
        b.position = p;
        b.halfExtents = half;
        b.mass = mass;
        b.layer = layer;
        s.bodies.push_back(b);
        return static_cast<int>(s.bodies.size()) - 1;
    };
    // Floor and the bin behind the door.
    box({0, -0.5f, 0}, {10, 0.5f, 10}, 0, 0);
    box({0, 1.5f, 2.1f}, {1.8f, 1.5f, 0.1f}, 0, 0);
    box({-1.7f, 1.5f, 1}, {0.1f, 1.5f, 1.2f}, 0, 0);
    box({1.7f, 1.5f, 1}, {0.1f, 1.5f, 1.2f}, 0, 0);

    // The door: 3 x 4 pieces, each held to the world, rows let go from the top down.
    std::vector<int> pieces;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col) {
            const int i =
                box({-1.05f + 1.05f * static_cast<float>(col), 0.38f + 0.76f * static_cast<float>(row), 0},
                    {0.5f, 0.37f, 0.1f}, 2.f, 10);
            pieces.push_back(i);
            s.joints.push_back({i, -1, {}, false, 150 + 100 * (3 - row)});
        }

    // Coins in a grid above the bin.
    Random::Seed(20240611);
    for (int i = 0; i < 150; ++i) {
        const int x = i % 5, z = (i / 5) % 5, y = i / 25;
        BodyPlan c{};
        c.shape = BodyPlan::Shape::Sphere;
        const float px = -1.2f + 0.6f * static_cast<float>(x) + Random::Range(-0.05f, 0.05f);
        const float pz = 0.4f + 0.35f * static_cast<float>(z) + Random::Range(-0.05f, 0.05f);
        c.position = {px, 1.2f + 0.5f * static_cast<float>(y), pz};
        c.radius = 0.1f;
        c.mass = 0.1f;
        c.angularDrag = 0.5f;
        c.layer = 8;
        s.bodies.push_back(c);
    }

    // Balloons: chains of 6 capsules standing off the door's front, each link jointed to the one
    // below, the first to its door piece.
    const float length = 0.4f, radius = 0.08f;
    for (int chain = 0; chain < 30; ++chain) {
        const int piece = pieces[static_cast<size_t>(chain % 12)];
        const BodyPlan& p = s.bodies[static_cast<size_t>(piece)];
        const float x = p.position.x - 0.3f + 0.3f * static_cast<float>(chain / 12), y = p.position.y;
        int below = piece;
        for (int k = 0; k < 6; ++k) {
            BodyPlan l{};
            l.shape = BodyPlan::Shape::Capsule;
            l.position = {x, y + length / 2 + length * static_cast<float>(k), -0.2f};
            l.radius = radius;
            l.height = length;
            l.mass = 0.05f;
            l.layer = 9;
            l.balloon = true;
            s.bodies.push_back(l);
            const int me = static_cast<int>(s.bodies.size()) - 1;
            s.joints.push_back({me, below, {0, -length / 2, 0}, true, -1});
            below = me;
        }
    }
    return s;
}

// What a run ended with, to check that both versions simulate the same scene.
struct SceneStats {
    int awake = 0;            // dynamic bodies not asleep
    float coinHeight = 0;     // mean coin y
    float balloonHeight = 0;  // mean balloon part y
};

// Percentile of step times in microseconds (sorts the samples).
inline double Percentile(std::vector<double>& us, double p) {
    if (us.empty()) return 0;
    std::sort(us.begin(), us.end());
    const size_t i = static_cast<size_t>(std::ceil(p * static_cast<double>(us.size()))) - 1;
    return us[std::min(i, us.size() - 1)];
}

// Bullet damping from per-second drag, as the wrapper computes it.
inline float DampingFor(float drag) {
    if (drag <= 0.f) return 0;
    const double keep = std::pow(1.0 / (1.0 + static_cast<double>(drag) * kStep), 1.0 / kStep);
    return static_cast<float>(1.0 - keep);
}

// Median step of BM_RawBulletStep by solver iterations, read by BM_DoorBreakStep for the ratio
// (raw runs first).
inline std::map<int, double> g_rawMedianUs;

}  // namespace bench
