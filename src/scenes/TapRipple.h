// A soft disc that spreads and fades where a press lands on the playfield: every tap is seen to land.
#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace platform {
class UiImage;
class Transform;
}  // namespace platform

namespace scenes {

class TapRipple : public platform::Behaviour {
public:
    std::vector<platform::Ref<platform::UiImage>> rings;  // used in turn
    float seconds = 0.35f;
    float size = 150;  // canvas pixels at its widest

protected:
    void OnFrame() override;

private:
    std::vector<float> age_;
    size_t next_ = 0;
};

// Rings on the game panel's canvas, over the playfield and under the panels.
void AddTapRipple(platform::Transform& hud);

}  // namespace scenes
