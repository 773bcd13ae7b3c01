// Mixer groups, their decibel parameters and the effective linear gains the mixing reads.
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace platform {

// Reserving the full kMaxGroups up front means groups_ never reallocates, since AddGroup refuses a
// group past that count. Master goes in by hand at index 0 with parent -1, because AddGroup needs
// an existing parent to find.
AudioMixer::AudioMixer() {
    groups_.reserve(kMaxGroups);
    for (auto& g : gains_) g.store(1.f, std::memory_order_relaxed);
    groups_.push_back({"Master", "MasterVolume", -1, 0.f});
    AddGroup("Music");
    AddGroup("SFX");
}

int AudioMixer::AddGroup(std::string name, std::string_view parent, std::string parameter) {
    const int p = FindGroup(parent);
    // Group names must be unique, or FindGroup would reach only the first. Parameter names are not
    // checked here, and FindParameter returns the earliest match.
    if (p < 0 || groupCount() >= kMaxGroups || FindGroup(name) >= 0) {
        Log::Error("Audio mixer: cannot add group \"" + name + "\" under \"" + std::string(parent) + "\"");
        return -1;
    }
    // The default has to be built before name is moved into the new group.
    if (parameter.empty()) parameter = name + "Volume";
    groups_.push_back({std::move(name), std::move(parameter), p, 0.f});
    Recompute();
    return groupCount() - 1;
}

int AudioMixer::FindGroup(std::string_view name) const {
    for (size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AudioMixer::FindParameter(std::string_view parameter) const {
    for (size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i].parameter == parameter) return static_cast<int>(i);
    return -1;
}

bool AudioMixer::SetFloat(std::string_view parameter, float dB) {
    const int g = FindParameter(parameter);
    if (g < 0) return false;
    // NaN becomes silence because std::clamp would let it through, and it would then spread to the
    // gains of every child group.
    groups_[g].db = std::isnan(dB) ? kSilenceDb : std::clamp(dB, kSilenceDb, kMaxDb);
    Recompute();
    return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& dB) const {
    const int g = FindParameter(parameter);
    if (g < 0) return false;
    dB = groups_[g].db;
    return true;
}

bool AudioMixer::ClearFloat(std::string_view parameter) { return SetFloat(parameter, 0.f); }

// With Master and Music both at -20 dB, Master stores 0.1 and Music stores 0.1 * 0.1 = 0.01.
void AudioMixer::Recompute() {
    // Parents come before their children, so one pass in order suffices.
    for (size_t i = 0; i < groups_.size(); ++i) {
        const Group& g = groups_[i];
        const float parent =
            g.parent < 0 ? 1.f : gains_[static_cast<size_t>(g.parent)].load(std::memory_order_relaxed);
        gains_[i].store(parent * DbToGain(g.db), std::memory_order_relaxed);
    }
}

float AudioMixer::DbToGain(float dB) {
    // Written as a negated comparison so that NaN also gives 0.
    if (!(dB > kSilenceDb)) return 0.f;
    return std::pow(10.f, std::min(dB, kMaxDb) / 20.f);
}

float AudioMixer::GainToDb(float gain) {
    if (!(gain > 0.f)) return kSilenceDb;
    return std::clamp(20.f * std::log10(gain), kSilenceDb, kMaxDb);
}

}  // namespace platform
