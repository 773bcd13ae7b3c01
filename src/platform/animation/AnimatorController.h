// The state machine an animator runs: states (each a clip and a speed), parameters, and the
// transitions between states. Build it once, then share it between animators; they never change it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationClip.h"

namespace platform {

enum class AnimatorParameterType : uint8_t { Float, Int, Bool, Trigger };

// If/IfNot test bools and triggers; Greater/Less test floats and ints; Equals/NotEqual ints.
enum class AnimatorConditionMode : uint8_t { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    std::string from;  // "" is any state
    std::string to;
    std::vector<AnimatorCondition> conditions;  // all must hold
    bool hasExitTime = false;                   // also wait for the source to reach exitTime
    float exitTime = 1;                         // normalized time of the source state
    float duration = 0;                         // cross-fade, in seconds of animator time
    float offset = 0;                           // normalized start time in the destination
    bool canTransitionToSelf = false;           // any-state transitions only
};

class AnimatorController {
public:
    struct State {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;
        float speed = 1;
        std::vector<int> trackBindings;  // per clip track, an index into bindings()
    };
    struct Parameter {
        std::string name;
        AnimatorParameterType type;
        float defaultValue;  // ints and bools as numbers
    };
    // A property some clip animates: the union over states, so that each animator resolves it once.
    struct Binding {
        std::string path;
        AnimatedProperty property;
        std::string name;
    };
    struct Condition {
        int parameter;
        AnimatorConditionMode mode;
        float threshold;
    };
    struct Transition {
        int from;  // -1: any state
        int to;
        std::vector<Condition> conditions;
        bool hasExitTime;
        float exitTime, duration, offset;
        bool canTransitionToSelf;
    };

    // The first state added is the default one. Returns the state's index.
    int AddState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed = 1);
    void SetDefaultState(std::string_view name);

    int AddFloat(std::string name, float value = 0);
    int AddInt(std::string name, int value = 0);
    int AddBool(std::string name, bool value = false);
    int AddTrigger(std::string name);

    // Its states and parameters must exist already; false (and an error line) otherwise.
    bool AddTransition(const AnimatorTransition& transition);

    int FindState(std::string_view name) const;      // -1 when absent
    int FindParameter(std::string_view name) const;  // -1 when absent
    int defaultState() const { return defaultState_; }
    const std::vector<State>& states() const { return states_; }
    const std::vector<Parameter>& parameters() const { return parameters_; }
    const std::vector<Transition>& transitions() const { return transitions_; }
    const std::vector<Binding>& bindings() const { return bindings_; }
    // Bumped by every change; animators re-bind when it moves.
    uint32_t version() const { return version_; }

private:
    int AddParameter(std::string name, AnimatorParameterType type, float value);

    std::vector<State> states_;
    std::vector<Parameter> parameters_;
    std::vector<Transition> transitions_;
    std::vector<Binding> bindings_;
    int defaultState_ = -1;
    uint32_t version_ = 0;
};

}  // namespace platform
