// Setters that copy shared floats into the mixer and images, and feedback sequences that obey
// the haptics switch.
#include <gtest/gtest.h>

#include "framework/managers/AudioSetters.h"
#include "framework/managers/FeedbackExtensions.h"
#include "framework/managers/PersistManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/services/FeedbackPlayer.h"

using namespace platform;
namespace M = VorletGame::Managers;

namespace {

// Checks that setter components bring shared floats into the mixer as decibels, and that a
// feedback sequence respects the haptics switch. In the audio tests each case fills a setter in a
// fresh World, steps two frames and reads the parameter back through Param. Param starts from 1e9,
// far from every expected level, so a parameter the mixer does not fill in fails the comparison.
float Param(World& w, const char* name) {
    float dB = 1e9f;
    w.System<AudioSystem>().mixer().GetFloat(name, dB);
    return dB;
}

TEST(AudioVolumeSetter, LinearVolumeBecomesDecibels) {
    // The level is 20 * log10(volume): 0.5 gives about -6.02 and 0.1 gives -20. Zero and negative
    // volumes have no logarithm and land on the floor of -80.
    struct Case {
        float volume, dB;
    } cases[] = {{1.f, 0.f}, {0.5f, -6.0206f}, {0.1f, -20.f}, {0.f, -80.f}, {-0.3f, -80.f}};
    for (const Case& c : cases) {
        World w;
        auto* s = w.CreateObject("s")->AddComponent<M::AudioVolumeSetter>();
        s->parameterName = "MasterVolume";
        s->variable = VorletGame::Events::FloatReference(c.volume);
        w.Step(2);
        EXPECT_NEAR(Param(w, "MasterVolume"), c.dB, 1e-3) << c.volume;
    }
}

TEST(AudioParameterSetter, MapsThroughTheCurveClampedAndBackwards) {
    // The value's place between min and max is clamped to 0..1 and put through the curve. With min
    // 1 and max 0, 0.25 lies at (0.25 - 1) / (0 - 1) = 0.75, giving -20. Equal bounds would divide
    // by zero; that case is expected at the curve's start, -80.
    struct Case {
        float v, min, max, expected;  // curve: 0 -> -80, 1 -> 0
    } cases[] = {{0.5f, 0, 1, -40}, {5, 3, 3, -80}, {-1, 0, 1, -80}, {2, 0, 1, 0}, {0.25f, 1, 0, -20}};
    for (const Case& c : cases) {
        World w;
        auto* s = w.CreateObject("s")->AddComponent<M::AudioParameterSetter>();
        s->parameterName = "MusicVolume";
        s->variable = VorletGame::Events::FloatReference(c.v);
        s->min = VorletGame::Events::FloatReference(c.min);
        s->max = VorletGame::Events::FloatReference(c.max);
        s->curve = AnimationCurve::Linear(0, -80, 1, 0);
        w.Step(2);
        EXPECT_NEAR(Param(w, "MusicVolume"), c.expected, 1e-3) << c.v;
    }
}

TEST(FeedbackExtensions, HapticStepsFollowTheSwitchOtherStepsStillPlay) {
    World w;
    RecordingHaptics& haptics = w.System<HapticsService>().Record();
    M::PersistManager* pm = M::PersistManager::Instance();
    w.Step(1);
    auto* player = w.CreateObject("seq")->AddComponent<FeedbackPlayer>();
    SceneObject* hapticStep = w.CreateObject("haptic");
    hapticStep->AddComponent<HapticFeedback>();
    SceneObject* soundStep = w.CreateObject("sound");
    int sounds = 0;
    soundStep->AddComponent<CallbackFeedback>()->action = [&] { ++sounds; };
    // The haptic step comes first, so a sequence that stopped at it would also miss the sound.
    player->feedbacks = {hapticStep, soundStep};
    pm->SetHapticsEnabled(false);
    M::FeedbackExtensions::PlayFeedbacksHapticEnabled(*player);
    EXPECT_EQ(haptics.played.size(), 0u);
    EXPECT_EQ(sounds, 1);
    // The same player is used again, which shows that skipping the haptic step once did not remove
    // it for good.
    pm->SetHapticsEnabled(true);
    M::FeedbackExtensions::PlayFeedbacksHapticEnabled(*player);
    EXPECT_EQ(haptics.played.size(), 1u);
    EXPECT_EQ(sounds, 2);
}

}  // namespace
