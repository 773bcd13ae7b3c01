// Clip storage and the built-in synthesized sounds. Noise comes from a local generator, so making
// a sound never moves the game's Random sequence.
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr float kTwoPi = 6.28318530718f;

struct Noise {
    uint32_t state;
    float Next() {  // xorshift32, -1..1
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) * (2.f / 4294967296.f) - 1.f;
    }
};

// One-pole low-pass: cheap softening of noise and buzz edges.
struct LowPass {
    float a, y = 0;
    LowPass(float cutoffHz, int rate) : a(1.f - std::exp(-kTwoPi * cutoffHz / static_cast<float>(rate))) {}
    float operator()(float x) { return y += a * (x - y); }
};

// A note with a few harmonics and a bell-like decay, added into out from `start` seconds.
void AddBell(std::vector<float>& out, int rate, float start, float freq, float decay, float amplitude) {
    const size_t first = static_cast<size_t>(start * static_cast<float>(rate));
    for (size_t i = first; i < out.size(); ++i) {
        const float t = static_cast<float>(i - first) / static_cast<float>(rate);
        const float env = (1.f - std::exp(-t / 0.002f)) * std::exp(-t / decay);
        if (env < 1e-5f && t > 0.01f) break;
        const float p = kTwoPi * freq * t;
        out[i] += amplitude * env *
                  (std::sin(p) + 0.3f * std::sin(2.f * p) * std::exp(-t / (decay * 0.4f)) +
                   0.08f * std::sin(3.f * p));
    }
}

// Scales to the given peak and fades both ends, so a clip never starts or stops with a click.
std::shared_ptr<AudioClip> Finish(std::string name, std::vector<float> s, int rate, float peak,
                                  float fadeMs) {
    float m = 0;
    for (float x : s) m = std::max(m, std::fabs(x));
    const float k = m > 0 ? peak / m : 0.f;
    const size_t fade =
        std::min(s.size() / 2, static_cast<size_t>(fadeMs * 0.001f * static_cast<float>(rate)));
    for (size_t i = 0; i < s.size(); ++i) {
        float g = k;
        if (i < fade)
            g *= 0.5f - 0.5f * std::cos(3.14159265f * static_cast<float>(i) / static_cast<float>(fade));
        const size_t back = s.size() - 1 - i;
        if (back < fade)
            g *= 0.5f - 0.5f * std::cos(3.14159265f * static_cast<float>(back) / static_cast<float>(fade));
        s[i] *= g;
    }
    return std::make_shared<AudioClip>(std::move(name), std::move(s), rate, 1);
}

std::vector<float> Buffer(float seconds, int rate) {
    return std::vector<float>(static_cast<size_t>(seconds * static_cast<float>(rate)), 0.f);
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate, int channels)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      sampleRate_(std::max(1, sampleRate)),
      channels_(std::clamp(channels, 1, 2)) {
    samples_.resize(samples_.size() - samples_.size() % static_cast<size_t>(channels_));
}

std::shared_ptr<AudioClip> AudioClip::SynthesizeClick(int rate) {
    // A short tick: a soft 1.8 kHz blip over a breath of low-passed noise, gone in a few ms.
    std::vector<float> s = Buffer(0.018f, rate);
    Noise noise{0x1234567u};
    LowPass lp(4500.f, rate);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const float env = (1.f - std::exp(-t / 0.0004f)) * std::exp(-t / 0.003f);
        const float tone = std::sin(kTwoPi * 1800.f * t) + 0.25f * std::sin(kTwoPi * 3100.f * t);
        s[i] = env * (0.7f * tone + 0.8f * lp(noise.Next()));
    }
    return Finish("click", std::move(s), rate, 0.5f, 1.5f);
}

std::shared_ptr<AudioClip> AudioClip::SynthesizeCoin(int rate) {
    // B5 then a ringing E6, the second note cutting the first.
    std::vector<float> s = Buffer(0.5f, rate);
    const size_t cut = static_cast<size_t>(0.075f * static_cast<float>(rate));
    AddBell(s, rate, 0.f, 987.77f, 0.2f, 1.f);
    for (size_t i = cut; i < s.size(); ++i)
        s[i] *= std::exp(-static_cast<float>(i - cut) / (0.004f * static_cast<float>(rate)));
    AddBell(s, rate, 0.075f, 1318.51f, 0.14f, 1.f);
    return Finish("coin", std::move(s), rate, 0.5f, 3.f);
}

std::shared_ptr<AudioClip> AudioClip::SynthesizePop(int rate) {
    // A sine falling from 1.1 kHz to 260 Hz, with a tiny noise transient on top.
    std::vector<float> s = Buffer(0.09f, rate);
    Noise noise{0xBADC0DEu};
    float phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const float freq = 260.f + 840.f * std::exp(-t / 0.012f);
        phase += kTwoPi * freq / static_cast<float>(rate);
        const float env = (1.f - std::exp(-t / 0.0008f)) * std::exp(-t / 0.02f);
        s[i] = env * std::sin(phase) + 0.3f * std::exp(-t / 0.0015f) * noise.Next();
    }
    return Finish("pop", std::move(s), rate, 0.55f, 2.f);
}

std::shared_ptr<AudioClip> AudioClip::SynthesizeWhoosh(int rate) {
    // Noise through a band-pass whose centre sweeps up and back down as the swell passes.
    std::vector<float> s = Buffer(0.4f, rate);
    Noise noise{0x5EEDu};
    float low = 0, band = 0;
    const float q = 0.7f;  // damping of the state-variable filter
    for (size_t i = 0; i < s.size(); ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(s.size());
        const float bell = std::sin(3.14159265f * u);
        const float centre = 350.f + 1900.f * bell * bell;
        const float f = 2.f * std::sin(3.14159265f * centre / static_cast<float>(rate));
        const float high = noise.Next() - low - q * band;
        band += f * high;
        low += f * band;
        s[i] = band * std::pow(bell, 1.5f);
    }
    return Finish("whoosh", std::move(s), rate, 0.45f, 5.f);
}

std::shared_ptr<AudioClip> AudioClip::SynthesizeSuccess(int rate) {
    // C5 E5 G5 C6, 80 ms apart, the last one ringing longest.
    std::vector<float> s = Buffer(0.95f, rate);
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
    for (int n = 0; n < 4; ++n)
        AddBell(s, rate, 0.08f * static_cast<float>(n), notes[n], n == 3 ? 0.3f : 0.16f, 1.f);
    return Finish("success", std::move(s), rate, 0.5f, 5.f);
}

std::shared_ptr<AudioClip> AudioClip::SynthesizeError(int rate) {
    // Two low, slightly rough buzzes (odd harmonics of 150 Hz and a detuned twin), softened.
    std::vector<float> s = Buffer(0.32f, rate);
    LowPass lp(1800.f, rate);
    const float pulse = 0.12f, gap = 0.06f;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const float local = t < pulse + gap ? t : t - pulse - gap;
        float env = 0;
        if (local < pulse) env = std::min(1.f, local / 0.006f) * std::min(1.f, (pulse - local) / 0.02f);
        const float freq = t < pulse + gap ? 150.f : 130.f;
        float x = 0;
        for (int k = 1; k <= 7; k += 2) {
            const float kk = static_cast<float>(k);
            x += (std::sin(kTwoPi * freq * kk * t) + std::sin(kTwoPi * freq * 1.012f * kk * t)) / kk;
        }
        s[i] = lp(env * x);
    }
    return Finish("error", std::move(s), rate, 0.45f, 3.f);
}

}  // namespace platform
