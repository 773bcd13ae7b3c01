// The level bar follows the door in play: it fills with the door's damage, stands full while the
// broken door falls, starts again with the next door, and survives a level load's reset.
#include <gtest/gtest.h>

#include "game/door/DoorManager.h"
#include "game/economy/GamePanel.h"
#include "game/frame/CurrentLevelManager.h"
#include "game/frame/MenuManager.h"
#include "platform/core/World.h"
#include "platform/storage/StorageSystem.h"
#include "platform/ui/UiText.h"
#include "scenes/BalloonScene.h"
#include "scenes/DoorProgress.h"
#include "ui/LevelProgressBar.h"

#include <string>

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
    // The first door's 700: a quarter, then three quarters of it.
    hub->OnDoorHealthChanged(175);
    w.Step(1);
    EXPECT_FLOAT_EQ(Shown(), 0.25f);
    hub->OnDoorHealthChanged(350);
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
    w.StepSeconds(3.2);  // the next door, with 1000 health
    EXPECT_FLOAT_EQ(Shown(), 0.f);
    hub->OnDoorHealthChanged(250);
    w.Step(1);
    EXPECT_FLOAT_EQ(Shown(), 0.25f);
}

Game::Scripts::UI::GamePanel& Panel() { return *VorletGame::Managers::MenuManager::Instance()->GamePanel(); }

// "LEVEL n" counts doors: the first door is 1, and the label moves on with each break while the
// level system's own index stays where it is.
TEST(DoorProgress, TheLevelLabelAndItsPairCountDoors) {
    World w;
    w.RegisterScene("Balloon", scenes::BuildBalloonScene);
    w.LoadScene("Balloon");
    w.StepSeconds(1);
    auto* bar = Panel().levelProgressBar.Get();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(Panel().levelText, "LEVEL 1");
    EXPECT_EQ(bar->currentLevelIndexText->text, "1");
    EXPECT_EQ(bar->nextLevelIndexText->text, "2");
    const int levelIndex = PlayerPrefs::GetInt("CurrentLevelIndex", 0);
    auto* hub = CurrentLevelManager::Instance();
    for (int door = 1; door <= 3; ++door) {
        hub->OnDoorHealthChanged(1000000);  // the break
        w.Step(2);
        EXPECT_EQ(Panel().levelText, "LEVEL " + std::to_string(door)) << "the broken door while it falls";
        w.StepSeconds(3.2);
        EXPECT_EQ(Panel().levelText, "LEVEL " + std::to_string(door + 1));
        EXPECT_EQ(bar->currentLevelIndexText->text, std::to_string(door + 1));
        EXPECT_EQ(bar->nextLevelIndexText->text, std::to_string(door + 2));
    }
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevelIndex", 0), levelIndex);
}

TEST(DoorProgress, ADamagedDoorResumesItsBarAfterARestart) {
    World w;
    PreferenceStore& prefs = w.System<StorageSystem>().prefs();
    prefs.SetInt("DoorLevel", 1);
    prefs.SetInt("CurrentDoorHealth", 1);
    prefs.SetInt("DoorHealth", 250);  // of 1000
    w.RegisterScene("Balloon", scenes::BuildBalloonScene);
    w.LoadScene("Balloon");
    w.StepSeconds(1);
    EXPECT_FLOAT_EQ(Shown(), 0.75f);
}

}  // namespace
