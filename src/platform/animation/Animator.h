// Plays an animator controller on its scene object: advances the current state each frame, fires
// the clips' events on the object's behaviours, takes transitions and writes the pose.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/core/Behaviour.h"
#include "platform/core/BehaviourPool.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"

namespace platform {

class Animator : public Behaviour {
public:
    float speed = 1;                  // 0 freezes the pose in place; below 0 counts as 0
    bool unscaledTime = false;        // UI animators run on while the time scale is 0
    bool keepStateOnDisable = false;  // else activation restarts the default state

    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

    // Colour and float tracks write through setters bound by (path, name), since what they drive
    // (a material, a light, a widget) lives outside the engine core.
    void BindColor(std::string path, std::string name, std::function<void(Color)> setter);
    void BindFloat(std::string path, std::string name, std::function<void(float)> setter);
    // Looks the animated objects up again (after the hierarchy below changed).
    void Rebind();

    // Switches at once, without a fade; the new state starts playing at the next update.
    void Play(std::string_view state, float normalizedTime = 0);
    void CrossFade(std::string_view state, float duration, float normalizedTime = 0);

    // Parameters keep their values while the animator is inactive, so a trigger set just before
    // activation is seen by the first update.
    void SetFloat(std::string_view name, float value);
    // Moves towards value with a critically damped step of dampTime over deltaTime.
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetTrigger(std::string_view name) const;

    // The state playing; during a cross-fade, the one fading in. "" without a controller.
    const std::string& GetCurrentStateName() const;
    bool IsInTransition() const { return fading_; }
    // Clip time over clip length; counts up past 1 for looping clips (2.25 is a quarter into the third loop).
    float normalizedTime() const;

    // Advances by dt seconds now (OnFrame does this with the frame time).
    void Update(float dt);

    void OnActivate() override;
    void OnDeactivate() override;
    void OnFrame() override;

private:
    struct Playback {
        int state = -1;
        double time = 0;    // clip seconds; not wrapped for looping clips
        bool fresh = true;  // the start instant is still to be played (its events included)
    };
    struct Advance {
        double from, to, unclamped;
        bool fresh;
    };
    struct CustomBinding {
        std::string path, name;
        std::function<void(Color)> color;
        std::function<void(float)> number;
    };
    struct Target {
        Ref<SceneObject> object;
        int custom = -1;  // index into customBindings_
        bool resolved = false;
        bool hasLast = false;
        Vector4 last;  // what was last written (colour and float targets cannot be read back)
    };
    struct Receiver {
        Ref<Behaviour> behaviour;
        size_t behaviourCount = 0;  // looked up again when behaviours come or go
        bool reported = false;
    };

    void EnsureBound();
    void Bind();
    void Enter(Playback& p, int state, float normalizedTime);
    // Moves p by animator seconds and fires the events passed; false when an event changed what plays.
    bool Step(Playback& p, double animatorSeconds, Advance& out);
    bool FireEvents(int state, double lo, double hi, bool inclusive);
    bool CallEvent(int state, size_t index);
    const AnimatorController::Transition* FindTransition(const Advance& a, double& exitAt) const;
    bool ConditionsHold(const AnimatorController::Transition& t) const;
    void ConsumeTriggers(const AnimatorController::Transition& t);
    void Sample(const Playback& p, PooledVector<Vector4>& pose, PooledVector<uint8_t>& has) const;
    Vector4 ReadTarget(size_t binding) const;
    void WriteTarget(size_t binding, Vector4 v);
    void TakeSnapshot();
    void ApplyPose();
    void SyncParameters();
    int Parameter(std::string_view name, AnimatorParameterType type) const;
    double ClipLength(int state) const;
    bool ClipLoops(int state) const;

    std::shared_ptr<const AnimatorController> controller_;
    uint32_t boundVersion_ = 0;
    bool bound_ = false;
    PooledVector<float> values_;      // per parameter
    PooledVector<float> velocities_;  // damped SetFloat state, per parameter
    PooledVector<CustomBinding> customBindings_;
    PooledVector<Target> targets_;    // per controller binding
    PooledVector<size_t> eventBase_;  // per state, its first entry in receivers_
    PooledVector<Receiver> receivers_;
    PooledVector<Vector4> pose_, fromPose_, snapshot_;
    PooledVector<uint8_t> has_, fromHas_, snapshotHas_;
    Playback current_, previous_;
    bool fading_ = false;
    float fadeDuration_ = 0, fadeElapsed_ = 0;
    uint64_t playSerial_ = 0;                  // bumped by Play and CrossFade
    mutable std::vector<std::string> warned_;  // parameter names already warned about
};

}  // namespace platform
