// The haptics library: numbered patterns played by a backend. The desktop backend rumbles a
// connected gamepad (else notes the pattern in the log when asked to); tests record requests.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/WorldSystem.h"

namespace platform {

// The library's pattern numbers.
enum class HapticPattern : int {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
    RigidImpact = 7,
    SoftImpact = 8,
    None = 9,
};

struct HapticRequest {
    int pattern = 0;
    bool fallbackToVibrate = true;  // no haptic engine: plain vibration
    bool gamepadRumble = false;
    int controllerId = -1;  // -1: all controllers
    double time = 0;        // game clock when handed over
};

class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    virtual void Play(const HapticRequest& request) = 0;
};

class RecordingHaptics : public HapticsBackend {
public:
    void Play(const HapticRequest& r) override { played.push_back(r); }
    std::vector<HapticRequest> played;
};

class DesktopHaptics : public HapticsBackend {
public:
    ~DesktopHaptics() override;
    void Play(const HapticRequest& request) override;
    bool logPatterns = false;  // a debug line per pattern when no gamepad is there

private:
    void* controller_ = nullptr;
    bool triedOpen_ = false;
};

class HapticsService : public WorldSystem {
public:
    explicit HapticsService(World&);
    void SetBackend(std::unique_ptr<HapticsBackend> backend) { backend_ = std::move(backend); }
    HapticsBackend& backend() { return *backend_; }
    void Play(const HapticRequest& request);
    // Installs a recording backend and returns it (tests).
    RecordingHaptics& Record();
    int playedCount() const { return played_; }

private:
    std::unique_ptr<HapticsBackend> backend_;
    int played_ = 0;
};

}  // namespace platform
