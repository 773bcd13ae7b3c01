// Shows what tapping is worth right now: the tap bonus as a share of the balloon's growth ("+38%"),
// rising with each tap, pulsing on it, and falling back to "+0%" when the bonus drops.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace platform {
class TextMesh3D;
}

namespace scenes {

class TapMeter : public platform::Behaviour {
public:
    platform::Ref<platform::TextMesh3D> text;
    float pulseSeconds = 0.15f;
    float pulseScale = 1.35f;

    // The bonus share of the growth, in whole percent, for a rate made of these parts.
    static int Percent(float tapBonus, float rateWithoutTaps);

protected:
    void OnLateFrame() override;

private:
    int shown_ = -1;
    int taps_ = -1;
    float pulse_ = 0;
    float baseSize_ = 0;
};

}  // namespace scenes
