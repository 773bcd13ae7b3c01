// Playback of pooled tweens. Records never move (chunks), and a killed record is freed only at
// the edges of an advance, so callbacks may kill, create or complete tweens at any point.
#include "platform/tween/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Quaternion.h"

namespace platform {
namespace {

// Stores tweens in numbered slots, advances them each frame and writes their values. Advance hands
// a time step to Step, which checks links, waits out the delay, starts the tween and then renders
// inside the current loop or lets MoveTo cross loop ends. Render turns loop time into an eased
// value, which Apply writes to its object or setter, or which SequenceTo spreads over children
// that come back through Render. Callbacks can kill, restart or complete a tween midway, so the
// code checks generation and epoch again after running them. Killing marks a record dead at once,
// and Collect frees its slot later.
constexpr double kEps = 1e-5;  // frame times summed in float land a hair short of round ends
// Bounds the work when a long frame meets a tiny loop: past this count MoveTo leaves the tween at
// the start of the next loop and drops the remaining time.
constexpr int kMaxLoopsPerAdvance = 10000;
// Least room of a shake's or a sequence's buffer, so that kept buffers fit the next user as a rule.
constexpr size_t kShakePoints = 32;
constexpr size_t kSequenceEntries = 8;

// Worlds with a tween system, by id; ids are never reused, so a handle outliving its world
// finds nothing.
std::vector<std::pair<uint32_t, TweenCore*>>& Registry() {
    static std::vector<std::pair<uint32_t, TweenCore*>> r;
    return r;
}
// Starts at 1 because a default handle carries system 0, which Of rejects.
uint32_t g_nextId = 1;

Vector4 FromQuat(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Quaternion ToQuat(Vector4 v) { return {v.x, v.y, v.z, v.w}; }
Vector3 Xyz(Vector4 v) { return {v.x, v.y, v.z}; }
Vector4 FromVec(Vector3 v) { return {v, 0.f}; }
Vector4 FromColor(Color c) { return {c.r, c.g, c.b, c.a}; }
Color ToColor(Vector4 v) { return {v.x, v.y, v.z, v.w}; }
float& Axis(Vector3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }
// Exact at both ends: a at 0 and b at 1, so tweens land on their end values bit for bit.
Vector4 LerpU(Vector4 a, Vector4 b, float t) { return a * (1.f - t) + b * t; }
// t is not clamped, so overshooting eases and Incremental loops run past the end: from 10 to 20 at
// t = 2 gives 30.
float LerpU(float a, float b, float t) { return a * (1.f - t) + b * t; }

// Draws points in a cube and keeps those inside the unit ball, so no direction is favoured. Very
// short vectors are drawn again because dividing by their length would be inexact.
Vector3 RandomDirection() {
    for (;;) {
        Vector3 v{Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f)};
        float sq = v.SqrMagnitude();
        if (sq > 1e-4f && sq <= 1.f) return v / std::sqrt(sq);
    }
}

// Swings along `strength`, fading linearly; the backward halves are scaled by elasticity.
Vector3 PunchOffset(Vector3 strength, int vibrato, float elasticity, float t) {
    // Also covers eases that leave the 0 to 1 range: outside it the object sits exactly on its
    // base value.
    if (t <= 0.f || t >= 1.f) return {};
    // vibrato counts half swings. With 4, the wave goes forward, back, forward, back; at t = 0.125
    // it peaks at 1 and the fade leaves 0.875 of the strength.
    float wave = std::sin(t * static_cast<float>(std::max(1, vibrato)) * Mathf::PI);
    if (wave < 0.f) wave *= Mathf::Clamp01(elasticity);
    return strength * (wave * (1.f - t));
}

// Piecewise linear through the shake points, from zero at t = 0 to the last point (zero) at 1.
Vector3 ShakeOffset(const std::vector<Vector3>& path, float t) {
    if (path.empty() || t <= 0.f) return {};
    // With 3 points and t = 0.5, f is 1.5, so k is 1 and the result lies halfway between path[0]
    // and path[1].
    const float f = t * static_cast<float>(path.size());
    const size_t k = static_cast<size_t>(f);
    // Reached at t = 1 and by eases that overshoot; without it path[k] would read past the end.
    if (k >= path.size()) return path.back();
    const Vector3 from = k == 0 ? Vector3{} : path[k - 1];
    return Vector3::LerpUnclamped(from, path[k], f - static_cast<float>(k));
}

}  // namespace

// Readies a slot's cold data for its next tween. Clearing the functions releases what they
// captured, and shownCount goes to -1 so that the next text is written even when its first count
// is 0.
void TweenExtra::Reset() {
    getFloat = nullptr;
    setFloat = nullptr;
    getVector = nullptr;
    setVector = nullptr;
    getColor = nullptr;
    setColor = nullptr;
    setText = nullptr;
    for (auto& c : callbacks) c = nullptr;
    text.clear();
    shown.clear();
    glyphEnds.clear();
    shownCount = -1;
    path.clear();
    children.clear();
    cursorPrev = 0;
    lastStart = 0;
}

// ---- pool and handles ------------------------------------------------------------------------

TweenCore::TweenCore(World& world) : world_(&world), id_(g_nextId++) { Registry().emplace_back(id_, this); }

// Leaves the registry, so handles that outlive this core resolve to nothing instead of to a
// dangling pointer.
TweenCore::~TweenCore() {
    auto& reg = Registry();
    std::erase_if(reg, [this](const auto& e) { return e.second == this; });
}

TweenCore* TweenCore::Of(const Tween& t) {
    if (t.system_ == 0) return nullptr;
    for (auto& [id, core] : Registry())
        if (id == t.system_) return core;
    return nullptr;
}

// Resolves a handle to its record, or null when the slot is out of range, has been taken over or
// is no longer alive. It also notices a destroyed linked object between frames and kills the tween
// there, so even a query can end one. The out parameters are written on success only.
TweenRecord* TweenCore::Live(const Tween& t, TweenCore** coreOut, uint32_t* slotOut) {
    TweenCore* core = Of(t);
    if (!core || t.slot_ >= core->count_) return nullptr;
    TweenRecord& r = core->Hot(t.slot_);
    if (r.generation != t.generation_ || r.state != TweenState::Alive) return nullptr;
    if (!core->LinksAlive(r)) {
        core->KillSilently(t.slot_);
        return nullptr;
    }
    if (coreOut) *coreOut = core;
    if (slotOut) *slotOut = t.slot_;
    return &r;
}

// Takes the most recently freed slot, or adds one at the end. The new tween is listed as active
// and free of a parent, so it runs by itself unless a sequence takes it.
uint32_t TweenCore::Create(TweenKind kind, float duration, SceneObject* subject) {
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = count_++;
        // Chunks are held by pointer, so growing this list leaves existing records where they are
        // and references to them stay valid.
        if ((slot >> kChunkBits) >= chunks_.size()) chunks_.push_back(std::make_unique<Chunk>());
    }
    TweenRecord& r = Hot(slot);
    // The generation survives the reset. It was raised when the previous tween here was killed,
    // which is what makes that tween's handles stale.
    const uint32_t generation = r.generation;
    r = TweenRecord{};
    r.generation = generation;
    r.state = TweenState::Alive;
    r.kind = kind;
    // NaN, infinite and negative lengths become 0, which Render shows as the end value.
    r.duration = std::isfinite(duration) ? std::max(0.f, duration) : 0.f;
    if (kind == TweenKind::Interval || kind == TweenKind::Sequence || kind == TweenKind::Text)
        r.ease = Ease::Linear;
    // The subject is the object written to, the target is the link used for lifetime and for
    // killing by object. They start out the same, and SetTarget changes just the target.
    if (subject) {
        r.subjectIndex = r.targetIndex = subject->RefIndex();
        r.subjectGeneration = r.targetGeneration = subject->RefGeneration();
    }
    active_.push_back(slot);
    ++alive_;
    return slot;
}

Tween TweenCore::Handle(uint32_t slot) const {
    return Tween(id_, slot, chunks_[slot >> kChunkBits]->hot[slot & kChunkMask].generation);
}

Sequence TweenCore::SequenceHandle(uint32_t slot) const {
    return Sequence(id_, slot, chunks_[slot >> kChunkBits]->hot[slot & kChunkMask].generation);
}

// Index 0 means no link and counts as alive. When wanted, the subject found here is handed back so
// that the caller can pass it on and save another lookup.
bool TweenCore::LinksAlive(const TweenRecord& r, SceneObject** subject) const {
    if (r.subjectIndex) {
        Object* o = Object::Lookup(r.subjectIndex, r.subjectGeneration);
        if (!o) return false;
        if (subject) *subject = static_cast<SceneObject*>(o);
    }
    // The target is usually the subject itself, already looked up above.
    if (r.targetIndex && r.targetIndex != r.subjectIndex &&
        !Object::Lookup(r.targetIndex, r.targetGeneration))
        return false;
    return true;
}

// The target decides when there is one, otherwise the subject; a tween with neither counts as
// active.
bool TweenCore::LinkActive(const TweenRecord& r) const {
    if (r.targetIndex) {
        Object* o = Object::Lookup(r.targetIndex, r.targetGeneration);
        if (!o) return false;
        return r.targetIsBehaviour ? static_cast<Behaviour*>(o)->isActiveAndEnabled()
                                   : static_cast<SceneObject*>(o)->activeInHierarchy();
    }
    if (SceneObject* s = Subject(r)) return s->activeInHierarchy();
    return true;
}

SceneObject* TweenCore::Subject(const TweenRecord& r) const {
    return static_cast<SceneObject*>(Object::Lookup(r.subjectIndex, r.subjectGeneration));
}

// Runs a callback if one is set and tells whether the same tween is still alive afterwards.
// Callers must stop touching the tween's playback when it returns false.
bool TweenCore::Fire(uint32_t slot, TweenCallback which) {
    TweenRecord& r = Hot(slot);
    const uint32_t generation = r.generation;
    if (r.state != TweenState::Alive && which != TweenCallback::Kill) return false;  // only OnKill runs dead
    if (r.callbackMask & (1u << static_cast<int>(which))) {
        std::function<void()>& stored = Cold(slot).callbacks[static_cast<int>(which)];
        // Moved out while it runs, so that the callback may replace itself safely.
        std::function<void()> fn = std::move(stored);
        // A moved-from function has no defined content. Emptying it makes a filled slot after the
        // call mean that the callback put in a replacement.
        stored = nullptr;
        if (fn) fn();
        // Goes back unless it was replaced or the slot changed hands. If the callback cleared
        // itself, the function returns here too, but its mask bit is off, so it does not run
        // again.
        if (!stored && r.generation == generation) stored = std::move(fn);
    }
    return r.generation == generation && r.state == TweenState::Alive;
}

// The mask in the hot record mirrors which callbacks are set, so a frame without callbacks need
// not touch the cold data. Both must change together.
void TweenCore::SetCallback(uint32_t slot, TweenCallback which, std::function<void()> fn) {
    const uint8_t bit = static_cast<uint8_t>(1u << static_cast<int>(which));
    TweenRecord& r = Hot(slot);
    r.callbackMask = fn ? (r.callbackMask | bit) : (r.callbackMask & ~bit);
    Cold(slot).callbacks[static_cast<int>(which)] = std::move(fn);
}

// Drops dead tweens and sequence children from the active list, then frees the dead slots. Advance
// calls it before and after its pass, not within it, because the pass walks active_ by index.
void TweenCore::Collect() {
    if (!needsCompact_) return;
    std::erase_if(active_, [this](uint32_t s) {
        const TweenRecord& r = Hot(s);
        return r.state != TweenState::Alive || r.parent != 0;
    });
    // The dead slots have left active_ by now. Freed earlier, a reused slot could stand in the
    // list twice and be stepped twice a frame.
    for (uint32_t s : pending_) {
        TweenExtra& x = Cold(s);
        // Most slots never hold a shake or a sequence: their buffers go to the next one that does.
        KeepSpare(x.path, sparePaths_);
        KeepSpare(x.children, spareChildren_);
        x.Reset();
        Hot(s).state = TweenState::Free;
        free_.push_back(s);
    }
    pending_.clear();
    needsCompact_ = false;
}

// ---- advancing -------------------------------------------------------------------------------

void TweenCore::Advance(float deltaTime, float unscaledDeltaTime) {
    // A callback that calls Advance again is ignored; otherwise Collect would shrink the list
    // under the running pass and free records still in use.
    if (advancing_) return;
    Collect();
    ++advancing_;
    const size_t n = active_.size();  // tweens made during the pass wait for the next one
    for (size_t i = 0; i < n; ++i) {
        // Read by index on each turn, because a callback that creates a tween can make the vector
        // reallocate.
        const uint32_t slot = active_[i];
        const TweenRecord& r = Hot(slot);
        // An earlier callback in this pass may have killed this tween or put it in a sequence.
        if (r.state != TweenState::Alive || r.parent != 0) continue;
        Step(slot, r.realTime ? unscaledDeltaTime : deltaTime);
    }
    --advancing_;
    Collect();
}

// Advances one top-level tween by dt. The order matters: a lost link ends the tween before
// anything is written, and a paused or inactive tween does not use up its delay.
void TweenCore::Step(uint32_t slot, double dt) {
    TweenRecord& r = Hot(slot);
    if (r.paused || r.completed) return;
    SceneObject* subject = nullptr;
    if ((r.subjectIndex || r.targetIndex) && !LinksAlive(r, &subject)) {
        KillSilently(slot);
        return;
    }
    if (r.pauseWhileInactive && !LinkActive(r)) return;
    if (r.delayElapsed < r.delay) {
        r.delayElapsed += dt;
        // The tolerance forgives rounding: a 0.5 s delay counts as over at 0.499995 s.
        if (r.delayElapsed + kEps < r.delay) return;
        // Time beyond the delay is played in the same frame: 0.48 s waited plus a 0.05 s step on a
        // 0.5 s delay leaves 0.03 s.
        dt = std::max(0.0, r.delayElapsed - r.delay);
        r.delayElapsed = r.delay;
    }
    if (!r.started) {
        if (!Start(slot, true)) return;
        subject = nullptr;  // OnStart may have changed anything
    }
    // Most frames stay inside one loop: no loop ends to cross, one value to write.
    const double position = r.position + dt;
    // Tweens of no length fail this test and go to MoveTo, which handles their loop ends.
    if (position + kEps < (r.cycle + 1) * static_cast<double>(r.duration)) {
        r.position = position;
        Render(slot, r.cycle, position - r.cycle * static_cast<double>(r.duration), true, subject);
        // The setter in Render may have killed the tween; Fire then refuses to run the callback.
        if (r.callbackMask) Fire(slot, TweenCallback::Update);
        return;
    }
    MoveTo(slot, position);
}

// Captures the start value, unless From has done so, and fires OnStart if asked. Returns false
// when a getter or the callback killed the tween.
bool TweenCore::Start(uint32_t slot, bool fire) {
    TweenRecord& r = Hot(slot);
    const uint32_t generation = r.generation;
    r.started = true;
    if (!r.captured) Capture(slot);
    if (!Alive(slot, generation)) return false;
    return !fire || Fire(slot, TweenCallback::Start);
}

// Plays a top-level tween forward to `position` (seconds over all loops), crossing loop ends.
void TweenCore::MoveTo(uint32_t slot, double position) {
    TweenRecord& r = Hot(slot);
    // Finish, Complete and Restart raise the epoch. A changed epoch means a callback moved the
    // tween elsewhere, so this walk's position is stale and it must stop.
    const uint32_t generation = r.generation, epoch = r.epoch;
    const double dur = r.duration;
    for (int guard = 0;; ++guard) {
        // With 1 s loops and a position of 2.3 from cycle 0, the walk shows the ends of loops 0
        // and 1, firing OnStepComplete after each, and then renders 0.3 s into loop 2.
        const double loopEnd = (r.cycle + 1) * dur;
        if (position + kEps < loopEnd) {
            r.position = position;
            Render(slot, r.cycle, std::max(0.0, position - r.cycle * dur), true);
            break;
        }
        // The loop's end value is written before its callbacks, so they see the object where the
        // loop ends.
        Render(slot, r.cycle, dur, true);
        if (!Alive(slot, generation) || r.epoch != epoch) return;
        // Last loop: the position stops at the loop end and time beyond it is dropped. Update
        // comes first, then StepComplete, then Complete through Finish.
        if (r.loops >= 0 && r.cycle + 1 >= r.loops) {
            r.position = loopEnd;
            if (!Fire(slot, TweenCallback::Update) || r.epoch != epoch) return;
            if (!Fire(slot, TweenCallback::StepComplete) || r.epoch != epoch) return;
            Finish(slot);
            return;
        }
        ++r.cycle;
        // Cycle and position move on before the callback, so Elapsed and CompletedLoops read from
        // inside it count the loop just ended.
        r.position = loopEnd;
        if (!Fire(slot, TweenCallback::StepComplete) || r.epoch != epoch) return;
        BeginLoop(slot);
        if (!Alive(slot, generation) || r.epoch != epoch) return;
        if (dur <= kEps || guard >= kMaxLoopsPerAdvance) {
            // Endless loops of no length turn once a frame.
            Render(slot, r.cycle, 0, true);
            break;
        }
    }
    // Update fires once for the whole step, however many loops were crossed.
    if (Alive(slot, generation) && r.epoch == epoch) Fire(slot, TweenCallback::Update);
}

// Marks the tween complete and raises the epoch, so that an outer walk of the same tween stops.
void TweenCore::Finish(uint32_t slot) {
    TweenRecord& r = Hot(slot);
    r.completed = true;
    ++r.epoch;
    if (!Fire(slot, TweenCallback::Complete)) return;
    // completed is read again because OnComplete may have called Restart, which clears it and
    // keeps the tween alive.
    if (r.autoKill && r.completed) KillNow(slot, true);
}

// A sequence must put its children back before it plays again. With Yoyo they stay at the end,
// since the next loop runs the timeline backward from there. Other kinds are computed from the
// cycle and need nothing.
void TweenCore::BeginLoop(uint32_t slot) {
    TweenRecord& r = Hot(slot);
    if (r.kind == TweenKind::Sequence && r.loopType != LoopType::Yoyo) Rewind(slot);
}

void TweenCore::Render(uint32_t slot, int cycle, double local, bool fire, SceneObject* subject) {
    TweenRecord& r = Hot(slot);
    const double dur = r.duration;
    // A tween of no length shows its end value.
    float t = dur > 0 ? static_cast<float>(std::clamp(local / dur, 0.0, 1.0)) : 1.f;
    // Odd loops run backward. Mirroring the time before easing retraces the same curve: a quarter
    // into loop 1 shows the value of three quarters into loop 0.
    if (r.loopType == LoopType::Yoyo && (cycle & 1)) t = 1.f - t;
    const float e = Evaluate(r.ease, t, r.easeAmount, r.easePeriod);
    if (r.kind == TweenKind::Sequence) {
        // An ease may overshoot, but a timeline has nothing before 0 or after its end, so the
        // eased time is clamped.
        SequenceTo(slot, std::clamp(static_cast<double>(e) * dur, 0.0, dur), fire);
        return;
    }
    // Incremental loops add the loop number to the eased value: halfway through loop 2 gives 2.5,
    // so a tween from 0 to 10 stands at 25.
    Apply(slot, e, r.loopType == LoopType::Incremental ? cycle : 0, subject);
}

// Reads the start value into a and settles the end value in b, once per tween. It runs at the
// first played frame or earlier from From. Getters are outside code, so callers check that the
// tween is still alive afterwards.
void TweenCore::Capture(uint32_t slot) {
    TweenRecord& r = Hot(slot);
    TweenExtra& x = Cold(slot);
    r.captured = true;
    SceneObject* subject = Subject(r);
    Transform* tr = subject ? &subject->transform() : nullptr;
    // Cleared for kinds that have no start and end pair to exchange for From.
    bool swappable = true;
    switch (r.kind) {
        case TweenKind::Float:
        case TweenKind::Fill:
            if (x.getFloat) r.a.x = x.getFloat();
            // A start of 3 with a relative end of 2 gives 5. With From the swap below then plays
            // from 5 back to 3.
            if (r.relative) r.b.x += r.a.x;
            break;
        case TweenKind::Vector:
            if (x.getVector) r.a = FromVec(x.getVector());
            if (r.relative) r.b = r.b + r.a;
            break;
        case TweenKind::Color:
            if (x.getColor) r.a = FromColor(x.getColor());
            if (r.relative) r.b = r.b + r.a;
            break;
        case TweenKind::Fade:
            if (x.getColor) r.a.x = x.getColor().a;
            if (r.relative) r.b.x += r.a.x;
            break;
        case TweenKind::Position:
        case TweenKind::Jump:
            if (tr) r.a = FromVec(tr->position());
            if (r.relative) r.b = r.b + r.a;
            break;
        case TweenKind::LocalPosition:
        case TweenKind::LocalJump:
            if (tr) r.a = FromVec(tr->localPosition());
            if (r.relative) r.b = r.b + r.a;
            break;
        case TweenKind::Scale:
            if (tr) r.a = FromVec(tr->localScale());
            if (r.relative) r.b = r.b + r.a;
            break;
        case TweenKind::PositionAxis:
        case TweenKind::LocalPositionAxis:
            if (tr) {
                Vector3 v = r.kind == TweenKind::PositionAxis ? tr->position() : tr->localPosition();
                r.a.x = Axis(v, r.axis);
            }
            if (r.relative) r.b.x += r.a.x;
            break;
        case TweenKind::Rotation:
        case TweenKind::LocalRotation:
            if (tr) r.a = FromQuat(r.kind == TweenKind::Rotation ? tr->rotation() : tr->localRotation());
            if (r.relative) {
                // A quaternion can't tell a full turn from none, so the angles are kept and scaled
                // during playback. From needs two end rotations to swap and takes the other
                // branch.
                if (r.hasEuler && !r.from) {
                    // Relative Euler turns go the full way about the object's own axes.
                    r.kind =
                        r.kind == TweenKind::Rotation ? TweenKind::RotationBy : TweenKind::LocalRotationBy;
                    r.b = r.p;
                    swappable = false;
                } else {
                    // The offset is applied after the start rotation, from the Euler angles in p
                    // when they were given, otherwise from the quaternion in b.
                    r.b = FromQuat(ToQuat(r.a) * (r.hasEuler ? Quaternion::Euler(Xyz(r.p)) : ToQuat(r.b)));
                }
            }
            break;
        case TweenKind::RotationEuler:
        case TweenKind::LocalRotationEuler:
            if (tr)
                r.a =
                    FromVec(r.kind == TweenKind::RotationEuler ? tr->eulerAngles() : tr->localEulerAngles());
            if (r.relative) r.b = r.b + r.a;
            break;
        case TweenKind::PunchPosition:
        case TweenKind::ShakePosition:
            // Punches and shakes keep the resting value in a and add their offset to it.
            if (tr) r.a = FromVec(tr->localPosition());
            swappable = false;
            break;
        case TweenKind::PunchScale:
        case TweenKind::ShakeScale:
            if (tr) r.a = FromVec(tr->localScale());
            swappable = false;
            break;
        case TweenKind::PunchRotation:
        case TweenKind::ShakeRotation:
            if (tr) r.a = FromQuat(tr->localRotation());
            swappable = false;
            break;
        case TweenKind::RotationBy:
        case TweenKind::LocalRotationBy:
        case TweenKind::Text:
        case TweenKind::Interval:
        case TweenKind::Sequence:
            swappable = false;
            break;
    }
    if (r.kind == TweenKind::ShakePosition || r.kind == TweenKind::ShakeScale ||
        r.kind == TweenKind::ShakeRotation) {
        // The shake points are drawn once, when it starts: a seed replays the same shake.
        const Vector3 strength = Xyz(r.p);
        const float randomness = r.p.w;
        const bool fadeOut = r.fadeOut;
        // param is points per second: 10 over 0.5 s makes 5 points. At least 2 keeps very short
        // shakes moving.
        const int n = std::max(2, static_cast<int>(std::lround(r.param * r.duration)));
        // Takes a buffer left by an earlier shake instead of allocating, if this slot has none.
        if (x.path.capacity() == 0) x.path = SpareVector(sparePaths_);
        x.path.clear();
        // Room for a common shake at least, so that every kept buffer fits the next one.
        x.path.reserve(std::max<size_t>(static_cast<size_t>(n) + 1, kShakePoints));
        Vector3 dir = RandomDirection();
        for (int i = 0; i < n; ++i) {
            // With 5 points the strengths are 1, 0.8, 0.6, 0.4 and 0.2.
            const float fade = fadeOut ? static_cast<float>(n - i) / static_cast<float>(n) : 1.f;
            x.path.push_back(Vector3::Scale(dir, strength) * fade);
            // The next point lies opposite the last one, turned by a random angle within
            // randomness, so the object swings across its resting place instead of drifting.
            dir = Quaternion::AngleAxis(Random::Range(-randomness, randomness), RandomDirection()) * -dir;
        }
        // The closing zero brings the object back exactly to its resting value.
        x.path.push_back({});
    }
    // For From, the given value becomes the start and the captured one the end. This must follow
    // the relative step, which needs the original start.
    if (r.from && swappable) std::swap(r.a, r.b);
}

// Writes the value for eased time e. The first switch serves kinds that use functions or write
// nothing; the second needs a living subject and its transform.
void TweenCore::Apply(uint32_t slot, float e, int increments, SceneObject* subject) {
    TweenRecord& r = Hot(slot);
    const float k = e + static_cast<float>(increments);
    switch (r.kind) {
        case TweenKind::Interval:
        case TweenKind::Sequence:
            return;
        case TweenKind::Float: {
            TweenExtra& x = Cold(slot);
            if (x.setFloat) x.setFloat(LerpU(r.a.x, r.b.x, k));
            return;
        }
        case TweenKind::Fill: {
            TweenExtra& x = Cold(slot);
            // Overshooting eases and Incremental loops are held within 0 to 1 here.
            if (x.setFloat) x.setFloat(Mathf::Clamp01(LerpU(r.a.x, r.b.x, k)));
            return;
        }
        case TweenKind::Vector: {
            TweenExtra& x = Cold(slot);
            if (x.setVector) x.setVector(Xyz(LerpU(r.a, r.b, k)));
            return;
        }
        case TweenKind::Color: {
            TweenExtra& x = Cold(slot);
            if (x.setColor) x.setColor(ToColor(LerpU(r.a, r.b, k)));
            return;
        }
        case TweenKind::Fade: {
            TweenExtra& x = Cold(slot);
            if (!x.setColor) return;
            // The colour is read anew on each write and just its alpha replaced, so something else
            // may change the other channels meanwhile.
            Color c = x.getColor ? x.getColor() : Color{};
            c.a = LerpU(r.a.x, r.b.x, k);
            x.setColor(c);
            return;
        }
        case TweenKind::Text: {
            TweenExtra& x = Cold(slot);
            const int n = static_cast<int>(x.glyphEnds.size());
            // The small addition keeps rounding from holding back a glyph: 2.99995 would otherwise
            // floor to 2 instead of 3.
            const int count =
                std::clamp(static_cast<int>(std::floor(e * static_cast<float>(n) + 1e-4f)), 0, n);
            // The text changes in steps, so frames that reveal nothing new skip the setter.
            if (count == x.shownCount) return;
            x.shownCount = count;
            // glyphEnds holds where each glyph ends in the text, so the cut falls between glyphs
            // and not inside one of several bytes.
            x.shown.assign(x.text, 0, count > 0 ? x.glyphEnds[count - 1] : 0);  // reuses its buffer
            if (x.setText) x.setText(x.shown);
            return;
        }
        default:
            break;
    }
    // Step passes the subject it has just checked; other paths leave it null and it is looked up
    // here.
    if (!subject) subject = Subject(r);
    if (!subject) return;
    Transform& tr = subject->transform();
    switch (r.kind) {
        case TweenKind::Position:
            tr.SetPosition(Xyz(LerpU(r.a, r.b, k)));
            break;
        case TweenKind::LocalPosition:
            tr.SetLocalPosition(Xyz(LerpU(r.a, r.b, k)));
            break;
        case TweenKind::Scale:
            tr.SetLocalScale(Xyz(LerpU(r.a, r.b, k)));
            break;
        case TweenKind::PositionAxis: {
            // The other two axes are taken as they are now, so separate tweens can drive x and y
            // of one object.
            Vector3 v = tr.position();
            Axis(v, r.axis) = LerpU(r.a.x, r.b.x, k);
            tr.SetPosition(v);
            break;
        }
        case TweenKind::LocalPositionAxis: {
            Vector3 v = tr.localPosition();
            Axis(v, r.axis) = LerpU(r.a.x, r.b.x, k);
            tr.SetLocalPosition(v);
            break;
        }
        case TweenKind::Rotation:
            tr.SetRotation(Quaternion::SlerpUnclamped(ToQuat(r.a), ToQuat(r.b), e));
            break;
        case TweenKind::LocalRotation:
            tr.SetLocalRotation(Quaternion::SlerpUnclamped(ToQuat(r.a), ToQuat(r.b), e));
            break;
        case TweenKind::RotationEuler:
            tr.SetRotation(Quaternion::Euler(Xyz(LerpU(r.a, r.b, k))));
            break;
        case TweenKind::LocalRotationEuler:
            tr.SetLocalRotation(Quaternion::Euler(Xyz(LerpU(r.a, r.b, k))));
            break;
        case TweenKind::RotationBy:
            // Scaling the angles allows full turns: 360 degrees at k = 0.5 gives 180.
            tr.SetRotation(ToQuat(r.a) * Quaternion::Euler(Xyz(r.b) * k));
            break;
        case TweenKind::LocalRotationBy:
            tr.SetLocalRotation(ToQuat(r.a) * Quaternion::Euler(Xyz(r.b) * k));
            break;
        case TweenKind::Jump:
        case TweenKind::LocalJump: {
            Vector3 v = Xyz(LerpU(r.a, r.b, k));
            // param is the number of hops. With 2 hops and e = 0.25, f and u are 0.5, the top of
            // the first hop.
            const float f = e * static_cast<float>(std::max(1, r.param));
            const float u = f - std::floor(f);
            // The parabola 4u(1 - u) is 0 at both ends of a hop and 1 in its middle, so p.x is the
            // full height above the straight path.
            v.y += r.p.x * 4.f * u * (1.f - u);
            if (r.kind == TweenKind::Jump)
                tr.SetPosition(v);
            else
                tr.SetLocalPosition(v);
            break;
        }
        case TweenKind::PunchPosition:
            // The offset is added to the captured value and not to the current one, so offsets do
            // not pile up over frames.
            tr.SetLocalPosition(Xyz(r.a) + PunchOffset(Xyz(r.p), r.param, r.p.w, e));
            break;
        case TweenKind::PunchScale:
            tr.SetLocalScale(Xyz(r.a) + PunchOffset(Xyz(r.p), r.param, r.p.w, e));
            break;
        case TweenKind::PunchRotation:
            tr.SetLocalRotation(ToQuat(r.a) * Quaternion::Euler(PunchOffset(Xyz(r.p), r.param, r.p.w, e)));
            break;
        case TweenKind::ShakePosition:
            tr.SetLocalPosition(Xyz(r.a) + ShakeOffset(Cold(slot).path, e));
            break;
        case TweenKind::ShakeScale:
            tr.SetLocalScale(Xyz(r.a) + ShakeOffset(Cold(slot).path, e));
            break;
        case TweenKind::ShakeRotation:
            tr.SetLocalRotation(ToQuat(r.a) * Quaternion::Euler(ShakeOffset(Cold(slot).path, e)));
            break;
        default:
            break;
    }
}

// ---- sequences -------------------------------------------------------------------------------

// Moves a sequence's timeline to t: forward, its items are played in order; backward (yoyo),
// in reverse. Callbacks fire as the timeline crosses them.
void TweenCore::SequenceTo(uint32_t slot, double t, bool fire) {
    TweenExtra& x = Cold(slot);
    const uint32_t generation = Hot(slot).generation;
    const double prev = x.cursorPrev;
    x.cursorPrev = t;
    auto& items = x.children;  // fixed once the sequence has started
    if (t >= prev) {
        for (size_t i = 0; i < items.size(); ++i) {
            SequenceEntry& e = items[i];
            // Entries are kept in the order they were built, not sorted by start, so a later one
            // may still be due and the loop can't stop here.
            if (e.start > t + kEps) continue;
            if (e.isCallback) {
                // lastLocal is negative until an entry is reached. A callback then holds 0, which
                // keeps it from firing twice in one pass, and a tween holds its seconds played.
                if (e.lastLocal >= 0) continue;
                e.lastLocal = 0;
                if (fire && e.callback) {
                    // Moved out while it runs and put back afterwards, so a later loop can fire it
                    // again.
                    auto fn = std::move(e.callback);
                    fn();
                    e.callback = std::move(fn);
                }
            } else {
                if (e.lastLocal >= e.span) continue;
                // Snapped to the full span within the tolerance, so the child lands on its end
                // value and is skipped afterwards. A child from 1 s to 3 s gets 0.5 at t = 1.5 and
                // 2 at t = 4.
                const double local = t + kEps >= e.start + e.span ? e.span : std::max(0.0, t - e.start);
                ChildTo(e, local, fire, true);
                e.lastLocal = local;
            }
            if (!Alive(slot, generation)) return;
        }
    } else {
        // Going back, the later entry is undone first, so where two drive the same property the
        // earlier one has the last word.
        for (size_t i = items.size(); i-- > 0;) {
            SequenceEntry& e = items[i];
            if (e.lastLocal < 0) continue;
            if (e.isCallback) {
                // A callback fires on the way back once the timeline drops below its time, and is
                // then marked unreached for the next forward pass.
                if (t + kEps >= e.start) continue;
                e.lastLocal = -1;
                if (fire && e.callback) {
                    auto fn = std::move(e.callback);
                    fn();
                    e.callback = std::move(fn);
                }
            } else {
                // A timeline before the child's start gives 0, which puts the child back at its
                // beginning.
                const double local = std::clamp(t - e.start, 0.0, e.span);
                if (local == e.lastLocal) continue;
                ChildTo(e, local, fire, false);
                e.lastLocal = local;
            }
            if (!Alive(slot, generation)) return;
        }
    }
}

// Puts a sequence's child at `local` seconds of its own span (delay and loops included).
void TweenCore::ChildTo(SequenceEntry& entry, double local, bool fire, bool forward) {
    const uint32_t slot = entry.slot;
    // A child killed on its own leaves a gap; the rest of the sequence plays on.
    if (!Alive(slot, entry.generation)) return;
    TweenRecord& c = Hot(slot);
    if ((c.subjectIndex || c.targetIndex) && !LinksAlive(c)) {
        KillSilently(slot);
        return;
    }
    const uint32_t generation = c.generation;
    if (local + kEps < c.delay) {
        if (c.started) {
            // Back before its start: show the start value.
            while (c.cycle > 0) Render(slot, c.cycle--, 0, false);
            c.position = 0;
            Render(slot, 0, 0, false);
        }
        // A child that has not started shows nothing during its delay, so its start value is read
        // when the delay ends.
        return;
    }
    if (!c.started && !Start(slot, fire)) return;
    const double dur = c.duration;
    const int loops = std::max(1, c.loops);
    const double full = dur * loops;
    // With a 0.5 s delay and three 1 s loops, local 2.75 gives pos 2.25, which is cycle 2 at 0.25
    // s.
    double pos = std::max(0.0, local - c.delay);
    int cycle;
    double at;
    // The end is shown as the last loop at full length. Counted as a new loop at 0 it would jump
    // back to the start value.
    if (pos + kEps >= full) {
        pos = full;
        cycle = loops - 1;
        at = dur;
    } else {
        cycle = dur > 0 ? std::min(loops - 1, static_cast<int>(pos / dur)) : loops - 1;
        at = pos - cycle * dur;
    }
    // Loops skipped by a large step are still played to their ends, so a nested sequence reaches
    // its last items before BeginLoop rewinds it.
    while (c.cycle < cycle) {
        Render(slot, c.cycle, dur, fire);
        if (!Alive(slot, generation)) return;
        ++c.cycle;
        BeginLoop(slot);
    }
    // Going back, each loop being left is first shown at its start.
    while (c.cycle > cycle) {
        Render(slot, c.cycle, 0, fire);
        if (!Alive(slot, generation)) return;
        --c.cycle;
    }
    c.position = pos;
    Render(slot, cycle, at, fire);
    if (!fire || !Alive(slot, generation)) return;
    if (!Fire(slot, TweenCallback::Update)) return;
    // Fires on arriving at the end, not while resting there. entry.lastLocal still holds the
    // previous time, because SequenceTo updates it after this call returns.
    if (forward && pos >= full && entry.lastLocal < entry.span) Fire(slot, TweenCallback::Complete);
}

// Puts every reached child back at its start, last first, for the next loop.
void TweenCore::Rewind(uint32_t sequence) {
    TweenExtra& x = Cold(sequence);
    for (size_t i = x.children.size(); i-- > 0;) {
        SequenceEntry& e = x.children[i];
        if (!e.isCallback && Alive(e.slot, e.generation)) {
            // Moves the child without firing callbacks. One at 0 or not yet reached has no
            // progress to undo.
            if (e.lastLocal > 0) ChildTo(e, 0, false, false);
            // Going to 0 leaves a nested sequence's first items marked as reached, so its own
            // entries are reset as well.
            if (Hot(e.slot).kind == TweenKind::Sequence) Rewind(e.slot);
        }
        // Marks the entry unreached, so callbacks fire again in the next loop.
        e.lastLocal = -1;
    }
    x.cursorPrev = 0;
}

// Building is refused once playback began, because SequenceTo holds references into the entry list
// while callbacks run, and a growing list would move them.
bool TweenCore::CanBuild(uint32_t sequence) {
    const TweenRecord& s = Hot(sequence);
    if (s.kind != TweenKind::Sequence) return false;
    if (s.started || s.captured) {
        Log::Warning("Tween: a sequence can't be changed after it has started");
        return false;
    }
    return true;
}

// Checks that the child may join, then takes it over and places it on the timeline. A refused
// child is left unchanged and goes on by itself.
void TweenCore::Add(uint32_t sequence, const Tween& child, Place place, double at) {
    if (!CanBuild(sequence)) return;
    TweenCore* core = nullptr;
    uint32_t slot = 0;
    TweenRecord* c = Live(child, &core, &slot);
    if (!c || core != this) {
        Log::Warning("Tween: a sequence can only take a live tween of its own world");
        return;
    }
    if (c->parent != 0 || c->started || slot == sequence) {
        Log::Warning("Tween: a tween can join one sequence, once, before it has started");
        return;
    }
    // parent holds slot + 1, so 0 can mean none. If A contains B, adding A to B climbs from B to A
    // and is refused.
    for (uint32_t up = Hot(sequence).parent; up != 0; up = Hot(up - 1).parent)
        if (up - 1 == slot) {
            Log::Warning("Tween: a sequence can't contain itself");
            return;
        }
    if (c->loops < 0) {
        Log::Warning("Tween: endless loops play once inside a sequence");
        c->loops = 1;
    }
    // From here the regular pass skips the child, and the next Collect takes it off the active
    // list.
    c->parent = sequence + 1;
    needsCompact_ = true;
    // Measured once, on joining, so the child's delay and loops should be set before. A 0.5 s
    // delay and three 1 s loops make 3.5 s.
    const double span = static_cast<double>(c->delay) + static_cast<double>(c->duration) * c->loops;
    TweenRecord& s = Hot(sequence);
    TweenExtra& x = Cold(sequence);
    SequenceEntry e;
    e.slot = slot;
    e.generation = c->generation;
    e.span = span;
    switch (place) {
        case Place::Append:
            e.start = s.duration;
            break;
        case Place::Join:
            e.start = x.lastStart;
            break;
        case Place::Insert:
            e.start = std::max(0.0, at);
            break;
        case Place::Prepend:
            // Putting 2 s in front of an entry at 0 moves that entry to 2, and a sequence of 1 s
            // becomes 3 s long.
            for (auto& other : x.children) other.start += span;
            s.duration += static_cast<float>(span);
            e.start = 0;
            break;
    }
    x.lastStart = e.start;
    // Joined and inserted tweens may end inside the present length or beyond it; just the latter
    // makes the sequence longer.
    s.duration = std::max(s.duration, static_cast<float>(e.start + span));
    if (x.children.capacity() == 0) {
        x.children = SpareVector(spareChildren_);
        x.children.reserve(kSequenceEntries);
    }
    if (place == Place::Prepend)
        x.children.insert(x.children.begin(), std::move(e));
    else
        x.children.push_back(std::move(e));
}

void TweenCore::AddInterval(uint32_t sequence, double seconds, bool prepend) {
    // Written as a negation so that NaN is refused along with zero and negative lengths.
    if (!CanBuild(sequence) || !(seconds > 0)) return;
    if (prepend)
        for (auto& e : Cold(sequence).children) e.start += seconds;
    // An interval needs no entry: the longer duration makes the next Append start later.
    Hot(sequence).duration += static_cast<float>(seconds);
}

void TweenCore::AddCallback(uint32_t sequence, double at, std::function<void()> fn) {
    if (!CanBuild(sequence)) return;
    SequenceEntry e;
    e.isCallback = true;
    e.start = std::max(0.0, at);
    e.callback = std::move(fn);
    // A callback placed past the end lengthens the sequence so that the timeline reaches it.
    // lastStart stays as it is, so Join still pairs with the last tween.
    Hot(sequence).duration = std::max(Hot(sequence).duration, static_cast<float>(e.start));
    TweenExtra& x = Cold(sequence);
    if (x.children.capacity() == 0) {
        x.children = SpareVector(spareChildren_);
        x.children.reserve(kSequenceEntries);
    }
    x.children.push_back(std::move(e));
}

// ---- controls --------------------------------------------------------------------------------

void TweenCore::KillNow(uint32_t slot, bool fire) {
    TweenRecord& r = Hot(slot);
    // An OnKill callback or a parent may try to kill the tween again; the repeat ends here.
    if (r.state != TweenState::Alive) return;
    r.state = TweenState::Dead;  // handles read inactive from here, OnKill included
    --alive_;
    if (fire) Fire(slot, TweenCallback::Kill);
    // Children die with their sequence, after its own OnKill, and with their callbacks if it fires
    // any.
    if (r.kind == TweenKind::Sequence)
        for (size_t i = 0; i < Cold(slot).children.size(); ++i) {
            const SequenceEntry& e = Cold(slot).children[i];
            if (!e.isCallback && Alive(e.slot, e.generation)) KillNow(e.slot, fire);
        }
    // Cuts off handles and sequence entries for good, also after the slot is reused. The record
    // itself waits in pending_ until Collect, since callers further up may still hold a reference
    // to it.
    ++r.generation;
    pending_.push_back(slot);
    needsCompact_ = true;
}

void TweenCore::KillSilently(uint32_t slot) { KillNow(slot, false); }

void TweenCore::Kill(uint32_t slot, bool complete) {
    TweenRecord& r = Hot(slot);
    const uint32_t generation = r.generation;
    // A child of a sequence is killed without completing, because its parent decides its position.
    if (complete && r.parent == 0 && !r.completed) {
        const bool autoKill = r.autoKill;
        r.autoKill = true;  // finishing ends it here whatever the setting
        Complete(slot);
        // Normally Finish has killed it by now. It is still alive if a callback restarted it, for
        // instance, and is then killed below.
        if (!Alive(slot, generation)) return;
        r.autoKill = autoKill;
    }
    KillNow(slot, true);
}

void TweenCore::Complete(uint32_t slot) {
    TweenRecord& r = Hot(slot);
    if (r.parent != 0 || r.completed) return;
    const uint32_t generation = r.generation;
    ++r.epoch;  // an advance running this tween (from inside a callback) stops there
    // Treats the rest of the delay as waited.
    r.delayElapsed = r.delay;
    if (!r.started && !Start(slot, true)) return;
    if (r.loops < 0) {
        // Endless: to the end of the loop being played.
        Render(slot, r.cycle, r.duration, true);
        r.position = (r.cycle + 1) * static_cast<double>(r.duration);
        if (!Alive(slot, generation) || !Fire(slot, TweenCallback::Update)) return;
        Finish(slot);
        return;
    }
    // Walks through the remaining loops rather than jumping, so OnStepComplete fires for each one
    // on the way.
    MoveTo(slot, static_cast<double>(r.duration) * r.loops);
}

// Returns a top-level tween to its beginning without firing callbacks. started and the captured
// values are kept, so OnStart does not fire again and the tween replays from the same start value.
void TweenCore::Restart(uint32_t slot) {
    TweenRecord& r = Hot(slot);
    if (r.parent != 0) return;
    ++r.epoch;
    r.completed = false;
    r.paused = false;
    r.delayElapsed = 0;
    r.position = 0;
    // Nothing has been captured, so there is no start value to put back.
    if (!r.captured) return;
    if (r.kind == TweenKind::Sequence) {
        Rewind(slot);
    } else {
        while (r.cycle > 0) Render(slot, r.cycle--, 0, false);
        Render(slot, 0, 0, false);
    }
    r.cycle = 0;
}

void TweenCore::From(uint32_t slot) {
    TweenRecord& r = Hot(slot);
    switch (r.kind) {
        case TweenKind::Interval:
        case TweenKind::Sequence:
        case TweenKind::Text:
        case TweenKind::PunchPosition:
        case TweenKind::PunchScale:
        case TweenKind::PunchRotation:
        case TweenKind::ShakePosition:
        case TweenKind::ShakeScale:
        case TweenKind::ShakeRotation:
            Log::Warning("Tween: From() does not apply to this kind of tween");
            return;
        default:
            break;
    }
    if (r.captured) {
        Log::Warning("Tween: From() must be called before the tween starts");
        return;
    }
    const uint32_t generation = r.generation;
    r.from = true;
    // Captures now instead of at the first frame, so that the given value can be shown right away,
    // even while a delay is waited. The current value becomes the end.
    Capture(slot);
    if (Alive(slot, generation)) Apply(slot, 0.f, 0, nullptr);
}

int TweenCore::KillAll(const Object* target, bool complete) {
    if (!target) return 0;
    const uint32_t index = target->RefIndex(), generation = target->RefGeneration();
    int killed = 0;
    // Callbacks may create tweens during the loop; slots added beyond this count are not visited.
    const uint32_t n = count_;
    for (uint32_t s = 0; s < n; ++s) {
        const TweenRecord& r = Hot(s);
        if (r.state != TweenState::Alive || r.targetIndex != index || r.targetGeneration != generation)
            continue;
        Kill(s, complete);
        ++killed;
    }
    return killed;
}

int TweenCore::KillAll(bool complete) {
    int killed = 0;
    const uint32_t n = count_;
    for (uint32_t s = 0; s < n; ++s) {
        const TweenRecord& r = Hot(s);
        // Children are not killed or counted here by themselves; they go with their sequence.
        if (r.state != TweenState::Alive || r.parent != 0) continue;
        Kill(s, complete);
        ++killed;
    }
    return killed;
}

// Paused, delayed and sequence-driven tweens count too. One that completed and was kept does not.
bool TweenCore::IsTweening(const Object* target) {
    if (!target) return false;
    const uint32_t index = target->RefIndex(), generation = target->RefGeneration();
    for (uint32_t s = 0; s < count_; ++s) {
        const TweenRecord& r = Hot(s);
        if (r.state == TweenState::Alive && !r.completed && r.targetIndex == index &&
            r.targetGeneration == generation)
            return true;
    }
    return false;
}

}  // namespace platform
