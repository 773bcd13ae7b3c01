// The world's sound: one output device opened on first use, a fixed pool of voices mixed on the
// audio thread, the mixer groups and the clips registered by name.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/WorldSystem.h"

namespace platform {

class World;

// Headless worlds, SDL_AUDIODRIVER=none and machines without sound get the silent output, whose
// voices still run on the frame clock, so playback state reads the same everywhere.
enum class AudioOutput : uint8_t {
    Undecided,  // nothing has played yet
    Silent,     // no device; voices advance with the frames' unscaled time
    Device,     // an SDL device pulls MixTo from its own thread
    Manual,     // no device and no clock: only MixTo calls move the voices (tests)
};

// A started voice. It reads as stopped once the voice ends or its slot is reused.
struct AudioVoice {
    uint32_t slot = 0, serial = 0;  // serial 0 is none
    explicit operator bool() const { return serial != 0; }
};

struct AudioVoiceSettings {
    float volume = 1;       // the source's volume, follows it while playing
    float volumeScale = 1;  // fixed for this voice (one-shot scale)
    float pitch = 1;        // playback rate; 2 is an octave up and half as long
    bool loop = false;
    int group = 0;       // mixer group index
    uint64_t owner = 0;  // who may stop or retune it as a set (an audio source)
};

class AudioSystem : public WorldSystem {
public:
    static constexpr int kVoiceCount = 32;
    static constexpr int kChannels = 2;
    static constexpr int kSampleRate = 48000;

    explicit AudioSystem(World& world);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    AudioOutput output() const { return output_; }
    // Tries to open the device now, headless or not; false (staying silent) when none opens.
    bool OpenDevice();
    // No device and no frame clock; the caller pulls samples with MixTo.
    void UseManualOutput();
    // The SDL driver in use, "" without a device.
    std::string driverName() const;
    int sampleRate() const { return kSampleRate; }

    // Writes the next frames of interleaved stereo at sampleRate() into out and moves the voices
    // on. The device thread calls it; tests call it on a device-less system. Never allocates.
    void MixTo(float* out, int frames);

    // The clip registry. "click" is there from the start; the other built-in sounds ("coin",
    // "pop", "whoosh", "success", "error") are made on first look-up.
    void RegisterClip(std::string name, std::shared_ptr<AudioClip> clip);
    std::shared_ptr<AudioClip> Find(std::string_view name);

    AudioMixer& mixer() { return mixer_; }
    const AudioMixer& mixer() const { return mixer_; }
    // The group's index, or Master (with one warning per name) when there is none by that name.
    int ResolveGroup(std::string_view name);

    // Voices. A full pool drops the new sound (with one warning).
    AudioVoice Play(std::shared_ptr<const AudioClip> clip, const AudioVoiceSettings& settings);
    // A fire-and-forget sound for code without an audio source.
    AudioVoice PlayOneShot(std::string_view clipName, float volume = 1, std::string_view group = "SFX");
    void Stop(AudioVoice voice);  // fades out over a few milliseconds; reads as stopped at once
    void StopOwner(uint64_t owner);
    void SetOwnerVolumeAndPitch(uint64_t owner, float volume, float pitch);
    void SetLoop(AudioVoice voice, bool loop);
    bool IsPlaying(AudioVoice voice) const;
    bool IsOwnerPlaying(uint64_t owner) const;
    int playingVoiceCount() const;

    void OnEndOfFrame(World& world) override;

private:
    struct Device;
    struct Voice {
        enum State : uint8_t { Free, Playing, Stopping, Done };
        State state = Free;
        bool fresh = true;  // first block: start at the target gain instead of ramping up to it
        bool loop = false;
        uint32_t serial = 0;
        const float* data = nullptr;  // kept alive by clip
        int64_t frames = 0;
        int channels = 1;
        double position = 0, step = 1, rateRatio = 1;
        float volume = 1, scale = 1, gain = 0, fade = 1;
        int group = 0;
        uint64_t owner = 0;
        std::shared_ptr<const AudioClip> clip;  // touched and released on the main thread only
    };

    void EnsureOutput();
    bool TryOpenDevice();
    void Render(float* out, int frames);

    World& world_;
    AudioOutput output_ = AudioOutput::Undecided;
    std::unique_ptr<Device> device_;
    AudioMixer mixer_;
    mutable std::mutex mutex_;  // guards voices_ between the main and the audio thread
    std::array<Voice, kVoiceCount> voices_;
    uint32_t nextSerial_ = 1;
    double silentClock_ = 0;  // frames owed to the silent output
    bool warnedFull_ = false;
    std::vector<std::string> warnedGroups_;
    std::vector<std::pair<std::string, std::shared_ptr<AudioClip>>> clips_;
};

}  // namespace platform
