/*
 * Moves the obstacle's model by tweens for travel and spin, and by setting its angles each frame
 * for a swing. StartMotion picks the motion for the type; travel then keeps itself going, as each
 * finished leg calls NextLeg, which calls Move again. OnFrame compares model and type with the
 * values last started, and on a difference stops the old tweens before it starts new ones.
 * _currentTargetPosition outlasts such a change, so travel resumes toward the point it was last
 * heading for.
 */
#include "runner/Obstacle.h"

#include <cmath>

#include "platform/core/World.h"
#include "platform/math/Mathf.h"
#include "platform/tween/Tweens.h"

namespace Game::Scripts::Play::Obstacles {

using platform::Vector3;

void Obstacle::StopTweens(platform::SceneObject* target) {
    if (target) platform::Tweens::Kill(target->transform(), false);
}

void Obstacle::OnFirstFrame() {
    StartMotion();
    _currentModel = model;
    _currentType = type;
}

void Obstacle::OnFrame() {
    if (type == Type::Oscillation) Swing();
    if (model.Get() != _currentModel.Get() || type != _currentType) {
        // The old model stops too, or it would travel on for good with nothing steering it.
        StopTweens(_currentModel.Get());
        StopTweens(model.Get());
        StartMotion();
        _currentModel = model;
        _currentType = type;
    }
}

// The model can be a separate object that lives on, and a spin loops without end, so its tweens
// are stopped with the obstacle.
void Obstacle::OnDestroyed() { StopTweens(model.Get()); }

void Obstacle::StartMotion() {
    if (platform::SceneObject* m = model.Get()) _swingStartAngles = m->transform().eulerAngles();
    switch (type) {
        case Type::Moving:
            Move();
            break;
        case Type::Rotating:
            Spin();
            break;
        case Type::Both:
            Move();
            Spin();
            break;
        case Type::Fixed:
        case Type::Oscillation:
            break;
    }
}

void Obstacle::Move() {
    platform::SceneObject* m = model.Get();
    if (!m) return;
    // The leg may end after this obstacle is gone, so the callback tests a Ref instead of using
    // this.
    platform::Ref<Obstacle> self(this);
    platform::Tweens::LocalMove(m->transform(), _currentTargetPosition, speed)
        .SetEase(easeType)
        .OnComplete([self] {
            if (self) self->NextLeg();
        });
}

void Obstacle::NextLeg() {
    const auto& points = moving.waypoints;
    // Nowhere to go on to: the model rests where the last leg left it.
    if (points.empty()) return;
    // If none of the waypoints A, B and C is the origin, the first leg's target matches nothing
    // and index 0 stands, so the legs run to A, B, C and A again.
    size_t next = 0;
    for (size_t i = 0; i < points.size(); ++i)
        if ((points[i] - _currentTargetPosition).SqrMagnitude() < 1e-10f) {
            next = i + 1 < points.size() ? i + 1 : 0;
            break;
        }
    _currentTargetPosition = points[next];
    Move();
}

void Obstacle::Spin() {
    platform::SceneObject* m = model.Get();
    if (!m) return;
    Vector3 euler = rotating.angles == Rotating::Angles::X   ? Vector3{180, 0, 0}
                    : rotating.angles == Rotating::Angles::Y ? Vector3{0, 180, 0}
                                                             : Vector3{0, 0, 180};
    platform::Tweens::Rotate(m->transform(), euler, speed, platform::RotateMode::Shortest)
        .SetEase(easeType)
        .SetLoops(-1, platform::LoopType::Restart);
}

void Obstacle::Swing() {
    platform::SceneObject* m = model.Get();
    if (!m) return;
    constexpr double kTau = 6.283185307179586;
    const float a = platform::Mathf::Clamp01(
        static_cast<float>((std::sin(world().time().time * speed * kTau) + 1) * 0.5));
    // With angles -45 to 45 at speed 1, time 0 gives a 0.5 and z 0, 0.25 s gives z 45 and 0.75 s
    // gives z -45.
    const float z = oscillation.firstAngle + a * (oscillation.lastAngle - oscillation.firstAngle);
    m->transform().SetEulerAngles({_swingStartAngles.x, _swingStartAngles.y, z});
}

}  // namespace Game::Scripts::Play::Obstacles
