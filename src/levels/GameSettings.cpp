/*
 * Repairs the door and balloon coefficients when the settings are enabled, then derives door
 * health and the balloon cap from them as straight lines, base plus step times n.
 */
#include "levels/GameSettings.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/math/Mathf.h"

namespace Game::Settings {

namespace {

// Keeps `value` when it is at least `least`, else says so once and takes `fallback`.
void Check(const char* name, int& value, int least, int fallback) {
    if (value >= least) return;
    platform::Log::Error("GameSettings: " + std::string(name) + " is " + std::to_string(value) +
                         ", below its least sound value " + std::to_string(least) + "; " +
                         std::to_string(fallback) + " is used");
    value = fallback;
}

int Line(int step, int base, int n) {
    // The product is formed in double because an int product could overflow before the clamp. Step
    // 5, base 10 and n 3 give 25.
    return platform::Mathf::ClampToInt(static_cast<double>(n) * step + base);
}

}  // namespace

void GameSettings::OnEnable() {
    const GameSettings defaults;
    // A step may be zero, which keeps the line flat, but a base must be at least 1, so results
    // stay positive for n from zero up.
    Check("doorHealthStep", doorHealthStep, 0, defaults.doorHealthStep);
    Check("doorHealthBase", doorHealthBase, 1, defaults.doorHealthBase);
    Check("baloonCapStep", baloonCapStep, 0, defaults.baloonCapStep);
    Check("baloonCapBase", baloonCapBase, 1, defaults.baloonCapBase);
}

int GameSettings::DoorHealth(int doorLevel) const { return Line(doorHealthStep, doorHealthBase, doorLevel); }

int GameSettings::BaloonCap(int counter) const { return Line(baloonCapStep, baloonCapBase, counter); }

}  // namespace Game::Settings
