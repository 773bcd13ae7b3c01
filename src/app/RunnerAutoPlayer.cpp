/*
 * Plays the runner scene by feeding pointer events to the InputSystem, deciding once per input
 * phase. In a started level, Look turns obstacles and coins into flat points ahead, with swinging
 * and travelling hazards placed where they should be on arrival. ChooseLane scores evenly spaced
 * lanes against those points, and Swipe or Walk turns the chosen lane into a pointer move. A
 * result button on show takes precedence over steering. Both uses share one pointer, so a finger
 * that is down is lifted before the button is pressed.
 */
#include "app/RunnerAutoPlayer.h"

#include <algorithm>
#include <cmath>

#include "framework/managers/InputManager.h"
#include "levels/GameSettings.h"
#include "levels/LevelManager.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/math/Mathf.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/services/SplineFollower.h"
#include "platform/tween/Ease.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "runner/Collectible.h"
#include "runner/Obstacle.h"
#include "runner/RelativeFollower.h"
#include "runner/ThirdPersonMovement.h"

namespace app {

using Game::Scripts::Levels::Level;
using Game::Scripts::Play::Obstacles::Obstacle;
using platform::InputEvent;
using platform::Quaternion;
using platform::SceneObject;
using platform::Vector2;
using platform::Vector3;

namespace {

constexpr float kRunnerHalfWidth = 0.6f;  // what the runner's own body adds to a hazard
constexpr double kResultPause = 0.8;      // a player reads the panel before pressing
constexpr float kPassDepth = 1.0f;        // how long (along the track) passing a hazard takes

// `sideSpeed` is sideways units per unit travelled forward, not per second, and must not be
// negative or the clamp bounds cross. From 0 towards lane 2 at 0.5, 3 units ahead gives 1.5; a
// point already behind gives `current`.
float LateralAt(float current, float lane, float ahead, float sideSpeed) {
    const float reach = sideSpeed * std::max(ahead, 0.f);
    return current + std::clamp(lane - current, -reach, reach);
}

// Where a travelling obstacle's model will be `t` seconds from now, in its parent's space: the
// leg under way is read from how far along it the model is, then the legs are walked on, each
// `speed` seconds long with the obstacle's ease, as the obstacle makes them.
Vector3 PredictMove(const Obstacle& o, Vector3 now, float t) {
    const auto& points = o.moving.waypoints;
    if (points.empty() || o.speed <= 0) return now;
    Vector3 target = o.currentTargetPosition();
    // The leg's start: the waypoint before its target (the first leg starts off the list).
    size_t at = points.size();
    for (size_t i = 0; i < points.size(); ++i)
        if ((points[i] - target).SqrMagnitude() < 1e-10f) at = i;
    Vector3 from = at == points.size() ? points.back() : points[(at + points.size() - 1) % points.size()];
    const float length = Vector3::Distance(from, target);
    float covered = length > 1e-4f ? 1.f - Vector3::Distance(now, target) / length : 1.f;
    covered = platform::Mathf::Clamp01(covered);
    float lo = 0, hi = 1;  // the time fraction whose eased value is `covered`
    // Twenty halvings narrow the fraction to about a millionth; the search needs an ease that
    // rises steadily.
    for (int k = 0; k < 20; ++k) {
        const float mid = (lo + hi) * 0.5f;
        (platform::Evaluate(o.easeType, mid) < covered ? lo : hi) = mid;
    }
    // u counts in legs: halfway through a 2-second leg, t = 2 gives 0.5 + 1 = 1.5, so one leg is
    // walked off and the model is at time fraction 0.5 of the next.
    float u = (lo + hi) * 0.5f + t / o.speed;
    // The cap bounds the work when legs are very short; past it, u is held at 1 below and the
    // answer is a leg's end.
    for (int legs = 0; u >= 1.f && legs < 64; ++legs) {
        u -= 1.f;
        from = target;
        size_t next = 0;
        for (size_t i = 0; i < points.size(); ++i)
            if ((points[i] - target).SqrMagnitude() < 1e-10f) {
                next = i + 1 < points.size() ? i + 1 : 0;
                break;
            }
        target = points[next];
    }
    return Vector3::LerpUnclamped(from, target, platform::Evaluate(o.easeType, std::min(u, 1.f)));
}

// A part's world position `t` seconds from now, when its obstacle travels.
Vector3 Travel(const Obstacle& o, Vector3 part, float t) {
    const SceneObject* model = o.model.Get();
    const platform::Transform* parent = model ? model->transform().parent() : nullptr;
    if (!parent) return part;
    const Vector3 modelNow = model->transform().localPosition();
    const Vector3 modelThen = PredictMove(o, modelNow, t);
    // Only the model's shift is added, turned from the parent's space to the world, so the part
    // keeps its offset from the model.
    return part + parent->TransformDirection(modelThen - modelNow);
}

}  // namespace

RunnerAutoPlayer::RunnerAutoPlayer(platform::World& world) : world_(world) {
    hazards_.reserve(64);
    coins_.reserve(64);
    obstacles_.reserve(32);
}

float RunnerAutoPlayer::ChooseLane(const std::vector<Hazard>& hazards, const std::vector<Vector2>& coins,
                                   float current, float sideSpeed, float previous) {
    float best = current, bestCost = 1e30f;
    for (int i = 0; i < kLanes; ++i) {
        const float lane = -kLaneSpan + 2 * kLaneSpan * i / (kLanes - 1);
        // The weights rank the concerns: a hazard 4 units ahead adds 10 / 5 = 2, a coin there
        // takes off 0.25 / 5 = 0.05, and each unit of sidestep costs 0.05.
        float cost = 0.05f * std::fabs(lane - current);
        for (const Hazard& h : hazards) {
            // Where the runner is from just before to just after it passes the hazard, on its way
            // to this lane: none of that may overlap it.
            const float x0 = LateralAt(current, lane, h.ahead - kPassDepth, sideSpeed);
            const float x1 = LateralAt(current, lane, h.ahead + kPassDepth, sideSpeed);
            const float reach = h.radius + kRunnerHalfWidth;
            // With a hazard at x = 0 and a reach of 1, a path from 1.2 to 1.5 is clear, while one
            // from 0.8 to 1.5 is a hit.
            if (std::max(x0, x1) > h.x - reach && std::min(x0, x1) < h.x + reach)
                cost += 10.f / (1.f + std::max(h.ahead, 0.f));
        }
        cost += 0.1f * std::fabs(lane - previous);  // no dithering between two equal lanes
        for (const Vector2& c : coins)
            if (std::fabs(LateralAt(current, lane, c.y, sideSpeed) - c.x) < 0.6f) cost -= 0.25f / (1.f + c.y);
        if (cost < bestCost - 1e-6f) bestCost = cost, best = lane;
    }
    return best;
}

// Refills hazards_ and coins_ for ChooseLane, measured from `origin`: x is sideways and the second
// value is the distance ahead along `rotation`.
void RunnerAutoPlayer::Look(SceneObject& level, Vector3 origin, Quaternion rotation, float speed) {
    hazards_.clear();
    coins_.clear();
    const Quaternion toLocal = Quaternion::Inverse(rotation);
    // Covers 1.6 seconds of travel but at least 6 units: speed 10 looks 16 ahead, speed 3 looks 6,
    // not 4.8.
    const float lookAhead = std::max(speed * 1.6f, 6.f);
    const double now = world_.time().time;
    auto local = [&](Vector3 world) { return toLocal * (world - origin); };

    obstacles_.clear();
    for (Obstacle* o : level.GetComponentsInChildren<Obstacle>()) obstacles_.push_back(o);
    for (Obstacle* o : obstacles_) {
        SceneObject* model = o->model.Get();
        if (!model) continue;
        const Vector3 hub = model->transform().position();
        const float ahead = local(o->transform().position()).z;
        // A coarse test on the obstacle's root, wider than the per-part test below because parts
        // can lie nearer or farther than the root.
        if (ahead < -2.f || ahead > lookAhead + 3.f) continue;
        const float t = std::max(ahead, 0.f) / std::max(speed, 0.1f);
        for (platform::Collider* c : o->sceneObject().GetComponentsInChildren<platform::Collider>()) {
            if (!c->sceneObject().CompareTag("Obstacle")) continue;
            const platform::Transform& ct = c->transform();
            const Vector3 s = ct.lossyScale();
            // Half the diagonal of the ground footprint, which covers a box however it is turned
            // about the vertical: a scale of 3 by 4 gives 2.5.
            float radius = 0.5f * std::sqrt(s.x * s.x + s.z * s.z);
            if (auto* sphere = dynamic_cast<platform::SphereCollider*>(c))
                radius = sphere->radius() * std::max({s.x, s.y, s.z});
            Vector3 at = ct.position();
            switch (o->type) {
                case Obstacle::Type::Oscillation: {
                    // Where the swing takes it by then: the same formula the obstacle swings by.
                    constexpr double kTau = 6.283185307179586;
                    // The sine is mapped from -1..1 to 0..1: between angles -60 and 60, a sine of
                    // 0.5 gives a = 0.75 and z = 30.
                    const float a = platform::Mathf::Clamp01(
                        static_cast<float>((std::sin((now + t) * o->speed * kTau) + 1) * 0.5));
                    const float z = o->oscillation.firstAngle +
                                    a * (o->oscillation.lastAngle - o->oscillation.firstAngle);
                    const Vector3 e = model->transform().eulerAngles();
                    // The part is taken into the model's own space, then swung out from the hub at
                    // the predicted z with the other two angles kept.
                    const Vector3 arm = model->transform().InverseTransformPoint(at);
                    at = hub + Quaternion::Euler(e.x, e.y, z) * arm;
                    // Low parts only: the swing's top is over the runner's head.
                    if (at.y - origin.y > 2.2f) continue;
                    break;
                }
                case Obstacle::Type::Rotating:
                case Obstacle::Type::Both: {
                    // A sweeping bar: all the ground it sweeps round the hub.
                    const Vector3 d = at - hub;
                    // A part of radius 0.5 centred 1.5 from the hub becomes a disc of radius 2, so
                    // its angle on arrival no longer matters.
                    radius += std::sqrt(d.x * d.x + d.z * d.z);
                    at = Travel(*o, hub, t);
                    break;
                }
                case Obstacle::Type::Moving:
                    at = Travel(*o, at, t);
                    break;
                case Obstacle::Type::Fixed:
                    break;
            }
            const Vector3 l = local(at);
            // Parts slightly behind stay listed, since the runner's body may still be beside them.
            if (l.z < -1.2f || l.z > lookAhead) continue;
            hazards_.push_back({l.x, l.z, radius});
        }
    }
    for (auto* coin : level.GetComponentsInChildren<Game::Scripts::Play::Collectible>()) {
        const Vector3 l = local(coin->transform().position());
        if (l.z > 0 && l.z < lookAhead) coins_.push_back({l.x, l.z});
    }
}

void RunnerAutoPlayer::OnInputPhase(platform::World&) {
    auto* manager = Game::Scripts::Levels::LevelManager::Existing();
    Level* level = manager ? manager->CurrentLevel() : nullptr;
    if (!level) return;
    // True means the result panel owns the pointer this frame, so no steering event may be mixed
    // into its press.
    if (PressResultButton()) return;
    auto* player = dynamic_cast<platform::Behaviour*>(level->player());
    if (!player) return;
    const bool joystick = player->GetComponent<Game::Scripts::Play::ThirdPerson::ThirdPersonMovement>();
    const Vector2 screen = world_.System<platform::InputSystem>().screenSize();
    if (level->state == Level::State::Loaded) {
        // Pressed once, then kept down, so steering can begin as soon as the state turns to
        // Started.
        if (!held_) {
            Press(joystick ? Vector2{screen.x * 0.5f, screen.y * 0.2f}
                           : Vector2{screen.x * 0.5f, screen.y * 0.55f});
            ++stats_.starts;
        }
        return;
    }
    if (level->state != Level::State::Started) {
        if (held_) Release();
        return;
    }
    // The finger can be up in mid-level, as after Swipe runs out of room; this press is not
    // counted as a start.
    if (!held_) {
        Press(joystick ? Vector2{screen.x * 0.5f, screen.y * 0.2f}
                       : Vector2{screen.x * 0.5f, screen.y * 0.55f});
        return;
    }
    if (joystick)
        Walk(level->sceneObject(), player->sceneObject());
    else
        Swipe(level->sceneObject());
}

// A press takes two calls: down in one, up at the top of the next. While a button is showing, the
// wait before it also returns true.
bool RunnerAutoPlayer::PressResultButton() {
    if (pressing_) {
        Release();
        pressing_ = false;
        return true;
    }
    auto& ui = world_.System<platform::UiSystem>();
    for (const char* name : {"NextButton", "TryAgainButton"}) {
        SceneObject* button = ui.FindWidget(name);
        if (!button || !button->activeInHierarchy()) continue;
        if (held_) Release();
        const double now = world_.time().unscaledTime;
        if (resultSeen_ < 0) resultSeen_ = now;
        if (now - resultSeen_ < kResultPause) return true;
        // Cleared so that a button still showing after the press gets the full pause again.
        resultSeen_ = -1;
        auto* rect = button->GetComponent<platform::RectTransform>();
        if (!rect) return true;
        Press(rect->ScreenCenter());  // lifted next frame
        pressing_ = true;
        ++stats_.presses;
        return true;
    }
    resultSeen_ = -1;
    return false;
}

void RunnerAutoPlayer::Swipe(SceneObject& level) {
    auto* follower = level.GetComponentInChildren<Game::Scripts::Play::RelativeFollower>();
    SceneObject* runner = follower ? follower->sceneObject().parent() : nullptr;
    if (!runner) return;
    const auto& settings = Game::Settings::GameSettings::Current();
    const float speed = std::max(settings.followerSpeed, 1.f);
    Look(level, runner->transform().position(), runner->transform().rotation(), speed);
    // What was fed last frame has not reached the follower yet.
    const float current = follower->transform().localPosition().x + commanded_;
    // Cleared before the early returns below, so an old shift is not counted twice.
    commanded_ = 0;
    // Sideways the runner covers about 5 units a second, so 5/speed per unit ahead.
    const float lane = ChooseLane(hazards_, coins_, current, 5.f / speed, lastLane_);
    lastLane_ = lane;
    const float gap = lane - current;
    if (std::fabs(gap) < 0.05f || settings.relativeSwipeSensibility <= 0) return;
    const Vector2 screen = world_.System<platform::InputSystem>().screenSize();
    // The swipe reads 1080-wide reference pixels: this many window pixels move the gap.
    float pixels = gap / settings.relativeSwipeSensibility * screen.x / 1080.f;
    // On a 540-pixel-wide window a dead zone of 9 becomes (9 + 1) * 540 / 1080 = 5 pixels.
    const float deadZone = (settings.relativeSwipeDeadZone + 1.f) * screen.x / 1080.f;
    pixels = std::clamp(pixels, -screen.x * 0.06f, screen.x * 0.06f);
    // A smaller move is stretched to just past the dead zone, keeping its direction, so that it
    // still counts.
    if (std::fabs(pixels) < deadZone) pixels = pixels < 0 ? -deadZone : deadZone;
    Vector2 next = pointer_ + Vector2{pixels, 0};
    if (next.x < screen.x * 0.1f || next.x > screen.x * 0.9f) {
        // Out of room: lift and put the finger down again in the middle.
        Release();
        // commanded_ stays 0 here, and OnInputPhase puts the finger down on the next frame.
        return;
    }
    MoveTo(next);
    // Worked out from the pixels really sent, after the limits, so the next estimate includes a
    // cut or stretched move.
    commanded_ = pixels * 1080.f / screen.x * settings.relativeSwipeSensibility;
    ++stats_.steers;
}

void RunnerAutoPlayer::Walk(SceneObject& level, SceneObject& player) {
    SceneObject* track = level.FindChild("Track");
    auto* curve = track ? track->GetComponent<platform::SplineFollower>() : nullptr;
    if (!curve) return;
    const platform::Spline& s = curve->spline;
    const Vector3 at = player.transform().position();
    const float d = s.NearestDistance(at);
    const Quaternion frame = Quaternion::LookRotation(s.TangentAt(d));
    const float speed = std::max(Game::Settings::GameSettings::Current().thirdPersonForwardSpeed, 1.f);
    // The origin is the nearest point on the curve, not the player, so hazards and `current` are
    // both measured from the track's centre line.
    Look(level, s.PositionAt(d), frame, speed);
    const float current = (Quaternion::Inverse(frame) * (at - s.PositionAt(d))).x;
    const float lane = ChooseLane(hazards_, coins_, current, 0.9f, lastLane_);
    lastLane_ = lane;
    const float aheadBy = 2.5f;
    const float along = std::min(d + aheadBy, s.length());
    // The lane offset uses the tangent at the target, so the aim follows a bend.
    Vector3 target = s.PositionAt(along) + Quaternion::LookRotation(s.TangentAt(along)) * Vector3{lane, 0, 0};
    Vector3 dir = target - at;
    dir.y = 0;
    // Too short to give a direction; the pointer stays put and the stick keeps its last one.
    if (dir.SqrMagnitude() < 1e-4f) return;
    dir = dir.Normalized();
    // The stick's full reach, in window pixels; a little short of it.
    auto* input = VorletGame::Managers::InputManager::Existing();
    platform::Joystick* stick = input ? input->GetJoystick() : nullptr;
    const Vector2 screen = world_.System<platform::InputSystem>().screenSize();
    const float reach = (stick ? stick->floatingRadius : 150.f) * screen.x / 1080.f * 0.9f;
    // World x and z become the stick's x and y. The offset is taken afresh from the press point
    // each frame, while Swipe moves on from pointer_.
    MoveTo(anchor_ + Vector2{dir.x, dir.z} * reach);
    ++stats_.walks;
}

void RunnerAutoPlayer::Press(Vector2 at) {
    Feed(InputEvent::Kind::PointerDown, at);
    pointer_ = anchor_ = at;
    held_ = true;
}

void RunnerAutoPlayer::MoveTo(Vector2 at) {
    Feed(InputEvent::Kind::PointerMove, at);
    pointer_ = at;
}

void RunnerAutoPlayer::Release() {
    // Lifted at the last fed position, so the release itself adds no movement.
    Feed(InputEvent::Kind::PointerUp, pointer_);
    held_ = false;
}

void RunnerAutoPlayer::Feed(InputEvent::Kind kind, Vector2 at) {
    InputEvent e;
    e.kind = kind;
    e.position = at;
    e.finger = -1;
    e.button = 0;
    world_.System<platform::InputSystem>().Feed(e);
}

}  // namespace app
