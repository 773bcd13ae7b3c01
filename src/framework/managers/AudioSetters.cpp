/*
 * Reads the shared floats afresh each frame and writes the result straight out, keeping nothing
 * between frames.
 */
#include "framework/managers/AudioSetters.h"

#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "platform/ui/UiImage.h"

namespace VorletGame::Managers {

float NormalizedBetween(float v, float a, float b) {
    // Avoids dividing by zero. A reversed range works too: 2 between 10 and 0 gives 0.8.
    if (a == b) return 0.f;
    return platform::Mathf::Clamp01((v - a) / (b - a));
}

namespace {
platform::AudioMixer& MixerOf(platform::Behaviour& b, platform::AudioMixer* m) {
    return m ? *m : b.world().System<platform::AudioSystem>().mixer();
}
}  // namespace

void AudioVolumeSetter::OnFrame() {
    // 0.5 becomes about -6 dB; zero and below become -80.
    MixerOf(*this, mixer).SetFloat(parameterName, LinearToDecibels(variable));
}

void AudioParameterSetter::OnFrame() {
    // Clamped first, so the curve is evaluated within 0..1.
    float t = NormalizedBetween(variable, min, max);
    MixerOf(*this, mixer).SetFloat(parameterName, curve.Evaluate(t));
}

void ImageFillSetter::OnFrame() {
    if (platform::UiImage* img = image.Get()) img->SetFillAmount(NormalizedBetween(variable, min, max));
}

}  // namespace VorletGame::Managers
