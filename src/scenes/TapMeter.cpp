#include "scenes/TapMeter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/balloons/SpawnManager.h"
#include "platform/core/Time.h"
#include "platform/render/TextMesh3D.h"

namespace scenes {

// A bonus of 0.5 on a rate of 2 gives 25. With no other growth to compare with, the result is the
// cap of 999.
int TapMeter::Percent(float tapBonus, float rateWithoutTaps) {
    if (tapBonus <= 0) return 0;
    if (rateWithoutTaps <= 0) return 999;
    return std::min(999, static_cast<int>(std::lround(100.f * tapBonus / rateWithoutTaps)));
}

// Late in each frame, turns the spawn manager's speeds into a percentage and swells the text when
// the tap count changes.
void TapMeter::OnLateFrame() {
    platform::TextMesh3D* t = text.Get();
    const auto* s = Game::Scripts::SpawnManager::Existing();
    if (!t || !s) return;
    if (baseSize_ <= 0) baseSize_ = t->fontSize;
    // The count starts at -1, so the first frame only records it and does not pulse.
    if (taps_ >= 0 && s->taps != taps_) pulse_ = pulseSeconds;
    taps_ = s->taps;
    // Nothing pumps, nothing grows: taps add nothing either.
    const int percent =
        s->isWorkerpOnPlatform
            ? Percent(s->clickSpeed, s->infilateCurrentSpeed - s->clickSpeed + s->multiplierCount)
            : 0;
    if (percent != shown_) {
        shown_ = percent;
        t->text = "+" + std::to_string(percent) + "%";
    }
    pulse_ = std::max(0.f, pulse_ - platform::Time::deltaTime());
    const float u = pulseSeconds > 0 ? pulse_ / pulseSeconds : 0;
    t->fontSize = baseSize_ * (1.f + (pulseScale - 1.f) * u);
}

}  // namespace scenes
