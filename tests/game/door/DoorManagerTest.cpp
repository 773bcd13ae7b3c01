// The door's health and gold by level, its hits, its break and fall, and its stored health.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/door/DoorTestSupport.h"
#include "platform/services/Haptics.h"

namespace door_test {
namespace {

// Plays doors from placement to removal in a DoorRig and follows three stored values: DoorLevel
// counts broken doors, DoorHealth keeps the health left, and CurrentDoorHealth says whether that
// health is to be resumed (1) or a new door starts full (0). A hit lowers the health, and at zero
// the break event runs the lock, the coins, the panel and the level change in one raise. The
// broken door then falls for three seconds before the next one takes its place. Stored values must
// be set before Start, because the door reads them in its first frame, and PourAll must come
// before a full coin count.
std::string Text(DoorManager& door) { return door.textDoorHealth->text; }

// Counts the hub's door-broken raises, and notes what the door had done by the time it ran.
struct BreakProbe {
    int raised = 0;
    bool lockShattered = false, coinsFree = false, levelAdvanced = false;
    // -1 is no possible coin count, so it shows that the handler has not run.
    int ballCount = -1;

    void Attach(DoorRig& rig) {
        // The handler holds the probe's address and a reference to the rig, so both must stay in
        // place and alive for as long as the event can be raised.
        rig.hub->OnLevelFinishBeforeAction.Subscribe(this, 0, [this, &rig] {
            ++raised;
            SceneObject& lock = rig.Part("Lock");
            // Both halves are needed: the whole lock hidden and a shard shown. One alone would be
            // a lock that vanished or one doubled by its pieces.
            lockShattered = !lock.FindChild("Intact")->activeSelf() && lock.FindChild("Shard")->activeSelf();
            // Starts from whether there are coins, so an empty door does not count as having freed
            // them.
            coinsFree = !rig.ActiveCoins().empty();
            for (GoldController* c : rig.ActiveCoins())
                coinsFree = coinsFree && c->sceneObject().layer() == GoldController::kFreeLayer;
            // Level and flag must be stored by this moment, not some frames later, or quitting
            // during the fall would bring the broken door back.
            levelAdvanced = Pref("DoorLevel") == 1 && Pref("CurrentDoorHealth") == 0;
            ballCount = rig.panel->ballCount;
        });
    }
};

struct LevelCase {
    int doorLevel, health, coins;
};

class DoorByLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P(DoorByLevel, HealthAndGoldFollowTheDoorsBrokenBefore) {
    const LevelCase c = GetParam();
    DoorRig rig;
    PlayerPrefs::SetInt("DoorLevel", c.doorLevel);
    rig.Start();
    DoorManager& door = *rig.Door();
    EXPECT_EQ(door.doorHealth, c.health);
    EXPECT_EQ(Text(door), std::to_string(c.health));
    EXPECT_EQ(Pref("DoorHealth"), c.health);
    EXPECT_EQ(Pref("CurrentDoorHealth"), 1);
    // Coins are poured over time, so the counts are compared after the pour has ended.
    rig.PourAll();
    EXPECT_EQ(door.goldNumber, c.coins);
    EXPECT_EQ(rig.hub->chainBallCount, c.coins);
    EXPECT_EQ(static_cast<int>(rig.ActiveCoins().size()), c.coins);
}

// Health is 700 + 300 a level, so level 4 gives 1900. Gold is 25 for each door up to and including
// this one, at most 150: level 4 gives 125, level 5 reaches 150, and level 9 would give 250 but
// stays at 150.
INSTANTIATE_TEST_SUITE_P(Levels, DoorByLevel,
                         // The shipped game settings: 300 more health a door, the first 700.
                         ::testing::Values(LevelCase{0, 700, 25}, LevelCase{1, 1000, 50},
                                           LevelCase{4, 1900, 125}, LevelCase{5, 2200, 150},
                                           LevelCase{9, 3400, 150}));

TEST(DoorManager, FirstDoorBreaksAndTheNextIsStrongerThreeSecondsLater) {
    DoorRig rig;
    rig.Start();
    rig.PourAll();
    rig.Hit(DoorManager::FullHealth(0) - 50);
    EXPECT_EQ(Text(*rig.Door()), "50");
    rig.Hit(50);
    EXPECT_EQ(Text(*rig.Door()), "0");
    EXPECT_EQ(Pref("DoorLevel"), 1);
    EXPECT_EQ(Pref("CurrentDoorHealth"), 0);
    EXPECT_EQ(rig.panel->ballCount, 25);
    // 2.9 s and 3.1 s bracket the three-second fall. The door count is 1 on both sides, since one
    // door leaves as the other arrives.
    rig.w.StepSeconds(2.9);
    EXPECT_EQ(rig.Doors(), 1);  // the broken one, still falling
    rig.w.StepSeconds(0.2);
    ASSERT_EQ(rig.Doors(), 1);  // the broken one is gone, the next one stands
    // The new door takes its health in its first frame; until then it holds a placeholder.
    rig.w.Step(1);
    DoorManager& next = *rig.Door();
    EXPECT_FALSE(next.doorIsDie);
    EXPECT_EQ(next.doorHealth, DoorManager::FullHealth(1));
    EXPECT_GT(next.doorHealth, DoorManager::FullHealth(0));
    rig.PourAll();
    EXPECT_EQ(next.goldNumber, 50);
}

TEST(DoorManager, AnOverkillShowsZeroStoresTheRestAndBreaksOnce) {
    DoorRig rig;
    PlayerPrefs::SetInt("DoorHealth", 100);
    // The flag of 1 makes the door resume the stored 100 instead of starting with its full 700.
    PlayerPrefs::SetInt("CurrentDoorHealth", 1);
    rig.Start();
    rig.PourAll();
    BreakProbe probe;
    probe.Attach(rig);
    DoorManager& door = *rig.Door();
    ASSERT_EQ(door.doorHealth, 100);
    // 100 - 250 = -150. The text and the door's own health stop at 0, while the stored value keeps
    // the remainder.
    rig.Hit(250);
    EXPECT_EQ(Text(door), "0");
    EXPECT_EQ(door.doorHealth, 0);
    EXPECT_EQ(Pref("DoorHealth"), -150);
    EXPECT_EQ(probe.raised, 1);
    // Later hits and a second break event change nothing.
    rig.Hit(40);
    // Raised by hand, the event reaches a door that is already broken; counting it again would
    // skip a level.
    rig.hub->OnLevelFinishBeforeAction.Raise();
    EXPECT_EQ(Text(door), "0");
    EXPECT_EQ(Pref("DoorHealth"), -150);
    EXPECT_EQ(Pref("DoorLevel"), 1);
    EXPECT_EQ(probe.raised, 2);  // only the manual raise above
    rig.w.StepSeconds(3.1);
    EXPECT_EQ(rig.Door()->doorHealth, DoorManager::FullHealth(1));  // "CurrentDoorHealth" 0: afresh
    EXPECT_EQ(Pref("DoorHealth"), DoorManager::FullHealth(1));
}

TEST(DoorManager, TheOtherSubscribersReactInsideTheBreakingRaise) {
    DoorRig rig;
    rig.Start();
    rig.PourAll();
    BreakProbe probe;
    probe.Attach(rig);
    // Recording begins after the start and the pour, so the list holds what the break itself
    // plays.
    RecordingHaptics& haptics = rig.w.System<HapticsService>().Record();
    rig.Hit(DoorManager::FullHealth(0));
    EXPECT_EQ(probe.raised, 1);
    ASSERT_EQ(haptics.played.size(), 1u);
    EXPECT_EQ(haptics.played[0].pattern, static_cast<int>(HapticPattern::Success));
    // The confetti bursts from the lock.
    auto bursts = rig.w.FindObjectsOfType<ParticleBurst>();
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_TRUE(bursts[0]->isPlaying());
    EXPECT_EQ(bursts[0]->transform().position(), rig.Part("Lock").transform().position());
    EXPECT_TRUE(probe.lockShattered);
    EXPECT_TRUE(probe.coinsFree);
    EXPECT_TRUE(probe.levelAdvanced);
    EXPECT_EQ(probe.ballCount, 25);
}

TEST(DoorManager, AHitOfZeroRewritesTheTextAndTheStoredHealth) {
    DoorRig rig;
    rig.Start();
    DoorManager& door = *rig.Door();
    rig.Hit(30);
    // Both copies of the health are spoiled on purpose. A hit of zero changes no health, so their
    // return to 670 shows that text and storage are rewritten from the door's own value.
    door.textDoorHealth->text = "stale";
    PlayerPrefs::DeleteKey("DoorHealth");
    rig.Hit(0);
    const int left = DoorManager::FullHealth(0) - 30;
    EXPECT_EQ(Text(door), std::to_string(left));
    EXPECT_EQ(Pref("DoorHealth"), left);
    EXPECT_FALSE(door.doorIsDie);
}

TEST(DoorManager, AHitBeforeTheDoorsFirstFrameIsIgnored) {
    DoorRig rig;
    rig.w.Step(1);  // placed, not yet started: its health is still the placeholder 100
    ASSERT_NE(rig.Door(), nullptr);
    // 150 is more than the placeholder 100, so a hit that counted would break the door and advance
    // the level before its real health was known.
    rig.Hit(150);
    EXPECT_FALSE(rig.Door()->doorIsDie);
    EXPECT_EQ(Pref("DoorLevel"), 0);
    rig.w.Step(1);
    EXPECT_EQ(rig.Door()->doorHealth, DoorManager::FullHealth(0));
    EXPECT_EQ(Pref("DoorHealth"), DoorManager::FullHealth(0));
}

TEST(DoorManager, ARestartResumesAHalfBrokenDoor) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bd-door-restart-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    {
        // The block ends the first world before the second opens the same folder, so the health
        // can come back through the files alone: 700 - 120 = 580.
        DoorRig rig;
        // Opened before the start, because the door reads its stored health in its first frame.
        rig.w.System<StorageSystem>().Open(folder);
        rig.Start();
        rig.Hit(120);
        rig.w.Step(1);
    }
    {
        DoorRig rig;
        rig.w.System<StorageSystem>().Open(folder);
        rig.Start();
        EXPECT_EQ(rig.Door()->doorHealth, DoorManager::FullHealth(0) - 120);
        EXPECT_EQ(Text(*rig.Door()), std::to_string(DoorManager::FullHealth(0) - 120));
    }
    std::filesystem::remove_all(folder);
}

TEST(DoorManager, ChainsGrowLinkByLinkThenTheLockAndTheGold) {
    DoorRig rig;
    rig.w.Step(1);  // the door is placed
    SceneObject& root = *rig.hub->go;
    auto scale = [&](const char* link) { return root.FindChild(link)->transform().localScale().x; };
    rig.w.Step(1);  // its first frame: every link shrinks, the first of each side starts to grow
    EXPECT_GT(scale("R0"), 0.f);
    EXPECT_GT(scale("L0"), 0.f);
    // The later links are already shrunk to 0 in the same frame, so the chain is not seen whole
    // before it grows.
    for (const char* link : {"R1", "R2", "L1", "L2"}) EXPECT_EQ(scale(link), 0.f) << link;
    EXPECT_FALSE(rig.Part("Lock").activeSelf());
    EXPECT_TRUE(root.FindChild("Loose")->GetComponent<Rigidbody>()->isKinematic());
    rig.w.Step(1);
    EXPECT_GT(scale("R1"), 0.f);
    EXPECT_EQ(scale("R2"), 0.f);  // one link a step
    EXPECT_TRUE(rig.ActiveCoins().empty());
    // Time enough for the remaining links to reach full size. The lock, the loose part and the
    // first coins wait for that.
    rig.w.StepSeconds(0.2);
    for (const char* link : {"R0", "R1", "R2", "L0", "L1", "L2"})
        EXPECT_NEAR(scale(link), 1.f, 1e-4f) << link;
    EXPECT_TRUE(rig.Part("Lock").activeSelf());
    EXPECT_FALSE(root.FindChild("Loose")->GetComponent<Rigidbody>()->isKinematic());
    const int early = static_cast<int>(rig.ActiveCoins().size());
    EXPECT_GT(early, 0);
    EXPECT_LT(early, 25);  // poured one every 0.05 s, not all at once
}

TEST(DoorManager, TheBreakReleasesItsPartsInTwoStagesAndGoes) {
    DoorRig rig;
    rig.Start();
    rig.PourAll();
    SceneObject& root = *rig.hub->go;
    // The plain reference is of no use once the door is destroyed; this one then tests false,
    // which the last check relies on.
    Ref<SceneObject> door = &root;
    // Fetched before the hit and read after it: this joint is kept and loosened, unlike the one on
    // the other part, which is removed.
    auto* hinge = root.FindChild("Breaking")->GetComponent<ConfigurableJoint>();
    rig.Hit(DoorManager::FullHealth(0) + 300);
    EXPECT_FALSE(root.FindChild("Breaking")->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_TRUE(root.FindChild("Rest")->GetComponent<Rigidbody>()->isKinematic());
    // Slack: spring 5, damper and force kept.
    EXPECT_EQ(hinge->angularXDrive().positionSpring, 5.f);
    EXPECT_EQ(hinge->angularXDrive().positionDamper, 7.f);
    EXPECT_EQ(hinge->angularXDrive().maximumForce, 50.f);
    EXPECT_EQ(hinge->angularYZDrive().positionSpring, 5.f);
    EXPECT_EQ(hinge->angularYZDrive().positionDamper, 9.f);
    EXPECT_EQ(hinge->angularYZDrive().maximumForce, 60.f);
    // The joint is looked for after one more frame, not straight after the hit.
    rig.w.Step(1);
    EXPECT_EQ(root.FindChild("Rest")->GetComponent<ConfigurableJoint>(), nullptr);  // removed
    // With the frame above this is just under 2 s after the hit, and the second part is still
    // held. The next 0.2 s passes the mark and frees it, and one more second passes the three at
    // which the door goes.
    rig.w.StepSeconds(1.9);
    EXPECT_TRUE(root.FindChild("Rest")->GetComponent<Rigidbody>()->isKinematic());
    rig.w.StepSeconds(0.2);
    EXPECT_FALSE(root.FindChild("Rest")->GetComponent<Rigidbody>()->isKinematic());
    rig.w.StepSeconds(1.0);
    EXPECT_FALSE(door);
}

TEST(DoorManager, ADoorBrokenWhilePouringWaitsOnlyForTheCoinsPoured) {
    DoorRig rig;
    rig.Start();
    rig.w.StepSeconds(0.45);  // the chains have grown and some coins are in
    // The number poured depends on timing, so it is read here and not written as a constant; the
    // two asserts make sure the break falls in the middle of the pour.
    const int poured = static_cast<int>(rig.ActiveCoins().size());
    ASSERT_GT(poured, 0);
    ASSERT_LT(poured, 25);
    rig.Hit(DoorManager::FullHealth(0));
    // The panel must be told the poured number and not the full 25, or its tally would wait for
    // coins that do not come.
    EXPECT_EQ(rig.panel->ballCount, poured);
    // At one coin each 0.05 s this second would be enough for the rest of the 25, so an unchanged
    // count means that the break ended the pour.
    rig.w.StepSeconds(1);
    EXPECT_EQ(static_cast<int>(rig.ActiveCoins().size()), poured);  // no more are poured
}

}  // namespace
}  // namespace door_test
