/*
 * Drives the camera noise from a countdown: ShakeCamera sets the full gains and starts it, and
 * OnFrame lowers them each frame until it runs out.
 */
#include "runner/LensaShake.h"

#include "platform/math/Mathf.h"
#include "platform/services/VirtualCamera.h"

namespace Game::Scripts::Play {

void LensaShake::OnInstanceCreate() { _lensaVirtualCamera = GetComponent<platform::VirtualCamera>(); }

void LensaShake::SetGains(float amplitude, float frequency) {
    if (platform::VirtualCamera* c = _lensaVirtualCamera.Get()) {
        c->noise.amplitudeGain = amplitude;
        c->noise.frequencyGain = frequency;
    }
}

void LensaShake::ShakeCamera(float frequency, float intensity, float time) {
    SetGains(intensity, frequency);
    _startingIntensity = intensity;
    _startingFrequency = frequency;
    _shakeTimer = time;
    _shakeTimerTotal = time;
}

void LensaShake::OnFrame() {
    if (_shakeTimer <= 0) return;
    _shakeTimer -= world().time().deltaTime;
    // The share of the shake that has passed: a 0.1 s shake of intensity 5 has t 0.5 after 0.05 s,
    // so a gain of 2.5. The clamp makes t exactly 1 on the frame that overshoots, which leaves the
    // gains at 0.
    const float t =
        _shakeTimerTotal > 0 ? platform::Mathf::Clamp01(1.f - _shakeTimer / _shakeTimerTotal) : 1.f;
    SetGains(_startingIntensity * (1 - t), _startingFrequency * (1 - t));
}

}  // namespace Game::Scripts::Play
