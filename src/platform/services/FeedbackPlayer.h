// Feedback sequences: a player runs an ordered list of feedback steps (objects carrying
// FeedbackStep behaviours); a haptic step can be switched off without touching the others.
#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/services/Haptics.h"

namespace platform {

class FeedbackStep : public Behaviour {
public:
    bool active = true;
    virtual void PlayStep() = 0;
};

class HapticFeedback : public FeedbackStep {
public:
    HapticPattern pattern = HapticPattern::LightImpact;
    void PlayStep() override;
};

// A step that runs a callback (sound, particles, a tween).
class CallbackFeedback : public FeedbackStep {
public:
    std::function<void()> action;
    void PlayStep() override {
        if (action) action();
    }
};

class FeedbackPlayer : public Behaviour {
public:
    std::vector<Ref<SceneObject>> feedbacks;  // the steps, in order
    void PlayFeedbacks();
};

}  // namespace platform
