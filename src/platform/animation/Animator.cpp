// The animator's playback: time, events, transitions, cross-fades and pose writing.
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/math/Mathf.h"

namespace platform {
namespace {

// Frame times are floats summed in doubles: 0.7f steps fall a hair short of 0.7. Event intervals
// are shifted by this much, and since they tile, each event still fires exactly once.
constexpr double kTimeEpsilon = 1e-5;
// Bounds the chain of transitions in one update: leftover time running through very short clips
// could otherwise pass through state after state.
constexpr int kMaxTransitionsPerUpdate = 8;
// Caps event replay when one step spans a huge number of loops of a short clip; only the latest
// loops are walked.
constexpr long kMaxLoopsPerUpdate = 1000;

Quaternion ToQuaternion(Vector4 v) { return {v.x, v.y, v.z, v.w}; }
Vector4 FromQuaternion(Quaternion q) { return {q.x, q.y, q.z, q.w}; }

// Gives GetCurrentStateName something lasting to refer to when there is no state, since it returns
// a reference.
const std::string& NoName() {
    static const std::string none;
    return none;
}

}  // namespace

// ---- setup ---------------------------------------------------------------------------------

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    // Values are indexed by the old controller's parameter order, so they are dropped and refilled
    // from the new defaults.
    values_.clear();
    velocities_.clear();
    SyncParameters();
    current_ = previous_ = {};
    fading_ = false;
    bound_ = false;
    // Tells a CallEvent further up the stack that its handler replaced what was playing, so the
    // running update stops.
    ++playSerial_;
}

// Appends defaults for parameters declared since the last call and leaves existing values alone.
// This works because the controller only adds parameters at the end, so an index keeps its
// meaning.
void Animator::SyncParameters() {
    if (!controller_) return;
    const auto& params = controller_->parameters();
    for (size_t i = values_.size(); i < params.size(); ++i) values_.push_back(params[i].defaultValue);
    velocities_.resize(values_.size(), 0.f);
}

// Stores or replaces the colour setter for (path, name). One entry can hold a colour and a float
// setter under the same key, each filled by its own Bind method. Clearing bound_ makes the next
// update resolve the targets again.
void Animator::BindColor(std::string path, std::string name, std::function<void(Color)> setter) {
    for (auto& b : customBindings_)
        if (b.path == path && b.name == name) {
            b.color = std::move(setter);
            bound_ = false;
            return;
        }
    customBindings_.push_back({std::move(path), std::move(name), std::move(setter), {}});
    bound_ = false;
}

void Animator::BindFloat(std::string path, std::string name, std::function<void(float)> setter) {
    for (auto& b : customBindings_)
        if (b.path == path && b.name == name) {
            b.number = std::move(setter);
            bound_ = false;
            return;
        }
    customBindings_.push_back({std::move(path), std::move(name), {}, std::move(setter)});
    bound_ = false;
}

void Animator::Rebind() { bound_ = false; }

// Binds lazily, on a cleared bound_ or a changed controller version. Code that indexes targets_,
// receivers_ or the pose arrays relies on this having run first.
void Animator::EnsureBound() {
    if (controller_ && (!bound_ || boundVersion_ != controller_->version())) Bind();
}

// Rebuilds every table parallel to the controller's bindings and events. Playback positions
// survive, so rebinding in the middle of a clip does not restart it.
void Animator::Bind() {
    const AnimatorController& c = *controller_;
    SyncParameters();
    const auto& bindings = c.bindings();
    // Fresh targets also forget the last colour and float written, so the next pose calls those
    // setters even if the value is unchanged.
    targets_.assign(bindings.size(), {});
    for (size_t i = 0; i < bindings.size(); ++i) {
        const AnimatorController::Binding& b = bindings[i];
        Target& t = targets_[i];
        if (b.property == AnimatedProperty::Color || b.property == AnimatedProperty::Float) {
            const bool colour = b.property == AnimatedProperty::Color;
            for (size_t k = 0; k < customBindings_.size() && t.custom < 0; ++k) {
                const CustomBinding& cb = customBindings_[k];
                // The entry must have a setter of the track's own kind; a float setter under the
                // same path and name does not serve a colour track.
                if (cb.path == b.path && cb.name == b.name && (colour ? bool(cb.color) : bool(cb.number)))
                    t.custom = static_cast<int>(k);
            }
            t.resolved = t.custom >= 0;
            if (!t.resolved)
                Log::Warning("Animator on " + name() + ": no " + (colour ? "colour" : "float") +
                             " setter bound as \"" + b.name + "\" at \"" + b.path + "\"");
        } else if (Transform* tr = transform().Find(b.path)) {
            t.object = &tr->sceneObject();
            t.resolved = true;
        } else {
            Log::Warning("Animator on " + name() + ": no object at \"" + b.path + "\"");
        }
    }
    eventBase_.clear();
    size_t events = 0;
    for (const auto& s : c.states()) {
        // Flattens (state, event) into one index. States with 2, 0 and 3 events get bases 0, 2 and
        // 2, so event 1 of the third state uses receiver 3.
        eventBase_.push_back(events);
        if (s.clip) events += s.clip->events().size();
    }
    // Clears cached receivers and their reported flags, so a missing receiver is logged again
    // after a rebind.
    receivers_.assign(events, {});
    pose_.assign(bindings.size(), {});
    fromPose_.assign(bindings.size(), {});
    snapshot_.assign(bindings.size(), {});
    has_.assign(bindings.size(), 0);
    fromHas_.assign(bindings.size(), 0);
    snapshotHas_.assign(bindings.size(), 0);
    const int states = static_cast<int>(c.states().size());
    // A state index beyond the controller's list falls back to -1, which Update turns into the
    // default state.
    if (current_.state >= states) current_ = {};
    if (previous_.state >= states) fading_ = false;
    bound_ = true;
    boundVersion_ = c.version();
}

void Animator::OnActivate() { bound_ = false; }  // the hierarchy below may have changed meanwhile

// Unless the state is kept, forgets it so that the next update enters the default one. Parameter
// values are left as they are.
void Animator::OnDeactivate() {
    if (keepStateOnDisable) return;
    current_ = previous_ = {};
    fading_ = false;
    ++playSerial_;
}

// ---- parameters ----------------------------------------------------------------------------

int Animator::Parameter(std::string_view name, AnimatorParameterType type) const {
    // Resolves a name to an index into values_, or -1 if it is missing, of another type or not yet
    // synced. Callers must test for -1 before indexing. The warning comes once per name, since
    // scripts may ask every frame.
    int p = controller_ ? controller_->FindParameter(name) : -1;
    if (p >= 0 && controller_->parameters()[p].type == type)
        return p < static_cast<int>(values_.size()) ? p : -1;  // declared since the last bind
    if (std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
        warned_.emplace_back(name);
        Log::Warning("Animator on " + this->name() + ": " +
                     (p < 0 ? "no parameter \"" + std::string(name) + "\""
                            : "parameter \"" + std::string(name) + "\" is of another type"));
    }
    return -1;
}

void Animator::SetFloat(std::string_view name, float value) {
    SyncParameters();
    if (int p = Parameter(name, AnimatorParameterType::Float); p >= 0) values_[p] = value;
}

void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    SyncParameters();
    int p = Parameter(name, AnimatorParameterType::Float);
    if (p < 0) return;
    // Without a damp time the value jumps to its goal; with a damp time but no elapsed time it
    // stays put. Neither case reaches SmoothDamp.
    if (dampTime <= 0.f || deltaTime <= 0.f) {
        values_[p] = dampTime <= 0.f ? value : values_[p];
        return;
    }
    // The velocity is kept per parameter between calls, so repeated calls form one continuous
    // motion.
    values_[p] = Mathf::SmoothDamp(values_[p], value, velocities_[p], dampTime, deltaTime);
}

float Animator::GetFloat(std::string_view name) const {
    int p = Parameter(name, AnimatorParameterType::Float);
    return p >= 0 ? values_[p] : 0.f;
}

void Animator::SetInteger(std::string_view name, int value) {
    SyncParameters();
    if (int p = Parameter(name, AnimatorParameterType::Int); p >= 0) values_[p] = static_cast<float>(value);
}

int Animator::GetInteger(std::string_view name) const {
    int p = Parameter(name, AnimatorParameterType::Int);
    // All parameter types share float storage, so integers are rounded back rather than truncated.
    return p >= 0 ? static_cast<int>(std::lround(values_[p])) : 0;
}

void Animator::SetBool(std::string_view name, bool value) {
    SyncParameters();
    if (int p = Parameter(name, AnimatorParameterType::Bool); p >= 0) values_[p] = value ? 1.f : 0.f;
}

bool Animator::GetBool(std::string_view name) const {
    int p = Parameter(name, AnimatorParameterType::Bool);
    return p >= 0 && values_[p] != 0.f;
}

// The trigger stays set until a transition that tests it is taken or ResetTrigger clears it.
void Animator::SetTrigger(std::string_view name) {
    SyncParameters();
    if (int p = Parameter(name, AnimatorParameterType::Trigger); p >= 0) values_[p] = 1.f;
}

void Animator::ResetTrigger(std::string_view name) {
    SyncParameters();
    if (int p = Parameter(name, AnimatorParameterType::Trigger); p >= 0) values_[p] = 0.f;
}

bool Animator::GetTrigger(std::string_view name) const {
    int p = Parameter(name, AnimatorParameterType::Trigger);
    return p >= 0 && values_[p] != 0.f;
}

// ---- queries -------------------------------------------------------------------------------

const std::string& Animator::GetCurrentStateName() const {
    if (!controller_ || current_.state < 0 ||
        current_.state >= static_cast<int>(controller_->states().size()))
        return NoName();
    return controller_->states()[current_.state].name;
}

double Animator::ClipLength(int state) const {
    const auto& clip = controller_->states()[state].clip;
    return clip ? clip->length() : 0.0;
}

bool Animator::ClipLoops(int state) const {
    const auto& clip = controller_->states()[state].clip;
    // Demanding a positive length here lets the looping branches elsewhere divide by the length
    // and take fmod with it.
    return clip && clip->loop() && clip->length() > 0.f;
}

float Animator::normalizedTime() const {
    if (!controller_ || current_.state < 0 ||
        current_.state >= static_cast<int>(controller_->states().size()))
        return 0.f;
    const double length = ClipLength(current_.state);
    // A state without a clip, or with an empty one, counts as finished and reports 1.
    return length > 0 ? static_cast<float>(current_.time / length) : 1.f;
}

// ---- playback ------------------------------------------------------------------------------

void Animator::Enter(Playback& p, int state, float normalizedTime) {
    // Places p at a fraction of the clip. Negative fractions become 0; beyond 1, a looping clip
    // keeps the count, so 1.25 of a 2 second clip gives 2.5, while other clips stop at their end.
    p.state = state;
    const double length = ClipLength(state);
    const double t = std::max(0.0, static_cast<double>(normalizedTime)) * length;
    p.time = ClipLoops(state) ? t : std::min(t, length);
    // Makes the first step include its start instant, so an event exactly at the entry point
    // fires.
    p.fresh = true;
}

// Needs no binding, because it only moves the playback; the pose is written by the next update. An
// unknown name leaves the current state playing.
void Animator::Play(std::string_view state, float normalizedTime) {
    const int s = controller_ ? controller_->FindState(state) : -1;
    if (s < 0) {
        Log::Warning("Animator on " + name() + ": no state \"" + std::string(state) + "\" to play");
        return;
    }
    Enter(current_, s, normalizedTime);
    fading_ = false;
    ++playSerial_;
}

void Animator::CrossFade(std::string_view state, float duration, float normalizedTime) {
    const int s = controller_ ? controller_->FindState(state) : -1;
    // With nothing to fade from, or no time to fade in, this is a plain Play, which also reports
    // an unknown state.
    if (s < 0 || duration <= 0.f || current_.state < 0) {
        Play(state, normalizedTime);
        return;
    }
    // The snapshot arrays must match the controller's bindings before they are filled.
    EnsureBound();
    // Must come before the playback changes hands: it records where the properties stand at the
    // start of the fade.
    TakeSnapshot();
    previous_ = current_;
    fading_ = true;
    fadeDuration_ = duration;
    fadeElapsed_ = 0;
    Enter(current_, s, normalizedTime);
    ++playSerial_;
}

void Animator::OnFrame() {
    const TimeState& t = world().time();
    Update(unscaledTime ? t.unscaledDeltaTime : t.deltaTime);
}

// Runs one update in a fixed order: bind, step the states, take transitions, write the pose.
// Whenever a step reports that an event handler changed the playback, it returns at once without
// writing a pose, since its local data no longer describes what plays.
void Animator::Update(float dt) {
    if (!controller_ || controller_->states().empty()) return;
    const std::shared_ptr<const AnimatorController> keep = controller_;  // events may swap it
    EnsureBound();
    const auto& states = keep->states();
    if (current_.state < 0) {
        // A controller whose default is still -1 starts in state 0; the check for an empty state
        // list above makes that index valid.
        Enter(current_, std::max(0, keep->defaultState()), 0);
        fading_ = false;
    }
    const double seconds = static_cast<double>(std::max(0.f, dt)) * std::max(0.f, speed);

    // The state fading out keeps playing, and firing its events, until the fade ends.
    Advance a{};
    if (fading_) {
        if (!Step(previous_, seconds, a)) return;
        // The fade runs on animator time, so speed stretches or shortens it along with the clips,
        // and speed 0 holds it.
        fadeElapsed_ += static_cast<float>(seconds);
    }
    // Reuses a, so from here on it describes the current state's movement, which is what
    // FindTransition needs.
    if (!Step(current_, seconds, a)) return;
    // Ended before the search below, so a transition can be taken in the same update in which a
    // fade completes. While a fade runs, none is looked for.
    if (fading_ && fadeElapsed_ >= fadeDuration_) fading_ = false;

    for (int i = 0; i < kMaxTransitionsPerUpdate && !fading_; ++i) {
        double exitAt = 0;
        const AnimatorController::Transition* t = FindTransition(a, exitAt);
        if (!t) break;
        ConsumeTriggers(*t);
        // Time past the exit point carries into the next state, so chained clips keep their beat.
        const float fromSpeed = states[current_.state].speed;
        // Converts clip seconds back to animator seconds. With the exit at 1.0, an unclamped time
        // of 1.2 and state speed 2, 0.1 seconds are left; the next Step applies the new state's
        // own speed to them.
        const double leftover =
            t->hasExitTime && fromSpeed > 0.f ? std::max(0.0, a.unclamped - exitAt) / fromSpeed : 0.0;
        if (t->duration > 0.f) {
            TakeSnapshot();
            // The outgoing state has already moved by this frame's full time, so it is not stepped
            // again here.
            previous_ = current_;
            fading_ = true;
            fadeDuration_ = t->duration;
            // The fade began at the exit point, so the leftover already counts towards it.
            fadeElapsed_ = static_cast<float>(leftover);
        }
        Enter(current_, t->to, t->offset);
        // Worth doing even with no time left: the fresh playback fires the events at its entry
        // point and refills a for the next round.
        if (!Step(current_, leftover, a)) return;
        if (fading_ && fadeElapsed_ >= fadeDuration_) fading_ = false;
        if (leftover <= 0.0) break;  // one condition-driven transition a frame: no ping-pong
    }
    ApplyPose();
}

// Time beyond the end of a clip that does not loop is cut from the playback but kept in
// out.unclamped, from which Update works out the leftover.
bool Animator::Step(Playback& p, double animatorSeconds, Advance& out) {
    const float stateSpeed = std::max(0.f, controller_->states()[p.state].speed);
    const double length = ClipLength(p.state);
    out.from = p.time;
    out.unclamped = p.time + animatorSeconds * stateSpeed;
    out.to = ClipLoops(p.state) ? out.unclamped : std::min(out.unclamped, length);
    out.fresh = p.fresh;
    // Position and flag are stored before any event fires. A handler may then call Play, which
    // overwrites p, or destroy the animator, and nothing touches p afterwards.
    p.time = out.to;
    p.fresh = false;
    return FireEvents(p.state, out.from, out.to, out.fresh);
}

// Fires the events in the interval from lo, exclusive, to hi, inclusive; a fresh playback includes
// lo as well. An event at the end of a clip that does not loop fires once: later steps start at
// that end and exclude it. Stops with false as soon as a handler disturbs the playback.
bool Animator::FireEvents(int state, double lo, double hi, bool inclusive) {
    const auto& clip = controller_->states()[state].clip;
    if (!clip || clip->events().empty()) return true;
    const auto& events = clip->events();
    const double lower = inclusive ? lo - kTimeEpsilon : lo + kTimeEpsilon;
    const double upper = hi + kTimeEpsilon;
    if (!ClipLoops(state)) {
        for (size_t i = 0; i < events.size(); ++i)
            if (events[i].time > lower && events[i].time <= upper && !CallEvent(state, i)) return false;
        return true;
    }
    // Loop k holds the events at k * length + t; an end event and the next loop's start event
    // share an instant and fire in that order.
    const double length = ClipLength(state);
    // Starts one loop early so that rounding at a loop boundary cannot drop an end event; the
    // interval test below discards the extras. For a 2 second clip moving from 1.5 to 4.1, loops 0
    // to 2 are checked, and an event at 0.5 fires only at 2.5.
    long first = std::max(0L, static_cast<long>(std::floor(lower / length)) - 1);
    const long last = static_cast<long>(std::floor(upper / length));
    first = std::max(first, last - kMaxLoopsPerUpdate);
    for (long k = first; k <= last; ++k)
        for (size_t i = 0; i < events.size(); ++i) {
            const double at = static_cast<double>(k) * length + events[i].time;
            if (at > lower && at <= upper && !CallEvent(state, i)) return false;
        }
    return true;
}

// Calls the first behaviour on the object that has the event's method, caching it per event.
// Returns false when the caller must stop touching playback data.
bool Animator::CallEvent(int state, size_t index) {
    const std::string& method = controller_->states()[state].clip->events()[index].method;
    Receiver& r = receivers_[eventBase_[state] + index];
    Behaviour* b = r.behaviour.Get();
    const size_t count = sceneObject().behaviours().size();
    // A behaviour added later may come first and also have the method, so a changed count forces a
    // new search even while the cached one lives.
    if (!b || r.behaviourCount != count) {
        b = nullptr;
        // A kept list: the search ends before any handler runs, so a nested call may reuse it.
        static std::vector<Behaviour*> candidates;
        candidates.clear();
        sceneObject().GetComponents(candidates);
        for (Behaviour* c : candidates)
            if (c->HasMethod(method)) {
                b = c;
                break;
            }
        r.behaviour = b;
        r.behaviourCount = count;
    }
    if (!b) {
        // Logged once per event; playback goes on, as a missing receiver changes nothing about the
        // state.
        if (!r.reported) Log::Error("Animation event \"" + method + "\" has no receiver on " + name());
        r.reported = true;
        return true;
    }
    const Ref<Animator> self(this);
    const uint64_t serial = playSerial_;
    // Update can also be called on an inactive animator, so only a change from active to inactive
    // counts as an interruption.
    const bool wasActive = isActiveAndEnabled();
    b->CallMethod(method);
    // The handler may have destroyed, deactivated, re-bound or re-directed this animator.
    if (!self) return false;
    // The activity test is needed beside the serial, because deactivation with keepStateOnDisable
    // leaves the serial alone. A cleared bound_ means the receiver and target tables are due for a
    // rebuild.
    return playSerial_ == serial && bound_ && !(wasActive && !isActiveAndEnabled());
}

// Returns the first transition that may be taken for the step in a, or null. exitAt receives the
// clip time at which it applies, on the same unwrapped scale as a.
const AnimatorController::Transition* Animator::FindTransition(const Advance& a, double& exitAt) const {
    const auto& all = controller_->transitions();
    const int here = current_.state;
    // Any-state transitions first, then those leaving the current state, each in the order added.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& t : all) {
            if (pass == 0 ? t.from != -1 : t.from != here) continue;
            if (t.from == -1 && t.to == here && !t.canTransitionToSelf) continue;
            if (t.conditions.empty() && !t.hasExitTime) continue;  // would fire every frame
            if (!ConditionsHold(t)) continue;
            if (!t.hasExitTime) {
                exitAt = a.to;
                return &t;
            }
            const double length = ClipLength(here);
            // With no clip time to wait for, an exit time counts as reached at once.
            if (length <= 0.0) {
                exitAt = a.to;
                return &t;
            }
            const double exit = static_cast<double>(t.exitTime) * length;
            if (!ClipLoops(here)) {
                if (a.unclamped + kTimeEpsilon >= exit) {
                    // If the conditions came true only after the exit point had passed, the
                    // leftover must not reach back before this step. With the exit at 1.5 and a
                    // step from 1.8 to 1.9, exitAt is 1.8.
                    exitAt = std::max(exit, a.from);
                    return &t;
                }
                continue;
            }
            // Looping: below 1 the exit point comes once per loop, from 1 on only once.
            const double lower = a.fresh ? a.from - kTimeEpsilon : a.from + kTimeEpsilon;
            const double upper = a.to + kTimeEpsilon;
            double at = exit;
            if (t.exitTime < 1.f && at <= lower) {
                // Moves the exit point to the first loop after lower. With a 2 second clip, exit
                // time 0.5 and a step from 3.5 to 5.1, it goes from 1 to 5 and is taken there.
                at += std::ceil((lower - at) / length) * length;
                // Lower itself is excluded, so an exit point landing exactly on it belongs to the
                // previous step.
                if (at <= lower) at += length;
            }
            if (at > lower && at <= upper) {
                exitAt = at;
                return &t;
            }
        }
    return nullptr;
}

// All conditions must hold; an empty list passes, leaving the decision to the exit time.
bool Animator::ConditionsHold(const AnimatorController::Transition& t) const {
    for (const auto& c : t.conditions) {
        const float v = values_[c.parameter];
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                ok = v != 0.f;
                break;
            case AnimatorConditionMode::IfNot:
                ok = v == 0.f;
                break;
            case AnimatorConditionMode::Greater:
                ok = v > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = v < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                ok = v == c.threshold;
                break;
            case AnimatorConditionMode::NotEqual:
                ok = v != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Clears only the triggers this transition tests, so others stay set for a later one.
void Animator::ConsumeTriggers(const AnimatorController::Transition& t) {
    const auto& params = controller_->parameters();
    for (const auto& c : t.conditions)
        if (params[c.parameter].type == AnimatorParameterType::Trigger) values_[c.parameter] = 0.f;
}

// ---- pose ----------------------------------------------------------------------------------

void Animator::Sample(const Playback& p, PooledVector<Vector4>& pose, PooledVector<uint8_t>& has) const {
    // Slots with has at 0 keep stale values in pose, so readers must check has first.
    std::fill(has.begin(), has.end(), 0);
    const auto& state = controller_->states()[p.state];
    if (!state.clip) return;
    const double length = ClipLength(p.state);
    // The playback time is unwrapped, so a looping clip is wrapped here: 4.5 in a 2 second clip
    // samples 0.5.
    const double t = ClipLoops(p.state) ? std::fmod(p.time, length) : std::clamp(p.time, 0.0, length);
    const auto& tracks = state.clip->tracks();
    for (size_t j = 0; j < tracks.size(); ++j) {
        const int b = state.trackBindings[j];
        // Leaving unresolved bindings out also means WriteTarget never sees a colour or float
        // target without a setter index.
        if (!targets_[b].resolved) continue;
        pose[b] = tracks[j].Sample(static_cast<float>(t));
        has[b] = 1;
    }
}

Vector4 Animator::ReadTarget(size_t i) const {
    const Target& t = targets_[i];
    SceneObject* o = t.object.Get();
    switch (controller_->bindings()[i].property) {
        case AnimatedProperty::LocalPosition:
            return o ? Vector4(o->transform().localPosition(), 0) : Vector4{};
        case AnimatedProperty::LocalRotation:
            return o ? FromQuaternion(o->transform().localRotation())
                     : FromQuaternion(Quaternion::Identity());
        case AnimatedProperty::LocalScale:
            return o ? Vector4(o->transform().localScale(), 0) : Vector4{};
        case AnimatedProperty::Color:
        case AnimatedProperty::Float:
            return t.last;
    }
    return {};
}

void Animator::TakeSnapshot() {
    for (size_t i = 0; i < targets_.size(); ++i) {
        const Target& t = targets_[i];
        const bool custom = t.custom >= 0;
        // Colour and float targets have a starting value only once something was written; the
        // others need a living object.
        snapshotHas_[i] = custom ? t.hasLast : t.object.IsAlive();
        if (snapshotHas_[i]) snapshot_[i] = ReadTarget(i);
    }
}

void Animator::WriteTarget(size_t i, Vector4 v) {
    Target& t = targets_[i];
    const AnimatedProperty property = controller_->bindings()[i].property;
    if (property == AnimatedProperty::Color || property == AnimatedProperty::Float) {
        // hasLast is needed as well, so the first write goes through even when it equals the
        // initial content of last.
        if (t.hasLast && t.last == v) return;
        t.last = v;
        t.hasLast = true;
        const CustomBinding& cb = customBindings_[t.custom];
        if (property == AnimatedProperty::Color)
            cb.color(Color(v.x, v.y, v.z, v.w));
        else
            cb.number(v.x);
        return;
    }
    SceneObject* o = t.object.Get();
    if (!o) return;
    // Unchanged values are not written, so renderers and physics keep their caches.
    Transform& tr = o->transform();
    switch (property) {
        case AnimatedProperty::LocalPosition:
            if (tr.localPosition() != v.Xyz()) tr.SetLocalPosition(v.Xyz());
            break;
        case AnimatedProperty::LocalRotation:
            if (tr.localRotation() != ToQuaternion(v)) tr.SetLocalRotation(ToQuaternion(v));
            break;
        case AnimatedProperty::LocalScale:
            if (tr.localScale() != v.Xyz()) tr.SetLocalScale(v.Xyz());
            break;
        default:
            break;
    }
}

// Samples the current state, mixes in the outgoing one during a fade, then writes each slot that
// holds a value.
void Animator::ApplyPose() {
    Sample(current_, pose_, has_);
    if (fading_) {
        Sample(previous_, fromPose_, fromHas_);
        const float w = fadeDuration_ > 0.f ? Mathf::Clamp01(fadeElapsed_ / fadeDuration_) : 1.f;
        const auto& bindings = controller_->bindings();
        for (size_t i = 0; i < pose_.size(); ++i) {
            if (!has_[i] && !fromHas_[i]) continue;
            // A property only one side animates blends with where it stood when the fade began.
            const Vector4 rest = snapshotHas_[i] ? snapshot_[i] : (has_[i] ? pose_[i] : fromPose_[i]);
            const Vector4 a = fromHas_[i] ? fromPose_[i] : rest;
            // For a property only the new state animates, with snapshot 2, pose 10 and w 0.25, the
            // result is 4.
            const Vector4 b = has_[i] ? pose_[i] : rest;
            pose_[i] = bindings[i].property == AnimatedProperty::LocalRotation
                           ? FromQuaternion(Quaternion::Slerp(ToQuaternion(a), ToQuaternion(b), w))
                           : Vector4::Lerp(a, b, w);
            // Lets the loop below also write properties that only the outgoing state animates.
            has_[i] = 1;
        }
    }
    for (size_t i = 0; i < pose_.size(); ++i)
        if (has_[i]) WriteTarget(i, pose_[i]);
}

}  // namespace platform
