// Output selection, the SDL device, voice bookkeeping and the mixing loop.
#include "platform/audio/AudioSystem.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <tuple>
#include <type_traits>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace platform {
namespace {

constexpr int kRampFrames = 128;  // gain changes glide over ~3 ms instead of clicking
constexpr int kStopFrames = 240;  // a stopped voice fades out over 5 ms

// Process-wide on purpose: they describe the machine, not a world. With no driver named and no
// sound hardware, every ALSA probe prints a screenful, so the first failure is remembered.
std::atomic<bool> g_saidSilent{false};
std::atomic<bool> g_nothingToOpen{false};

// The exchange lets only the first reason in the process through; later worlds and retries stay
// quiet.
void SaySilent(const std::string& why) {
    if (!g_saidSilent.exchange(true)) Log::Info("Audio: " + why + "; sound is off");
}

// A cheap look for a sound server socket or an ALSA PCM node such as pcmC0D0p, made without
// starting SDL audio. Platforms other than Linux always answer true and leave the question to SDL.
bool SoundLikelyPresent() {
#ifdef __linux__
    namespace fs = std::filesystem;
    // Passing ec makes a missing or unreadable path count as absent instead of throwing.
    std::error_code ec;
    if (std::getenv("PULSE_SERVER")) return true;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR")) {
        if (fs::exists(fs::path(run) / "pulse" / "native", ec) ||
            fs::exists(fs::path(run) / "pipewire-0", ec))
            return true;
    }
    for (const auto& e : fs::directory_iterator("/dev/snd", ec))
        if (e.path().filename().string().rfind("pcmC", 0) == 0) return true;
    return false;
#else
    return true;
#endif
}

// Linear up to 0.8, then bending smoothly towards 1, so piled-up voices round off instead of
// clipping hard.
float SoftClip(float x) {
    constexpr float knee = 0.8f;
    const float a = std::fabs(x);
    if (a <= knee) return x;
    // An input of 1.2 gives 0.8 + 0.2 * tanh(2), about 0.993. The curve has slope 1 at the knee,
    // so it joins the linear part without a corner.
    return std::copysign(knee + (1.f - knee) * std::tanh((a - knee) / (1.f - knee)), x);
}

// SDL's device format record, named through the signature of the call that fills it in.
template <class F>
struct FourthParameter;
// Index 3 is the record SDL fills in with the obtained format. The one before it, the wanted
// format, is a pointer to const and would yield a type that cannot be filled in.
template <class R, class... A>
struct FourthParameter<R (*)(A...)> {
    using type = std::remove_pointer_t<std::tuple_element_t<3, std::tuple<A...>>>;
};
using DeviceFormat = FourthParameter<decltype(&SDL_OpenAudioDevice)>::type;

// Runs on SDL's audio thread. SDL counts in bytes and MixTo in frames: at two channels of 4-byte
// floats, 4096 bytes are 512 frames.
void SDLCALL DeviceCallback(void* user, Uint8* stream, int bytes) {
    static_cast<AudioSystem*>(user)->MixTo(reinterpret_cast<float*>(stream),
                                           bytes / static_cast<int>(sizeof(float) * AudioSystem::kChannels));
}

using Synthesizer = std::shared_ptr<AudioClip> (*)(int);
struct BuiltIn {
    const char* name;
    Synthesizer make;
};
// Synthesized by Find on first request. "click" is missing here because the constructor makes it.
constexpr BuiltIn kBuiltIns[] = {{"coin", &AudioClip::SynthesizeCoin},
                                 {"pop", &AudioClip::SynthesizePop},
                                 {"whoosh", &AudioClip::SynthesizeWhoosh},
                                 {"success", &AudioClip::SynthesizeSuccess},
                                 {"error", &AudioClip::SynthesizeError}};

}  // namespace

struct AudioSystem::Device {
    SDL_AudioDeviceID id = 0;
};

AudioSystem::AudioSystem(World& world) : world_(world) {
    clips_.emplace_back("click", AudioClip::SynthesizeClick(kSampleRate));
}

// The device must close before any member goes away, as its callback mixes from this object.
// Quitting the subsystem balances the SDL_InitSubSystem in TryOpenDevice.
AudioSystem::~AudioSystem() {
    if (device_) {
        SDL_CloseAudioDevice(device_->id);  // waits for a running callback
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

// ---- output --------------------------------------------------------------------------------

void AudioSystem::EnsureOutput() {
    // The choice is made once, on the first Play, so a world that plays nothing never touches the
    // sound hardware.
    if (output_ != AudioOutput::Undecided) return;
    if (world_.headless()) {
        SaySilent("headless world");
        output_ = AudioOutput::Silent;
    } else if (!TryOpenDevice()) {
        output_ = AudioOutput::Silent;
    }
}

// An explicit request skips the headless check and may try again after an earlier failure. If it
// fails, a Silent or Manual output stays as it was.
bool AudioSystem::OpenDevice() {
    if (output_ == AudioOutput::Device) return true;
    if (TryOpenDevice()) return true;
    if (output_ == AudioOutput::Undecided) output_ = AudioOutput::Silent;
    return false;
}

bool AudioSystem::TryOpenDevice() {
    const char* env = std::getenv("SDL_AUDIODRIVER");
    const char* hint = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    // A non-empty environment variable wins over the SDL hint; an empty one counts as unset.
    const std::string driver = env && *env ? env : (hint ? hint : "");
    if (driver == "none" || driver == "null") {
        SaySilent("SDL_AUDIODRIVER=" + driver);
        return false;
    }
    // With a driver named, both the presence check and the remembered failure are bypassed, so a
    // driver that needs no hardware can still open.
    const bool probing = driver.empty();
    if (probing && (g_nothingToOpen || !SoundLikelyPresent())) {
        g_nothingToOpen = true;
        SaySilent("no sound card or sound server");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (probing) g_nothingToOpen = true;
        SaySilent(std::string("SDL audio did not start (") + SDL_GetError() + ")");
        return false;
    }
    DeviceFormat want{}, have{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = 512;  // ~11 ms: taps should sound at once
    want.callback = &DeviceCallback;
    want.userdata = this;
    // No allowed changes: SDL converts to whatever the hardware wants, MixTo always sees this format.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        if (probing) g_nothingToOpen = true;
        SaySilent(std::string("no audio device opened (") + SDL_GetError() + ")");
        // Undoes the successful init above; the destructor quits the subsystem only when device_
        // is set.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    device_ = std::make_unique<Device>();
    device_->id = id;
    output_ = AudioOutput::Device;
    Log::Info(std::string("Audio: ") + SDL_GetCurrentAudioDriver() + " output, 48000 Hz stereo");
    // SDL opens devices paused. Starting it last means device_ and output_ are set before the
    // first callback arrives.
    SDL_PauseAudioDevice(id, 0);
    return true;
}

// Closing the device first ends its callbacks, so afterwards samples are pulled only by whoever
// calls MixTo, and OnEndOfFrame no longer advances the voices.
void AudioSystem::UseManualOutput() {
    if (device_) {
        SDL_CloseAudioDevice(device_->id);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        device_.reset();
    }
    output_ = AudioOutput::Manual;
}

std::string AudioSystem::driverName() const {
    const char* d = device_ ? SDL_GetCurrentAudioDriver() : nullptr;
    return d ? d : "";
}

// ---- mixing --------------------------------------------------------------------------------

void AudioSystem::MixTo(float* out, int frames) {
    // Render divides by a ramp length taken from frames, so a count of zero must not reach it.
    if (frames > 0) Render(out, frames);
}

// Adds every active voice into out, or with a null out only moves their positions on. The lock is
// held throughout, so voices cannot be started, stopped or recycled halfway through a block.
void AudioSystem::Render(float* out, int frames) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (out) std::fill_n(out, static_cast<size_t>(frames) * kChannels, 0.f);
    for (Voice& v : voices_) {
        if (v.state != Voice::Playing && v.state != Voice::Stopping) continue;
        const float target = v.volume * v.scale * mixer_.GroupGain(v.group);
        // A new voice starts right at its target gain; gliding up from the 0 set in Play would
        // blunt the attack of short sounds.
        if (v.fresh) {
            v.gain = target;
            v.fresh = false;
        }
        if (!out) {  // the silent output: keep time, skip the arithmetic
            // Nothing is audible here, so a stopped voice needs no fade and ends at once.
            if (v.state == Voice::Stopping) v.state = Voice::Done;
            v.position += v.step * frames;
        } else {
            // A 512-frame block glides over its first 128 frames. A block of 64 uses a ramp of 64,
            // so the target is still reached by the end.
            const int ramp = std::min(frames, kRampFrames);
            const float rampStep = (target - v.gain) / static_cast<float>(ramp);
            const float* d = v.data;
            for (int i = 0; i < frames; ++i) {
                if (v.position >= static_cast<double>(v.frames)) {
                    if (!v.loop) break;
                    // Keeping the remainder instead of jumping to 0 preserves the fractional
                    // position, so a resampled loop does not drift.
                    v.position = std::fmod(v.position, static_cast<double>(v.frames));
                }
                // fade drops by 1/240 per output frame, whatever the pitch, and carries over
                // between blocks when one is shorter than the fade.
                if (v.state == Voice::Stopping && (v.fade -= 1.f / kStopFrames) <= 0.f) {
                    v.state = Voice::Done;
                    break;
                }
                const int64_t at = static_cast<int64_t>(v.position);
                const float frac = static_cast<float>(v.position - static_cast<double>(at));
                // The last frame blends into frame 0 when looping, for a seamless join, and
                // otherwise into itself, so reads stay inside the samples.
                const int64_t next = at + 1 < v.frames ? at + 1 : (v.loop ? 0 : at);
                float l, r;
                if (v.channels == 1) {
                    // Linear interpolation: position 10.25 gives frame 10 plus a quarter of the
                    // step to frame 11.
                    l = r = d[at] + (d[next] - d[at]) * frac;
                } else {
                    l = d[2 * at] + (d[2 * next] - d[2 * at]) * frac;
                    r = d[2 * at + 1] + (d[2 * next + 1] - d[2 * at + 1]) * frac;
                }
                // The i + 1 makes the last ramp frame land on target, matching the gain stored for
                // the next block.
                const float g = (i < ramp ? v.gain + rampStep * static_cast<float>(i + 1) : target) * v.fade;
                out[2 * i] += l * g;
                out[2 * i + 1] += r * g;
                v.position += v.step;
            }
        }
        v.gain = target;
        // Catches voices that ran past the end on the last frame of the block, and is the only end
        // check for the silent output.
        if (v.position >= static_cast<double>(v.frames)) {
            if (v.loop)
                v.position = std::fmod(v.position, static_cast<double>(v.frames));
            else
                v.state = Voice::Done;
        }
    }
    if (out)
        for (int i = 0; i < frames * kChannels; ++i) out[i] = SoftClip(out[i]);
}

// ---- voices --------------------------------------------------------------------------------

AudioVoice AudioSystem::Play(std::shared_ptr<const AudioClip> clip, const AudioVoiceSettings& s) {
    // Done before taking mutex_ and filling a voice, so the output is decided even if the clip
    // turns out to be null.
    EnsureOutput();
    // An empty clip must not become a voice: wrapping a loop of length 0 with fmod would give NaN.
    if (!clip || clip->frames() == 0) return {};
    std::shared_ptr<const AudioClip> released;  // let go of outside the lock
    AudioVoice handle;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Takes the first free slot, and a Done one without waiting for OnEndOfFrame. Stopping
        // voices are still fading and count as busy. Filling a slot sets handle, which ends the
        // loop, so clip is moved from only once.
        for (uint32_t i = 0; i < kVoiceCount && !handle; ++i) {
            Voice& v = voices_[i];
            if (v.state != Voice::Free && v.state != Voice::Done) continue;
            released = std::move(v.clip);
            v.state = Voice::Playing;
            v.fresh = true;
            v.loop = s.loop;
            v.serial = nextSerial_++;
            // Wraparound moves on to 1, so it never hands out serial 0.
            if (nextSerial_ == 0) nextSerial_ = 1;
            // A raw pointer into the clip's own samples; it stays valid because v.clip holds a
            // reference for as long as the voice uses it.
            v.data = clip->samples().data();
            v.frames = clip->frames();
            v.channels = clip->channels();
            v.position = 0;
            // Clip frames per output frame at pitch 1: a 24000 Hz clip gives 0.5, and pitch 2 then
            // makes step 1.0.
            v.rateRatio = static_cast<double>(clip->sampleRate()) / kSampleRate;
            // The floor keeps position moving forward, so a zero or negative pitch cannot freeze a
            // voice or read before the start.
            v.step = std::max(0.01f, s.pitch) * v.rateRatio;
            v.volume = std::max(0.f, s.volume);
            v.scale = std::max(0.f, s.volumeScale);
            v.gain = 0;
            v.fade = 1;
            // Render uses this index unchecked in GroupGain, so an out-of-range group is pulled in
            // here.
            v.group = std::clamp(s.group, 0, mixer_.groupCount() - 1);
            v.owner = s.owner;
            v.clip = std::move(clip);
            handle = {i, v.serial};
        }
    }
    if (!handle && !warnedFull_) {
        warnedFull_ = true;
        Log::Warning("Audio: all 32 voices are busy; a sound was dropped");
    }
    return handle;
}

AudioVoice AudioSystem::PlayOneShot(std::string_view clipName, float volume, std::string_view group) {
    std::shared_ptr<AudioClip> clip = Find(clipName);
    if (!clip) {
        Log::Warning("Audio: no clip named \"" + std::string(clipName) + "\"");
        return {};
    }
    AudioVoiceSettings s;
    s.volume = volume;
    s.group = ResolveGroup(group);
    return Play(std::move(clip), s);
}

// Only marks the voice; Render fades it out and sets Done. The serial check makes a handle
// harmless once its slot has gone to another sound.
void AudioSystem::Stop(AudioVoice voice) {
    if (!voice || voice.slot >= kVoiceCount) return;
    std::lock_guard<std::mutex> lock(mutex_);
    Voice& v = voices_[voice.slot];
    if (v.serial == voice.serial && v.state == Voice::Playing) v.state = Voice::Stopping;
}

void AudioSystem::StopOwner(uint64_t owner) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Finished slots keep their old owner key, so the state has to be checked as well.
    for (Voice& v : voices_)
        if (v.owner == owner && v.state == Voice::Playing) v.state = Voice::Stopping;
}

void AudioSystem::SetOwnerVolumeAndPitch(uint64_t owner, float volume, float pitch) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Voice& v : voices_)
        if (v.owner == owner && (v.state == Voice::Playing || v.state == Voice::Stopping)) {
            // Only volume changes, leaving scale alone, so a one-shot started at half scale stays
            // at half. Render glides to the new level.
            v.volume = std::max(0.f, volume);
            v.step = std::max(0.01f, pitch) * v.rateRatio;
        }
}

void AudioSystem::SetLoop(AudioVoice voice, bool loop) {
    if (!voice || voice.slot >= kVoiceCount) return;
    std::lock_guard<std::mutex> lock(mutex_);
    Voice& v = voices_[voice.slot];
    // Turning looping off lets the current pass play to its end, where Render finishes the voice.
    if (v.serial == voice.serial) v.loop = loop;
}

bool AudioSystem::IsPlaying(AudioVoice voice) const {
    if (!voice || voice.slot >= kVoiceCount) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    const Voice& v = voices_[voice.slot];
    // A voice that is fading out already counts as not playing.
    return v.serial == voice.serial && v.state == Voice::Playing;
}

bool AudioSystem::IsOwnerPlaying(uint64_t owner) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Voice& v : voices_)
        if (v.owner == owner && v.state == Voice::Playing) return true;
    return false;
}

int AudioSystem::playingVoiceCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const Voice& v : voices_) n += v.state == Voice::Playing;
    return n;
}

// Stands in for the device on the silent output, so that sounds still end on time, then recycles
// finished voices for every output.
void AudioSystem::OnEndOfFrame(World& world) {
    if (output_ == AudioOutput::Silent) {
        // Unscaled time, so slowing or pausing the game's clock does not stretch sounds.
        silentClock_ += static_cast<double>(world.time().unscaledDeltaTime) * kSampleRate;
        const int frames = static_cast<int>(silentClock_);
        // Carries the fraction over: 484.8 frames due renders 484 and leaves 0.8 for the next
        // frame.
        silentClock_ -= frames;
        // Render locks mutex_ itself, so this has to come before the lock below.
        if (frames > 0) Render(nullptr, frames);
    }
    // Finished voices give their clips back here, so the audio thread never frees memory.
    std::array<std::shared_ptr<const AudioClip>, kVoiceCount> released;
    // Declared after released, so it unlocks first and the clips are let go without holding up the
    // audio thread.
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].state == Voice::Done) {
            released[i] = std::move(voices_[i].clip);
            voices_[i].state = Voice::Free;
        }
}

// ---- clips and groups ----------------------------------------------------------------------

void AudioSystem::RegisterClip(std::string name, std::shared_ptr<AudioClip> clip) {
    // Replacing a clip does not disturb voices already playing the old one, as each holds its own
    // reference. Registering a built-in name before its first use overrides it, because Find
    // searches this list first.
    for (auto& [n, c] : clips_)
        if (n == name) {
            c = std::move(clip);
            return;
        }
    clips_.emplace_back(std::move(name), std::move(clip));
}

std::shared_ptr<AudioClip> AudioSystem::Find(std::string_view name) {
    for (auto& [n, c] : clips_)
        if (n == name) return c;
    for (const BuiltIn& b : kBuiltIns)
        if (name == b.name) {
            // Stored on first use, so later lookups share one clip instead of synthesizing it
            // again.
            clips_.emplace_back(b.name, b.make(kSampleRate));
            return clips_.back().second;
        }
    return nullptr;
}

int AudioSystem::ResolveGroup(std::string_view name) {
    const int g = mixer_.FindGroup(name);
    if (g >= 0) return g;
    // Each unknown name is reported once, however many sounds ask for it.
    if (std::find(warnedGroups_.begin(), warnedGroups_.end(), name) == warnedGroups_.end()) {
        warnedGroups_.emplace_back(name);
        Log::Warning("Audio: no mixer group \"" + std::string(name) + "\"; using Master");
    }
    // Index 0 is Master, the first group AudioMixer's constructor adds.
    return 0;
}

}  // namespace platform
