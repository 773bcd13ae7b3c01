/*
 * Turns numbered haptic patterns into gamepad rumble. HapticsService counts each request and
 * forwards it to its current backend, which is DesktopHaptics unless replaced. That backend looks
 * up strength and length, opens the first game controller it finds on the first audible request
 * made while SDL video is running, and then rumbles it or, if asked, logs the pattern number.
 */
#include "platform/services/Haptics.h"

#include <SDL.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace platform {
namespace {
// Rumble strength and length per pattern, a rough match for a phone's patterns.
struct Rumble {
    float strength;
    Uint32 ms;
};
// Takes a plain int because requests carry one; a number outside the enum falls past the switch to
// the silent result.
Rumble RumbleFor(int pattern) {
    switch (static_cast<HapticPattern>(pattern)) {
        case HapticPattern::Selection:
            return {0.2f, 15};
        case HapticPattern::Success:
            return {0.6f, 120};
        case HapticPattern::Warning:
            return {0.7f, 150};
        case HapticPattern::Failure:
            return {0.9f, 220};
        case HapticPattern::LightImpact:
            return {0.3f, 25};
        case HapticPattern::MediumImpact:
            return {0.5f, 40};
        case HapticPattern::HeavyImpact:
            return {0.9f, 60};
        case HapticPattern::RigidImpact:
            return {1.0f, 30};
        case HapticPattern::SoftImpact:
            return {0.25f, 30};
        case HapticPattern::None:
            return {0.f, 0};
    }
    return {0.f, 0};
}
}  // namespace

DesktopHaptics::~DesktopHaptics() {
    if (controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
}

void DesktopHaptics::Play(const HapticRequest& r) {
    Rumble rumble = RumbleFor(r.pattern);
    // Silent patterns leave before the controller search, so they neither open a device nor write
    // a log line.
    if (rumble.ms == 0) return;
    // Only a game with a window has SDL up; headless runs never start SDL for this.
    if (!triedOpen_ && SDL_WasInit(SDL_INIT_VIDEO)) {
        // Set before the outcome is known, so the search runs once per backend even if it finds
        // nothing.
        triedOpen_ = true;
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
            for (int i = 0; i < SDL_NumJoysticks(); ++i)
                if (SDL_IsGameController(i)) {
                    controller_ = SDL_GameControllerOpen(i);
                    break;
                }
        }
    }
    if (controller_) {
        // Scales 0..1 to SDL's 16-bit range, dropping the fraction: 0.5 gives 32767. Both motors
        // get the same value.
        auto strength = static_cast<Uint16>(rumble.strength * 0xFFFF);
        SDL_GameControllerRumble(static_cast<SDL_GameController*>(controller_), strength, strength,
                                 rumble.ms);
    } else if (logPatterns) {
        Log::Info("haptic pattern " + std::to_string(r.pattern));
    }
}

HapticsService::HapticsService(World&) : backend_(std::make_unique<DesktopHaptics>()) {}

void HapticsService::Play(const HapticRequest& request) {
    // Counts requests, not rumbles: silent patterns and those without a gamepad are included.
    ++played_;
    backend_->Play(request);
}

RecordingHaptics& HapticsService::Record() {
    auto rec = std::make_unique<RecordingHaptics>();
    // The reference is taken before the move and stays valid after it, since only ownership
    // changes hands. It dangles once another backend is installed.
    RecordingHaptics& ref = *rec;
    backend_ = std::move(rec);
    return ref;
}

}  // namespace platform
