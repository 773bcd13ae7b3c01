// PCM sound held in memory: float samples (interleaved when stereo) at the clip's own rate.
// The Synthesize helpers make the game's small interface sounds in code, the same on every run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class AudioClip {
public:
    AudioClip(std::string name, std::vector<float> samples, int sampleRate, int channels = 1);

    const std::string& name() const { return name_; }
    const std::vector<float>& samples() const { return samples_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    int64_t frames() const { return static_cast<int64_t>(samples_.size()) / channels_; }
    float length() const { return static_cast<float>(frames()) / static_cast<float>(sampleRate_); }

    // Mono, a few milliseconds to under a second, peaks near 0.5, faded in and out.
    static std::shared_ptr<AudioClip> SynthesizeClick(int sampleRate = 48000);    // soft tap for buttons
    static std::shared_ptr<AudioClip> SynthesizeCoin(int sampleRate = 48000);     // two-note ding
    static std::shared_ptr<AudioClip> SynthesizePop(int sampleRate = 48000);      // falling blip
    static std::shared_ptr<AudioClip> SynthesizeWhoosh(int sampleRate = 48000);   // swept noise
    static std::shared_ptr<AudioClip> SynthesizeSuccess(int sampleRate = 48000);  // rising arpeggio
    static std::shared_ptr<AudioClip> SynthesizeError(int sampleRate = 48000);    // two low buzzes

private:
    std::string name_;
    std::vector<float> samples_;
    int sampleRate_;
    int channels_;
};

}  // namespace platform
