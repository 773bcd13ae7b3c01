// Tells how long a disabled button stays disabled: while it cannot be pressed its label counts
// the seconds down ("4s"), and its own text comes back when it can be pressed again.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace platform {
class Button;
class UiText;
}  // namespace platform

namespace Game::Scripts {

class CooldownText : public platform::Behaviour {
public:
    platform::Ref<platform::Button> button;
    platform::Ref<platform::UiText> label;
    std::function<float()> coolDownSeconds;  // the cool-down's length (game time), read when it begins

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    std::string idleText_;
    double endsAt_ = -1;  // game clock; below 0 while the button can be pressed
    int shownSeconds_ = -1;
};

}  // namespace Game::Scripts
