// The tween factory: fills a pooled record per kind; playback is TweenCore's.
#include "platform/tween/Tweens.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/tween/TweenCore.h"
#include "platform/tween/TweenSystem.h"

namespace platform {
namespace {

// Turns each factory call into a pooled record: a helper finds a world's core, creates a slot of
// the right kind, fills in its values and returns a handle. Transform tweens go through
// OnTransform and use the world of their object. Value, text, delay and sequence tweens go through
// Free and use the current world; with none, an error is logged and the caller gets an empty
// handle. Creating asks for the system with System, while killing and querying use FindSystem and
// take a missing system as nothing to do.
TweenCore* CoreOf(World* w) {
    if (!w) {
        Log::Error("Tween: there is no world to run it in");
        return nullptr;
    }
    return &w->System<TweenSystem>().core();
}

// A record moving a transform, linked to its object; fills the end value and returns its slot.
struct Made {
    // A null core means there was no world; r is then null too and handle() gives an empty Tween.
    // r stays put while the pool grows, as chunks are held by pointer.
    TweenCore* core = nullptr;
    uint32_t slot = 0;
    TweenRecord* r = nullptr;
    Tween handle() const { return core ? core->Handle(slot) : Tween{}; }
};

// core needs no null test: CoreOf fails only on a null world, and here it gets the address of a
// reference. The start value a is not written.
Made OnTransform(Transform& t, TweenKind kind, float duration, Vector4 end) {
    SceneObject& o = t.sceneObject();
    Made m;
    m.core = CoreOf(&o.world());
    m.slot = m.core->Create(kind, duration, &o);
    m.r = &m.core->Hot(m.slot);
    m.r->b = end;
    return m;
}

// Callers that write through r must test core first, as r stays null without a world; those that
// only ask for handle() need not.
Made Free(TweenKind kind, float duration) {
    Made m;
    m.core = CoreOf(World::Current());
    if (!m.core) return m;
    m.slot = m.core->Create(kind, duration, nullptr);
    m.r = &m.core->Hot(m.slot);
    return m;
}

Vector4 V(Vector3 v) { return {v, 0.f}; }
Vector4 Q(Quaternion q) { return {q.x, q.y, q.z, q.w}; }

// The goal sits in b.x whichever axis moves: MoveY to 5 stores b = (5, 0, 0, 0) and axis 1.
Tween Axis(Transform& t, TweenKind kind, int axis, float to, float duration) {
    Made m = OnTransform(t, kind, duration, {to, 0, 0, 0});
    m.r->axis = static_cast<uint8_t>(axis);
    return m.handle();
}

Tween Rotation(Transform& t, bool local, Vector3 euler, float duration, RotateMode mode) {
    // Whole turns survive only as Euler angles: a quaternion for 720 degrees about one axis is the
    // same orientation as no turn, so this mode keeps the angles themselves in b.
    if (mode == RotateMode::Beyond360)
        return OnTransform(t, local ? TweenKind::LocalRotationEuler : TweenKind::RotationEuler, duration,
                           V(euler))
            .handle();
    Made m = OnTransform(t, local ? TweenKind::LocalRotation : TweenKind::Rotation, duration,
                         Q(Quaternion::Euler(euler)));
    // b holds the quaternion here, so the angles asked for are kept beside it in p, and hasEuler
    // marks p as filled.
    m.r->p = V(euler);
    m.r->hasEuler = true;
    return m.handle();
}

Tween Punch(Transform& t, TweenKind kind, Vector3 punch, float duration, int vibrato, float elasticity) {
    // A punch has no end value to give, so b is left empty; p takes the punch in xyz and the
    // elasticity in w.
    Made m = OnTransform(t, kind, duration, {});
    m.r->p = {punch, elasticity};
    m.r->param = vibrato;
    return m.handle();
}

Tween Shake(Transform& t, TweenKind kind, float duration, Vector3 strength, int vibrato, float randomness,
            bool fadeOut) {
    Made m = OnTransform(t, kind, duration, {});
    // Laid out like a punch, except that w holds the randomness: strength (1, 1, 1) with
    // randomness 90 gives p = (1, 1, 1, 90).
    m.r->p = {strength, randomness};
    m.r->param = vibrato;
    m.r->fadeOut = fadeOut;
    return m.handle();
}

Tween JumpTo(Transform& t, TweenKind kind, Vector3 to, float height, int jumps, float duration) {
    // b is the landing point, so the height goes into p.x; the jump count uses the same param
    // field as vibrato.
    Made m = OnTransform(t, kind, duration, V(to));
    m.r->p.x = height;
    m.r->param = jumps;
    return m.handle();
}

int KillLinked(const Object& target, World& world, bool complete) {
    // A null result means the system was not made yet, so there is nothing to kill and no pool is
    // built just to find that out.
    TweenSystem* sys = world.FindSystem<TweenSystem>();
    return sys ? sys->KillAll(&target, complete) : 0;
}

}  // namespace

Tween Tweens::Move(Transform& t, Vector3 to, float d) {
    return OnTransform(t, TweenKind::Position, d, V(to)).handle();
}
Tween Tweens::MoveX(Transform& t, float to, float d) { return Axis(t, TweenKind::PositionAxis, 0, to, d); }
Tween Tweens::MoveY(Transform& t, float to, float d) { return Axis(t, TweenKind::PositionAxis, 1, to, d); }
Tween Tweens::MoveZ(Transform& t, float to, float d) { return Axis(t, TweenKind::PositionAxis, 2, to, d); }
Tween Tweens::LocalMove(Transform& t, Vector3 to, float d) {
    return OnTransform(t, TweenKind::LocalPosition, d, V(to)).handle();
}
Tween Tweens::LocalMoveX(Transform& t, float to, float d) {
    return Axis(t, TweenKind::LocalPositionAxis, 0, to, d);
}
Tween Tweens::LocalMoveY(Transform& t, float to, float d) {
    return Axis(t, TweenKind::LocalPositionAxis, 1, to, d);
}
Tween Tweens::LocalMoveZ(Transform& t, float to, float d) {
    return Axis(t, TweenKind::LocalPositionAxis, 2, to, d);
}

Tween Tweens::Scale(Transform& t, Vector3 to, float d) {
    return OnTransform(t, TweenKind::Scale, d, V(to)).handle();
}
Tween Tweens::Scale(Transform& t, float to, float d) { return Scale(t, Vector3{to, to, to}, d); }

Tween Tweens::Rotate(Transform& t, Vector3 euler, float d, RotateMode mode) {
    return Rotation(t, false, euler, d, mode);
}
Tween Tweens::Rotate(Transform& t, Quaternion to, float d) {
    // A rotation needs a quaternion of unit length, which one passed in by a caller may not have.
    return OnTransform(t, TweenKind::Rotation, d, Q(to.Normalized())).handle();
}
Tween Tweens::LocalRotate(Transform& t, Vector3 euler, float d, RotateMode mode) {
    return Rotation(t, true, euler, d, mode);
}
Tween Tweens::LocalRotate(Transform& t, Quaternion to, float d) {
    return OnTransform(t, TweenKind::LocalRotation, d, Q(to.Normalized())).handle();
}

Tween Tweens::Jump(Transform& t, Vector3 to, float height, int jumps, float d) {
    return JumpTo(t, TweenKind::Jump, to, height, jumps, d);
}
Tween Tweens::LocalJump(Transform& t, Vector3 to, float height, int jumps, float d) {
    return JumpTo(t, TweenKind::LocalJump, to, height, jumps, d);
}

Tween Tweens::PunchPosition(Transform& t, Vector3 punch, float d, int vibrato, float elasticity) {
    return Punch(t, TweenKind::PunchPosition, punch, d, vibrato, elasticity);
}
Tween Tweens::PunchScale(Transform& t, Vector3 punch, float d, int vibrato, float elasticity) {
    return Punch(t, TweenKind::PunchScale, punch, d, vibrato, elasticity);
}
Tween Tweens::PunchScale(Transform& t, float punch, float d, int vibrato, float elasticity) {
    return Punch(t, TweenKind::PunchScale, Vector3{punch, punch, punch}, d, vibrato, elasticity);
}
Tween Tweens::PunchRotation(Transform& t, Vector3 punch, float d, int vibrato, float elasticity) {
    return Punch(t, TweenKind::PunchRotation, punch, d, vibrato, elasticity);
}

Tween Tweens::ShakePosition(Transform& t, float d, float strength, int vibrato, float randomness,
                            bool fadeOut) {
    return Shake(t, TweenKind::ShakePosition, d, Vector3{strength, strength, strength}, vibrato, randomness,
                 fadeOut);
}
Tween Tweens::ShakePosition(Transform& t, float d, Vector3 strength, int vibrato, float randomness,
                            bool fadeOut) {
    return Shake(t, TweenKind::ShakePosition, d, strength, vibrato, randomness, fadeOut);
}
Tween Tweens::ShakeScale(Transform& t, float d, float strength, int vibrato, float randomness, bool fadeOut) {
    return Shake(t, TweenKind::ShakeScale, d, Vector3{strength, strength, strength}, vibrato, randomness,
                 fadeOut);
}
Tween Tweens::ShakeScale(Transform& t, float d, Vector3 strength, int vibrato, float randomness,
                         bool fadeOut) {
    return Shake(t, TweenKind::ShakeScale, d, strength, vibrato, randomness, fadeOut);
}
Tween Tweens::ShakeRotation(Transform& t, float d, float strength, int vibrato, float randomness,
                            bool fadeOut) {
    return Shake(t, TweenKind::ShakeRotation, d, Vector3{strength, strength, strength}, vibrato, randomness,
                 fadeOut);
}
Tween Tweens::ShakeRotation(Transform& t, float d, Vector3 strength, int vibrato, float randomness,
                            bool fadeOut) {
    return Shake(t, TweenKind::ShakeRotation, d, strength, vibrato, randomness, fadeOut);
}

namespace {
// A float driven through a getter and setter; the fill amount is one too.
Tween FloatTween(TweenKind kind, std::function<float()> get, std::function<void(float)> set, float to,
                 float d) {
    Made m = Free(kind, d);
    if (!m.core) return {};
    m.r->b.x = to;
    TweenExtra& x = m.core->Cold(m.slot);
    // The callbacks are kept after this call returns, so whatever they capture by reference must
    // outlive the tween.
    x.getFloat = std::move(get);
    x.setFloat = std::move(set);
    return m.handle();
}
}  // namespace

Tween Tweens::To(std::function<float()> get, std::function<void(float)> set, float to, float d) {
    return FloatTween(TweenKind::Float, std::move(get), std::move(set), to, d);
}

Tween Tweens::To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to, float d) {
    Made m = Free(TweenKind::Vector, d);
    if (!m.core) return {};
    m.r->b = V(to);
    TweenExtra& x = m.core->Cold(m.slot);
    x.getVector = std::move(get);
    x.setVector = std::move(set);
    return m.handle();
}

Tween Tweens::To(std::function<Color()> get, std::function<void(Color)> set, Color to, float d) {
    Made m = Free(TweenKind::Color, d);
    if (!m.core) return {};
    m.r->b = {to.r, to.g, to.b, to.a};
    TweenExtra& x = m.core->Cold(m.slot);
    x.getColor = std::move(get);
    x.setColor = std::move(set);
    return m.handle();
}

Tween Tweens::Value(float from, float to, float d, std::function<void(float)> set) {
    Made m = Free(TweenKind::Float, d);
    if (!m.core) return {};
    // Both ends are given, so a.x is filled at once and no getter is stored, unlike To.
    m.r->a.x = from;
    m.r->b.x = to;
    m.core->Cold(m.slot).setFloat = std::move(set);
    return m.handle();
}

Tween Tweens::Fade(std::function<Color()> get, std::function<void(Color)> set, float alpha, float d) {
    Made m = Free(TweenKind::Fade, d);
    if (!m.core) return {};
    // Alpha alone is the goal, so it sits in b.x, though the getter and setter pass whole colours;
    // To with a Color fills all four parts of b.
    m.r->b.x = alpha;
    TweenExtra& x = m.core->Cold(m.slot);
    x.getColor = std::move(get);
    x.setColor = std::move(set);
    return m.handle();
}

Tween Tweens::Fill(std::function<float()> get, std::function<void(float)> set, float to, float d) {
    return FloatTween(TweenKind::Fill, std::move(get), std::move(set), to, d);
}

// Notes where each code point ends, so that text cut at one of those offsets does not split a
// character. For the bytes 61 C3 A9, i = 1 sees the lead byte C3 and stores 1, i = 2 sees the
// continuation byte A9 and stores nothing, and i = 3 is the end and is stored without reading a
// byte, giving {1, 3}. Empty text stores no offsets.
Tween Tweens::Text(std::function<void(const std::string&)> set, std::string full, float d) {
    Made m = Free(TweenKind::Text, d);
    if (!m.core) return {};
    TweenExtra& x = m.core->Cold(m.slot);
    x.setText = std::move(set);
    x.text = std::move(full);
    // Room for the whole text is taken now, so that a prefix copied into shown need not allocate.
    // full has been moved from, so sizes are read from x.text.
    x.shown.reserve(x.text.size());
    // A code point ends where the next byte is not a continuation byte (10xxxxxx).
    for (size_t i = 1; i <= x.text.size(); ++i)
        if (i == x.text.size() || (static_cast<unsigned char>(x.text[i]) & 0xC0) != 0x80)
            x.glyphEnds.push_back(static_cast<uint32_t>(i));
    return m.handle();
}

Tween Tweens::Delay(float seconds) { return Free(TweenKind::Interval, seconds).handle(); }

// The wait is a plain Interval tween with fn as its completion callback, so the returned handle
// controls the pending call.
Tween Tweens::DelayedCall(float seconds, std::function<void()> fn) {
    return Delay(seconds).OnComplete(std::move(fn));
}

// The duration is zero because there are no children yet. The core makes the handle, since
// Made::handle() would give a plain Tween.
Sequence Tweens::NewSequence() {
    Made m = Free(TweenKind::Sequence, 0.f);
    return m.core ? m.core->SequenceHandle(m.slot) : Sequence{};
}

// The world comes from the target rather than World::Current, which is where OnTransform made its
// tweens. A null target counts as none killed.
int Tweens::Kill(SceneObject* target, bool complete) {
    return target ? KillLinked(*target, target->world(), complete) : 0;
}
int Tweens::Kill(Behaviour* target, bool complete) {
    return target ? KillLinked(*target, target->world(), complete) : 0;
}
int Tweens::Kill(Transform& target, bool complete) { return Kill(&target.sceneObject(), complete); }

bool Tweens::IsTweening(const SceneObject* target) {
    // A null target also leaves sys null, so the one test below covers both cases.
    TweenSystem* sys = target ? target->world().FindSystem<TweenSystem>() : nullptr;
    return sys && sys->IsTweening(target);
}
bool Tweens::IsTweening(const Behaviour* target) {
    TweenSystem* sys = target ? target->world().FindSystem<TweenSystem>() : nullptr;
    return sys && sys->IsTweening(target);
}

}  // namespace platform
