// Named mixer groups in a tree under "Master" ("Music" and "SFX" come with it), each with an
// exposed volume parameter in decibels ("MasterVolume", ...). -80 dB and below is silence.
#pragma once

#include <array>
#include <atomic>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class AudioMixer {
public:
    static constexpr int kMaxGroups = 16;
    static constexpr float kSilenceDb = -80.f;
    static constexpr float kMaxDb = 20.f;

    AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // The parameter defaults to name + "Volume". Returns the group's index, or -1 when the parent
    // is missing or the mixer is full.
    int AddGroup(std::string name, std::string_view parent = "Master", std::string parameter = {});
    int FindGroup(std::string_view name) const;  // -1 when absent
    int groupCount() const { return static_cast<int>(groups_.size()); }
    const std::string& groupName(int group) const { return groups_[group].name; }

    // Exposed parameters, in dB, clamped to -80..+20. False when no group exposes that name.
    bool SetFloat(std::string_view parameter, float dB);
    bool GetFloat(std::string_view parameter, float& dB) const;
    bool ClearFloat(std::string_view parameter);  // back to 0 dB

    // The linear gain a voice in this group gets: its own times its parents'. Safe to read from
    // the audio thread.
    float GroupGain(int group) const {
        return gains_[static_cast<size_t>(group)].load(std::memory_order_relaxed);
    }

    static float DbToGain(float dB);
    static float GainToDb(float gain);

private:
    struct Group {
        std::string name, parameter;
        int parent;
        float db;
    };
    int FindParameter(std::string_view parameter) const;
    void Recompute();

    std::vector<Group> groups_;
    std::array<std::atomic<float>, kMaxGroups> gains_;
};

}  // namespace platform
