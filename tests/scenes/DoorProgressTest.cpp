// The level bar follows the door in play: it fills with the door's damage, stands full while the
// broken door falls, starts again with the next door, and survives a level load's reset.
#include <gtest/gtest.h>

#include "game/door/DoorManager.h"
#include "game/economy/GamePanel.h"
#include "game/frame/CurrentLevelManager.h"
#include "game/frame/MenuManager.h"
#include "platform/core/World.h"
#include "platform/storage/StorageSystem.h"
#include "scenes/BalloonScene.h"
#include "scenes/DoorProgress.h"
#include "ui/LevelProgressBar.h"

namespace {

using namespace platform;
using Game::Scripts::CurrentLevelManager;
using Game::Scripts::DoorManager;

TEST(DoorProgress, DamageOfADoor) {
    struct Case {
        int health, full;
        bool broken;
        float shown;
    } cases[] = {{200, 200, false, 0.f}, {50, 200, false, 0.75f},
                 {0, 200, false, 1.f},   {-150, 200, false, 1.f},  // an overshooting hit
                 {400, 200, false, 0.f},                           // a hand-edited store
                 {120, 200, true, 1.f},  {10, 0, false, 0.f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(scenes::DoorProgress::Damage(c.health, c.full, c.broken), c.shown)
            << c.health << "/" << c.full << (c.broken ? " broken" : "");
}

float Shown() { return VorletGame::Managers::MenuManager::Instance()->GamePanel()->progress; }

TEST(DoorProgress, FillsAsTheDoorWeakensAndStartsAgainWithTheNext) {
    World w;
    w.RegisterScene("Balloon", scenes::BuildBalloonScene);
    w.LoadScene("Balloon");
    w.StepSeconds(1);
    EXPECT_FLOAT_EQ(Shown(), 0.f);
    auto* hub = CurrentLevelManager::Instance();
    hub->OnDoorHealthChanged(50);
    w.Step(1);
    EXPECT_FLOAT_EQ(Shown(), 0.25f);
    hub->OnDoorHealthChanged(100);
    w.Step(1);
    EXPECT_FLOAT_EQ(Shown(), 0.75f);
    // What the bar's slider shows stays inside its margins.
    auto* bar = VorletGame::Managers::MenuManager::Instance()->GamePanel()->levelProgressBar.Get();
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->slider->value(), 0.75f);

    // A reset from elsewhere (a level load) is put back to the door's state.
    VorletGame::Managers::MenuManager::Instance()->UpdateLevelProgressBar(0.05f);
    w.Step(1);
    EXPECT_FLOAT_EQ(Shown(), 0.75f);

    hub->OnDoorHealthChanged(500);  // the break
    w.Step(1);
    EXPECT_FLOAT_EQ(Shown(), 1.f);
    w.StepSeconds(3.2);  // the next door, with 400 health
    EXPECT_FLOAT_EQ(Shown(), 0.f);
    hub->OnDoorHealthChanged(100);
    w.Step(1);
    EXPECT_FLOAT_EQ(Shown(), 0.25f);
}

TEST(DoorProgress, ADamagedDoorResumesItsBarAfterARestart) {
    World w;
    PreferenceStore& prefs = w.System<StorageSystem>().prefs();
    prefs.SetInt("DoorLevel", 1);
    prefs.SetInt("CurrentDoorHealth", 1);
    prefs.SetInt("DoorHealth", 100);  // of 400
    w.RegisterScene("Balloon", scenes::BuildBalloonScene);
    w.LoadScene("Balloon");
    w.StepSeconds(1);
    EXPECT_FLOAT_EQ(Shown(), 0.75f);
}

}  // namespace
