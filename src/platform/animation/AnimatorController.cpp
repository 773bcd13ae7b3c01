// Building the animator state machine and the union of the properties its clips animate.
#include "platform/animation/AnimatorController.h"

#include "platform/core/Log.h"

namespace platform {

// Builds the state machine that an Animator plays: states with their clips, parameters, and
// transitions resolved from names to indices. Adding a state also merges its clip's tracks into
// one shared binding list, so two clips animating the same property use the same slot and can be
// blended. States and parameters are only appended, which keeps earlier indices valid. Each
// successful change raises the version, which makes animators bind again before their next update.
// Parameters and states must exist before a transition names them.
int AnimatorController::AddState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed) {
    if (FindState(name) >= 0) Log::Warning("Animator controller: a second state named \"" + name + "\"");
    State s{std::move(name), std::move(clip), speed, {}};
    if (s.clip)
        for (const AnimationTrack& t : s.clip->tracks()) {
            int found = -1;
            for (size_t i = 0; i < bindings_.size() && found < 0; ++i)
                if (bindings_[i].property == t.property && bindings_[i].path == t.path &&
                    bindings_[i].name == t.binding)
                    found = static_cast<int>(i);
            if (found < 0) {
                found = static_cast<int>(bindings_.size());
                bindings_.push_back({t.path, t.property, t.binding});
            }
            // Keeps trackBindings parallel to the clip's tracks; Sample uses the same index for
            // both.
            s.trackBindings.push_back(found);
        }
    states_.push_back(std::move(s));
    // The first state added becomes the default until SetDefaultState names another.
    if (defaultState_ < 0) defaultState_ = 0;
    ++version_;
    return static_cast<int>(states_.size()) - 1;
}

void AnimatorController::SetDefaultState(std::string_view name) {
    int s = FindState(name);
    if (s < 0) {
        Log::Error("Animator controller: no state \"" + std::string(name) + "\" to make the default");
        return;
    }
    defaultState_ = s;
    ++version_;
}

int AnimatorController::AddParameter(std::string name, AnimatorParameterType type, float value) {
    if (int p = FindParameter(name); p >= 0) {
        Log::Warning("Animator controller: parameter \"" + name + "\" is declared twice");
        // The first declaration wins: its type and default stay, and the caller gets its index.
        return p;
    }
    parameters_.push_back({std::move(name), type, value});
    ++version_;
    return static_cast<int>(parameters_.size()) - 1;
}

int AnimatorController::AddFloat(std::string name, float value) {
    return AddParameter(std::move(name), AnimatorParameterType::Float, value);
}
int AnimatorController::AddInt(std::string name, int value) {
    return AddParameter(std::move(name), AnimatorParameterType::Int, static_cast<float>(value));
}
int AnimatorController::AddBool(std::string name, bool value) {
    return AddParameter(std::move(name), AnimatorParameterType::Bool, value ? 1.f : 0.f);
}
int AnimatorController::AddTrigger(std::string name) {
    return AddParameter(std::move(name), AnimatorParameterType::Trigger, 0.f);
}

bool AnimatorController::AddTransition(const AnimatorTransition& t) {
    // An empty source name means any state, stored as -1, which FindTransition tries before the
    // transitions of the current state.
    const int from = t.from.empty() ? -1 : FindState(t.from);
    const int to = FindState(t.to);
    if ((!t.from.empty() && from < 0) || to < 0) {
        Log::Error("Animator controller: transition \"" + t.from + "\" -> \"" + t.to +
                   "\" names a missing state");
        return false;
    }
    Transition r{from, to, {}, t.hasExitTime, t.exitTime, t.duration, t.offset, t.canTransitionToSelf};
    for (const AnimatorCondition& c : t.conditions) {
        const int p = FindParameter(c.parameter);
        if (p < 0) {
            Log::Error("Animator controller: transition \"" + t.from + "\" -> \"" + t.to +
                       "\" tests a missing parameter \"" + c.parameter + "\"");
            // Nothing has been stored yet, so a rejected transition leaves the controller and its
            // version unchanged.
            return false;
        }
        r.conditions.push_back({p, c.mode, c.threshold});
    }
    transitions_.push_back(std::move(r));
    ++version_;
    return true;
}

// A linear search that returns the first match, so with duplicate names the later state cannot be
// reached by name.
int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace platform
