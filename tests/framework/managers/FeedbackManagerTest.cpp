// The haptic gate: the switch, the 0.1 s minimum gap on the game clock, and what reaches the
// haptics library.
#include <gtest/gtest.h>

#include "framework/managers/FeedbackManager.h"
#include "framework/managers/PersistManager.h"
#include "platform/services/Haptics.h"

using namespace platform;
using VorletGame::Managers::FeedbackManager;
using VorletGame::Managers::HapticType;
using VorletGame::Managers::PersistManager;

namespace {

struct Gate : ::testing::Test {
    World w;
    RecordingHaptics& haptics = w.System<HapticsService>().Record();
    FeedbackManager* fm = FeedbackManager::Instance();
    PersistManager* pm = PersistManager::Instance();
    void SetUp() override { w.Step(1); }
    int Played() const { return static_cast<int>(haptics.played.size()); }
};

TEST_F(Gate, FirstHapticWaitsForTheClockThenTheGapHolds) {
    // Frame 1 ends at 1/60 s: the clock has not reached 0.1 s since the start.
    fm->GenerateHaptic(HapticType::SoftImpact);
    EXPECT_EQ(Played(), 0);
    w.Step(5);  // 6/60 = 0.1 s
    fm->GenerateHaptic(HapticType::SoftImpact);
    fm->GenerateHaptic(HapticType::HeavyImpact);  // same frame: dropped
    ASSERT_EQ(Played(), 1);
    EXPECT_EQ(haptics.played[0].pattern, 8);
    EXPECT_TRUE(haptics.played[0].fallbackToVibrate);
    EXPECT_FALSE(haptics.played[0].gamepadRumble);
    EXPECT_EQ(haptics.played[0].controllerId, -1);
    w.Step(3);  // 0.05 s later: dropped, and the drop does not move the gap
    fm->OnEnemyKill();
    EXPECT_EQ(Played(), 1);
    w.Step(3);  // exactly 0.1 s after the played one
    fm->OnLevelFail();
    ASSERT_EQ(Played(), 2);
    EXPECT_EQ(haptics.played[1].pattern, 3);
}

TEST_F(Gate, PausedClockHoldsOffFurtherHapticsAndNoneStillTakesTheGap) {
    w.Step(10);
    fm->GenerateHaptic(HapticType::None);
    EXPECT_EQ(Played(), 1);  // handed over; the backend plays nothing for it
    w.SetTimeScale(0);
    w.Step(60);
    fm->GenerateHaptic(HapticType::Success);
    EXPECT_EQ(Played(), 1);
    w.SetTimeScale(1);
    w.Step(6);
    fm->GenerateHaptic(HapticType::Success);
    EXPECT_EQ(Played(), 2);
}

TEST_F(Gate, SwitchOffStopsEverythingAndSwitchingOnPlaysAtOnce) {
    w.Step(10);
    pm->SetHapticsEnabled(false);
    for (int i = 0; i < 5; ++i) {
        fm->GenerateHaptic(HapticType::LightImpact);
        w.Step(10);
    }
    EXPECT_EQ(Played(), 0);
    float before = fm->lastHapticTime();
    pm->SetHapticsEnabled(true);
    fm->GenerateHaptic(HapticType::LightImpact);
    EXPECT_EQ(Played(), 1);
    EXPECT_EQ(before, 0.f);
}

}  // namespace
