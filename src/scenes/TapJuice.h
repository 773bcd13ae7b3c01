// Feel for every tap: a button squashes and springs back, buzzes lightly and clicks; a tap on the
// playfield clicks too (the balloon's bounce and buzz are the spawner's own).
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/math/Vector3.h"

namespace platform {
class World;
}

namespace scenes {

class TapJuice : public platform::Behaviour {
public:
    bool sound = true;   // off where the button's own handler already clicks
    bool haptic = true;  // a light buzz; the feedback manager's spacing drops it after the handler's own
    float seconds = 0.2f;

    void Tapped();
    bool running() const { return running_; }
    // The squash and spring-back as a factor of the button's scale, t in seconds from the tap.
    static float Punch(float t, float seconds);

protected:
    void OnLateFrame() override;
    void OnDeactivate() override;

private:
    bool running_ = false;
    float t_ = 0;
    platform::Vector3 base_, written_;
};

class FieldTapSound : public platform::Behaviour {
protected:
    void OnFrame() override;
};

// Gives every player-facing button of the balloon scene its juice and the playfield its click;
// the developer panel's tools are left as they are. Call once the scene's content is built.
void AddTapJuice(platform::World& world);

}  // namespace scenes
