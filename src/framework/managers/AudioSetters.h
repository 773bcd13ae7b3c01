// Small behaviours that copy a shared float into an engine setting every frame: a linear volume
// into a mixer level in dB, a value through a curve into any mixer parameter, a value into an
// image's fill amount.
#pragma once

#include <cmath>
#include <string>

#include "framework/events/FloatReference.h"
#include "platform/core/Behaviour.h"
#include "platform/math/AnimationCurve.h"

namespace platform {
class AudioMixer;
class UiImage;
}  // namespace platform

namespace VorletGame::Managers {

// (v - a) / (b - a) clamped to 0..1; 0 when a equals b.
float NormalizedBetween(float v, float a, float b);

class AudioVolumeSetter : public platform::Behaviour {
public:
    platform::AudioMixer* mixer = nullptr;  // null: the world's mixer
    std::string parameterName;
    Events::FloatReference variable;

    static float LinearToDecibels(float v) { return v > 0.f ? 20.f * std::log10(v) : -80.f; }
    void OnFrame() override;
};

class AudioParameterSetter : public platform::Behaviour {
public:
    platform::AudioMixer* mixer = nullptr;
    std::string parameterName;
    Events::FloatReference variable, min, max;
    platform::AnimationCurve curve;

    void OnFrame() override;
};

class ImageFillSetter : public platform::Behaviour {
public:
    Events::FloatReference variable, min, max;
    platform::Ref<platform::UiImage> image;

    void OnFrame() override;
};

}  // namespace VorletGame::Managers
