// Shakes the virtual camera on its own object through the camera noise: a shake starts at full
// strength and fades linearly to nothing over its time; a new shake restarts it.
#pragma once

#include "framework/managers/Singleton.h"
#include "platform/core/Ref.h"
#include "platform/services/VirtualCamera.h"

namespace Game::Scripts::Play {

class LensaShake : public VorletGame::Utilities::Singleton<LensaShake> {
public:
    void ShakeCamera(float frequency, float intensity, float time);

    platform::VirtualCamera* camera() const { return _lensaVirtualCamera.Get(); }
    float shakeTimeLeft() const { return _shakeTimer; }

protected:
    void OnInstanceCreate() override;
    void OnFrame() override;

private:
    void SetGains(float amplitude, float frequency);

    platform::Ref<platform::VirtualCamera> _lensaVirtualCamera;
    float _shakeTimer = 0;
    float _shakeTimerTotal = 0;
    float _startingIntensity = 0;
    float _startingFrequency = 0;
};

}  // namespace Game::Scripts::Play
