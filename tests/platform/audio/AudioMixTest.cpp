// Mixing read straight from MixTo on a device-less system: overlap, endings, pitch, groups, sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"

using namespace platform;

namespace {

// Pulls mixed frames by hand from an audio system switched to manual output and compares them with
// what the clips' own samples predict. In the Mixing fixture sound time moves only through Mix, so
// a test can start a sound, mix an exact number of frames and know which sample comes next. Output
// is interleaved, with frame i at 2 * i and 2 * i + 1. Volume changes on a source also need a
// world step to reach playing sounds, while mixer changes do not. The remaining tests cover gain
// conversion, clip lookup and the synthesized clips without mixing.
std::shared_ptr<AudioClip> Sine(float freq, int frames, float amplitude) {
    std::vector<float> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        s[i] = amplitude * std::sin(6.2831853f * freq * static_cast<float>(i) / 48000.f);
    return std::make_shared<AudioClip>("sine", std::move(s), 48000);
}

// A flat signal makes gain easy to read: a 0.25 clip that comes out as 0.125 was played at one
// half.
std::shared_ptr<AudioClip> Constant(float value, int frames) {
    return std::make_shared<AudioClip>("dc", std::vector<float>(static_cast<size_t>(frames), value), 48000);
}

struct Mixing : ::testing::Test {
    World world;
    AudioSystem& audio = world.System<AudioSystem>();
    AudioSource* source = nullptr;
    Mixing() {
        audio.UseManualOutput();
        source = world.CreateObject("speaker")->AddComponent<AudioSource>();
    }
    std::vector<float> Mix(int frames) {
        // -9 lies far outside the expected signal, so a frame that MixTo skips, or adds to instead
        // of overwriting, is noticed.
        std::vector<float> out(static_cast<size_t>(frames) * 2, -9.f);
        audio.MixTo(out.data(), frames);
        return out;
    }
};

TEST_F(Mixing, OverlappingOneShotsAreBothHeardAsTheirSum) {
    auto a = Sine(440, 4800, 0.3f), b = Sine(660, 2400, 0.3f);
    source->PlayOneShot(a);
    const auto head = Mix(100);
    source->PlayOneShot(b);  // starts 100 frames into a, which keeps playing
    const auto tail = Mix(4000);
    float err = 0;
    for (int i = 0; i < 100; ++i)
        err = std::max(
            {err, std::fabs(head[2 * i] - a->samples()[i]), std::fabs(head[2 * i + 1] - a->samples()[i])});
    for (int i = 0; i < 4000; ++i) {
        // a continues from its sample 100 while b starts from 0. After 2400 frames b has ended and
        // only a is left, with 700 of its 4800 frames still to play after this mix.
        const float want = a->samples()[100 + i] + (i < 2400 ? b->samples()[i] : 0.f);
        err = std::max({err, std::fabs(tail[2 * i] - want), std::fabs(tail[2 * i + 1] - want)});
    }
    EXPECT_LT(err, 1e-6f);
    EXPECT_TRUE(source->isPlaying());
}

class OneShotEnding : public Mixing, public ::testing::WithParamInterface<float> {};

TEST_P(OneShotEnding, EndsOnItsOwnAfterItsLengthOverPitch) {
    const float pitch = GetParam();
    auto click = audio.Find("click");
    const int frames = static_cast<int>(click->frames());
    // Rounded up because a last partial step still takes a whole output frame: 5 clip frames at
    // pitch 2 would need 3.
    const int expected = static_cast<int>(std::ceil(frames / pitch));
    source->pitch = pitch;
    // More rounds than voices: an ended one-shot must give its voice back.
    for (int round = 0; round < AudioSystem::kVoiceCount + 8; ++round) {
        source->PlayOneShot(click);
        ASSERT_TRUE(source->isPlaying()) << "round " << round;
        Mix(expected - 1);
        EXPECT_TRUE(source->isPlaying());
        Mix(1);
        EXPECT_FALSE(source->isPlaying());
        // Most rounds have no world step, so mixing alone must end the sound and free its voice.
        if (round % 8 == 0) world.Step(1);
    }
    const auto after = Mix(256);
    EXPECT_EQ(*std::max_element(after.begin(), after.end()), 0.f);
    EXPECT_EQ(audio.playingVoiceCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Pitches, OneShotEnding, ::testing::Values(1.f, 2.f, 0.5f));

TEST(AudioMixer, DecibelsMapToGain) {
    struct Row {
        float dB, gain;
    };
    // Gain is 10^(dB / 20), so -20 dB is 0.1. From -80 dB down it is cut to true silence; the
    // plain formula would give 0.0001 there, which the 1e-5 tolerance rejects.
    for (Row r :
         {Row{0, 1}, Row{-6, 0.501187f}, Row{-20, 0.1f}, Row{6, 1.995262f}, Row{-80, 0}, Row{-120, 0}})
        EXPECT_NEAR(AudioMixer::DbToGain(r.dB), r.gain, 1e-5f) << r.dB << " dB";
    // The logarithm of 0 is minus infinity, so the result is held at the same -80 dB floor.
    EXPECT_EQ(AudioMixer::GainToDb(0), -80.f);
    EXPECT_NEAR(AudioMixer::GainToDb(0.5f), -6.0206f, 1e-3f);
    EXPECT_NEAR(AudioMixer::GainToDb(1), 0.f, 1e-6f);

    AudioMixer m;
    // Starts at 1 so that reading 0 below proves GetFloat wrote to it.
    float dB = 1;
    EXPECT_TRUE(m.GetFloat("SFXVolume", dB));
    EXPECT_EQ(dB, 0.f);
    // Accepted, but stored as the -80 dB floor.
    EXPECT_TRUE(m.SetFloat("SFXVolume", -200));
    EXPECT_TRUE(m.GetFloat("SFXVolume", dB));
    EXPECT_EQ(dB, -80.f);
    EXPECT_FALSE(m.SetFloat("SfxVolume", 0)) << "names are exact";
}

TEST_F(Mixing, GroupVolumesScaleTheirSourcesAndThoseBelowThem) {
    struct Row {
        const char* parameter;
        float dB;
        const char* group;
        float gain;
    };
    // A group is scaled by its own volume and by Master above it, never by a sibling. -6.0206 dB
    // is a gain of 0.5.
    const Row rows[] = {{"SFXVolume", -80, "SFX", 0},         {"SFXVolume", -80, "Music", 1},
                        {"MasterVolume", -80, "Music", 0},    {"MasterVolume", -80, "Master", 0},
                        {"SFXVolume", -6.0206f, "SFX", 0.5f}, {"MusicVolume", -6.0206f, "SFX", 1}};
    for (const Row& r : rows) {
        for (const char* p : {"MasterVolume", "MusicVolume", "SFXVolume"}) audio.mixer().ClearFloat(p);
        // Set before the sound starts: every sample is checked from the first, so the new gain
        // must apply at once, without a glide.
        audio.mixer().SetFloat(r.parameter, r.dB);
        source->outputGroup = r.group;
        // As long as the mix below, so no row's sound leaks into the next.
        source->PlayOneShot(Constant(0.25f, 512));
        const auto out = Mix(512);
        float err = 0;
        for (float s : out) err = std::max(err, std::fabs(s - 0.25f * r.gain));
        EXPECT_LT(err, 1e-4f) << r.parameter << " " << r.dB << " dB on a source in " << r.group;
    }
}

TEST_F(Mixing, MutingAPlayingGroupGlidesToSilenceWithinAFewMilliseconds) {
    source->outputGroup = "SFX";
    source->PlayOneShot(Constant(0.25f, 48000));
    // Gets the sound playing at full gain first, so that the change has something to glide from.
    Mix(256);
    audio.mixer().SetFloat("SFXVolume", -80);
    const auto out = Mix(256);
    EXPECT_GT(out[0], 0.2f) << "no jump";
    // The level may only fall or hold. It must reach exactly 0 within 128 frames, about 2.7 ms at
    // 48 kHz.
    for (int i = 1; i < 128; ++i) EXPECT_LE(out[2 * i], out[2 * i - 2]);
    for (int i = 128; i < 256; ++i) ASSERT_EQ(out[2 * i], 0.f) << "frame " << i;
}

TEST_F(Mixing, SourceVolumeStopAndDeactivationReachPlayingSounds) {
    source->clip = Constant(0.25f, 4800);
    source->loop = true;
    source->Play();
    source->PlayOneShot(Constant(0.25f, 48000));
    Mix(256);
    source->volume = 0.5f;
    world.Step(1);  // changes are sent at the end of the frame
    auto out = Mix(512);
    // Two sounds of 0.25 at half volume add up to 0.25. Frame 400 is read to leave time for the
    // glide.
    EXPECT_NEAR(out[2 * 400], 0.25f, 1e-4f) << "both sounds at half volume";
    EXPECT_NEAR(out[2 * 400 + 1], 0.25f, 1e-4f);

    source->sceneObject().SetActive(false);
    // The source reports stopped at once, although the mixer may still be fading its sounds out;
    // silence is checked only at frame 300.
    EXPECT_FALSE(source->isPlaying());
    out = Mix(512);
    EXPECT_EQ(out[2 * 300], 0.f) << "faded out";
    source->sceneObject().SetActive(true);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(Mixing, LoopedClipWrapsWithoutAGap) {
    source->clip = Sine(480, 100, 0.5f);  // exactly one period: the loop is seamless
    source->loop = true;
    source->Play();
    // Ten passes over the 100-frame clip, so a sample lost or repeated at a wrap would shift all
    // that follow.
    const auto out = Mix(1000);
    float err = 0;
    for (int i = 0; i < 1000; ++i)
        err = std::max(err, std::fabs(out[2 * i] - source->clip->samples()[i % 100]));
    EXPECT_LT(err, 1e-6f);
    EXPECT_TRUE(source->isPlaying());
}

TEST(AudioClips, ClickIsRegisteredAndTheOtherBuiltInsAreMadeOnDemand) {
    World world;
    AudioSystem& audio = world.System<AudioSystem>();
    auto click = audio.Find("click");
    ASSERT_TRUE(click);
    EXPECT_EQ(audio.Find("click"), click);
    for (const char* name : {"coin", "pop", "whoosh", "success", "error"})
        EXPECT_TRUE(audio.Find(name)) << name;
    EXPECT_FALSE(audio.Find("Click"));
    auto mine = std::make_shared<AudioClip>("mine", std::vector<float>(10, 0.1f), 48000);
    // Registering under a name already in use replaces the earlier clip.
    audio.RegisterClip("click", mine);
    EXPECT_EQ(audio.Find("click"), mine);
}

// make takes a sample rate, and maxSeconds is an upper limit on the length, not the exact length.
struct Synth {
    const char* name;
    std::shared_ptr<AudioClip> (*make)(int);
    float maxSeconds;
};

class Synthesized : public ::testing::TestWithParam<Synth> {};

TEST_P(Synthesized, ShortSteadyAndFreeOfEdgeClicks) {
    const Synth& s = GetParam();
    auto clip = s.make(48000);
    auto again = s.make(48000);
    ASSERT_GT(clip->frames(), 0);
    // Compared sample by sample, so any noise in a sound has to come from a repeatable sequence.
    EXPECT_EQ(clip->samples(), again->samples()) << "the same on every run";
    EXPECT_LE(clip->length(), s.maxSeconds);
    float peak = 0, sum = 0, sq = 0;
    for (float x : clip->samples()) {
        ASSERT_TRUE(std::isfinite(x));
        peak = std::max(peak, std::fabs(x));
        sum += x;
        sq += x * x;
    }
    const float n = static_cast<float>(clip->frames());
    EXPECT_GE(peak, 0.3f);
    EXPECT_LE(peak, 0.8f);
    // The root mean square catches a clip that passes the peak check with one lone spike but is
    // otherwise near silent.
    EXPECT_GT(std::sqrt(sq / n), 0.02f) << "audible";
    EXPECT_LT(std::fabs(sum / n), 0.02f) << "no offset";
    // A sound that starts or ends away from zero makes a jump against silence, heard as a click.
    EXPECT_LT(std::fabs(clip->samples().front()), 1e-3f);
    EXPECT_LT(std::fabs(clip->samples().back()), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Sounds, Synthesized,
                         ::testing::Values(Synth{"Click", &AudioClip::SynthesizeClick, 0.03f},
                                           Synth{"Coin", &AudioClip::SynthesizeCoin, 0.6f},
                                           Synth{"Pop", &AudioClip::SynthesizePop, 0.12f},
                                           Synth{"Whoosh", &AudioClip::SynthesizeWhoosh, 0.5f},
                                           Synth{"Success", &AudioClip::SynthesizeSuccess, 1.f},
                                           Synth{"Error", &AudioClip::SynthesizeError, 0.4f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
