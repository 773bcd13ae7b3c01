/*
 * Makes the game's sounds and music in code and hands them to the audio managers. Basic
 * synthesized clips are repitched by Pitched and layered by Mix into the cue table of CueClips,
 * while MusicLoop computes its samples from a chord table and Pluck. Both results are function
 * statics, computed on first use and then shared. AddSoundContent puts them into a world, and has
 * to run after the sound manager and the error notices have been created, because it searches for
 * them.
 */
#include "scenes/SoundContent.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "framework/managers/MusicPlayer.h"
#include "framework/managers/SoundManager.h"
#include "game/economy/FlashNotice.h"
#include "game/frame/SoundCues.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"

namespace scenes {

using namespace platform;

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// A clip played faster (higher and shorter) or slower, at the same sample rate.
std::vector<float> Pitched(const AudioClip& clip, float factor) {
    const std::vector<float>& in = clip.samples();
    // The factor must be above zero. 1000 samples become 500 at factor 2 and 2000 at factor 0.5.
    const size_t n = static_cast<size_t>(static_cast<float>(in.size()) / factor);
    std::vector<float> out(n);
    for (size_t i = 0; i < n; ++i) {
        // Linear interpolation between neighbouring samples: for i = 3 and factor 1.25, x is 3.75,
        // so the output is a quarter of in[3] plus three quarters of in[4].
        const float x = static_cast<float>(i) * factor;
        const size_t a = static_cast<size_t>(x);
        const float f = x - static_cast<float>(a);
        // Beyond the last sample the source counts as silence, which keeps the reads in bounds
        // when a slowed clip's final positions fall between the last sample and the end.
        const float s0 = a < in.size() ? in[a] : 0.f;
        const float s1 = a + 1 < in.size() ? in[a + 1] : 0.f;
        out[i] = s0 + (s1 - s0) * f;
    }
    return out;
}

// The pitch is the factor given to Pitched, so it changes length as well as height; the gain
// multiplies the samples.
struct Layer {
    std::shared_ptr<AudioClip> clip;
    float pitch = 1, gain = 1;
};

// Layers mixed into one mono clip at the first layer's rate.
std::shared_ptr<AudioClip> Mix(std::string name, std::initializer_list<Layer> layers) {
    std::vector<float> out;
    int rate = AudioSystem::kSampleRate;
    // Samples are added index by index with no rate conversion, so the layers must share one
    // sample rate, as those in CueClips do.
    for (const Layer& l : layers) {
        rate = l.clip->sampleRate();
        const std::vector<float> s = Pitched(*l.clip, l.pitch);
        // The mix grows to its longest layer and shorter ones simply end earlier. In "hit", the
        // pop at 0.55 lasts about 1.8 times its own length and the whoosh at 2 only half.
        if (s.size() > out.size()) out.resize(s.size(), 0.f);
        for (size_t i = 0; i < s.size(); ++i) out[i] += s[i] * l.gain;
    }
    return std::make_shared<AudioClip>(std::move(name), std::move(out), rate);
}

// One sound per cue name, made once: clips are immutable and shared by every world.
const std::vector<std::pair<std::string, std::shared_ptr<AudioClip>>>& CueClips() {
    static const auto clips = [] {
        const int rate = AudioSystem::kSampleRate;
        auto coin = AudioClip::SynthesizeCoin(rate), pop = AudioClip::SynthesizePop(rate);
        auto whoosh = AudioClip::SynthesizeWhoosh(rate), success = AudioClip::SynthesizeSuccess(rate);
        using Names = Game::Scripts::SoundCues;
        // The key is the name from SoundCues, by which the sound manager's list is filled; the
        // clip's own name, such as "break", is separate and need not match it.
        std::vector<std::pair<std::string, std::shared_ptr<AudioClip>>> list = {
            {Names::kSoundNames[Names::Buy], Mix("buy", {{coin, 0.85f, 1.f}})},
            {Names::kSoundNames[Names::Merge], Mix("merge", {{success, 1.25f, 0.9f}, {pop, 1.4f, 0.5f}})},
            {Names::kSoundNames[Names::Cut], Mix("cut", {{whoosh, 1.1f, 1.f}})},
            {Names::kSoundNames[Names::Hit], Mix("hit", {{pop, 0.55f, 1.f}, {whoosh, 2.f, 0.25f}})},
            {Names::kSoundNames[Names::DoorBreak], Mix("break", {{pop, 0.4f, 1.f}, {whoosh, 0.6f, 0.8f}})},
            {Names::kSoundNames[Names::CoinLanded], Mix("coin", {{coin, 1.2f, 0.6f}})},
            {Names::kSoundNames[Names::Tally], Mix("tally", {{success, 1.f, 1.f}, {coin, 1.f, 0.5f}})},
            {Names::kSoundNames[Names::Offer], Mix("offer", {{whoosh, 1.5f, 0.6f}, {coin, 1.5f, 0.5f}})},
            {Names::kSoundNames[Names::Error], AudioClip::SynthesizeError(rate)},
        };
        return list;
    }();
    return clips;
}

float Pluck(float t, float freq) {
    // A soft plucked tone: two partials under a quick attack and an exponential fall.
    if (t < 0) return 0;
    // The attack takes 8 ms, which avoids a click at the start. After 1.2 seconds the exponential
    // is down to about 0.0045, so a note can be cut there unnoticed.
    const float env = std::min(1.f, t / 0.008f) * std::exp(-t * 4.5f);
    return env * (std::sin(kTwoPi * freq * t) + 0.25f * std::sin(kTwoPi * 2 * freq * t));
}

}  // namespace

std::shared_ptr<AudioClip> MusicLoop() {
    static const std::shared_ptr<AudioClip> loop = [] {
        constexpr int kRate = 24000;  // plenty for soft tones, and half the memory
        constexpr float kBeat = 60.f / 96.f;
        constexpr int kBeatsPerChord = 4;
        // C, G, A minor, F: roots and triads in Hz.
        const float chords[4][4] = {{130.81f, 261.63f, 329.63f, 392.00f},
                                    {98.00f, 246.94f, 293.66f, 392.00f},
                                    {110.00f, 261.63f, 329.63f, 440.00f},
                                    {87.31f, 261.63f, 349.23f, 440.00f}};
        // A beat is 0.625 s and a chord 2.5 s, so the four chords make 10 s, or 240000 samples.
        const float chordSeconds = kBeat * kBeatsPerChord;
        const auto total = static_cast<size_t>(chordSeconds * 4 * kRate);
        std::vector<float> s(total, 0.f);
        // Each voice's tail that runs past the end comes in again at the start: a seamless loop.
        auto add = [&](size_t i, float v) { s[i % total] += v; };
        for (int c = 0; c < 4; ++c) {
            const float start = chordSeconds * static_cast<float>(c);
            // Pad: the triad, slowly in and out within its chord.
            const auto from = static_cast<size_t>(start * kRate),
                       len = static_cast<size_t>(chordSeconds * kRate);
            for (size_t k = 0; k < len; ++k) {
                const float t = static_cast<float>(k) / kRate;
                // The envelope rises over the first 0.4 s and falls to zero over the last 0.4 s,
                // so one chord gives way to the next without a jump.
                const float env = std::min(1.f, t / 0.4f) * std::min(1.f, (chordSeconds - t) / 0.4f);
                float v = 0;
                // Starts at 1 because entry 0 is the bass root. The factor 0.5 puts the pad an
                // octave below the table.
                for (int n = 1; n < 4; ++n) v += std::sin(kTwoPi * chords[c][n] * 0.5f * (start + t));
                add(from + k, 0.05f * env * v);
            }
            // Bass on beats 1 and 3, arpeggio on every half beat.
            const int pattern[8] = {1, 2, 3, 2, 1, 3, 2, 3};
            for (int e = 0; e < kBeatsPerChord * 2; ++e) {
                const float at = start + kBeat * 0.5f * static_cast<float>(e);
                // Steps are half beats, so e = 0 and e = 4 are beats 1 and 3. A frequency of 0
                // marks a step without bass.
                const float bassFreq = e % 4 == 0 ? chords[c][0] : 0.f;
                // Doubling lifts the arpeggio an octave above the table: the first note over C is
                // 523.26 Hz.
                const float note = chords[c][pattern[e]] * 2;
                const auto first = static_cast<size_t>(at * kRate);
                // The very last note starts at 9.6875 s and rings for 1.2 s, so about 0.89 s of it
                // is folded back by add to the start of the loop.
                for (size_t k = 0; k < static_cast<size_t>(1.2f * kRate); ++k) {
                    const float t = static_cast<float>(k) / kRate;
                    float v = 0.09f * Pluck(t, note);
                    if (bassFreq > 0) v += 0.16f * Pluck(t * 0.6f, bassFreq);
                    add(first + k, v);
                }
            }
        }
        // Scales the whole loop so that its loudest sample is 0.5, whatever the voices add up to.
        // The test keeps a silent buffer from dividing by zero.
        float peak = 0;
        for (float v : s) peak = std::max(peak, std::abs(v));
        if (peak > 0)
            for (float& v : s) v *= 0.5f / peak;
        return std::make_shared<AudioClip>("music", std::move(s), kRate);
    }();
    return loop;
}

void AddSoundContent(World& world) {
    auto* sounds = world.FindObjectOfType<VorletGame::Managers::SoundManager>(true);
    // Without a sound manager the cue table is skipped, but the cue and music objects are still
    // created.
    if (sounds) {
        // "click" first: the buttons' and the field's taps.
        sounds->sounds = {{"click", world.System<AudioSystem>().Find("click")}};
        for (const auto& [name, clip] : CueClips()) sounds->sounds.push_back({name, clip});
    }
    // The new objects become siblings of the sound manager, or go to the top level if it has no
    // parent or does not exist.
    SceneObject* parent = sounds ? sounds->sceneObject().parent() : nullptr;
    auto* cues = world.CreateObject("SoundCues", parent ? &parent->transform() : nullptr)
                     ->AddComponent<Game::Scripts::SoundCues>();
    // Fills the notice slots in the order the search returns them, inactive ones included. Notices
    // beyond the array's size are ignored, and slots left over keep their initial value.
    size_t i = 0;
    for (auto* notice : world.FindObjectsOfType<Game::Scripts::FlashNotice>(true))
        if (i < cues->errorNotices.size()) cues->errorNotices[i++] = notice;
    auto* music = world.CreateObject("MusicPlayer", parent ? &parent->transform() : nullptr)
                      ->AddComponent<VorletGame::Managers::MusicPlayer>();
    music->clip = MusicLoop();
}

}  // namespace scenes
