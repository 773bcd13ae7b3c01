// The door-break scene built and stepped on Bullet directly, without the wrapper: the baseline
// for BM_DoorBreakStep. Needs Bullet's include path (PkgConfig::BULLET on bench_physics).
#pragma once

#include <memory>

#include "DoorBreakScene.h"

namespace bench {

// Opaque: Bullet stays inside RawBulletScene.cpp.
class RawBulletScene {
public:
    static bool Available();  // false when built without Bullet's headers
    RawBulletScene(const DoorBreakScene& scene, int solverIterations);
    ~RawBulletScene();
    void Step(int step);  // balloon lift, door releases due, one stepSimulation
    SceneStats Stats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace bench
