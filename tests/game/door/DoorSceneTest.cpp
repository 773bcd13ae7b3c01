// The whole balloon scene, headless: flying balloons rise into the door and break it, its coins
// reach the wallet, and the next door stands 3 s later.
#include <gtest/gtest.h>

#include "game/balloons/Baloon.h"
#include "game/door/DoorManager.h"
#include "game/door/GoldLedger.h"
#include "game/economy/GamePanel.h"
#include "game/frame/CurrentLevelManager.h"
#include "game/frame/MenuManager.h"
#include "platform/core/World.h"
#include "platform/storage/StorageSystem.h"
#include "scenes/BalloonContent.h"
#include "scenes/BalloonScene.h"

namespace {

using namespace platform;
using Game::Scripts::Baloon;
using Game::Scripts::CurrentLevelManager;
using Game::Scripts::DoorManager;

DoorManager* StandingDoor(World& w) {
    for (DoorManager* d : w.FindObjectsOfType<DoorManager>())
        if (!d->doorIsDie) return d;
    return nullptr;
}

TEST(DoorScene, BalloonsBreakTheFirstDoorAndTheNextStandsThreeSecondsLater) {
    World w;
    w.RegisterScene("Balloon", scenes::BuildBalloonScene);
    w.LoadScene("Balloon");
    w.StepSeconds(2);  // the door has grown its chains and poured its coins
    DoorManager* first = StandingDoor(w);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->doorHealth, DoorManager::FullHealth(0));
    const int moneyBefore = PlayerPrefs::GetInt("Money");

    // Balloons cut loose at the spawn point, one every 0.5 s, each worth 30.
    std::vector<int> healthSeen;
    double brokeAt = -1;
    for (int i = 0; i < 120 && brokeAt < 0; ++i) {
        SceneObject* flying =
            w.Instantiate(scenes::FlyingBaloonTemplate(), scenes::kSpawnPoint, Quaternion::Identity());
        flying->GetComponentInChildren<Baloon>(true)->baloonIndex = 30;
        for (int f = 0; f < 30 && brokeAt < 0; ++f) {
            w.Step(1);
            if (healthSeen.empty() || healthSeen.back() != first->doorHealth)
                healthSeen.push_back(first->doorHealth);
            if (first->doorIsDie) brokeAt = w.time().time;
        }
    }
    ASSERT_GE(brokeAt, 0) << "the balloons never broke the door";
    // Hit by hit, 30 at a time, down to 0 (the last hit overshoots: 700 is not a multiple of 30).
    ASSERT_GE(healthSeen.size(), 3u);
    for (size_t i = 1; i + 1 < healthSeen.size(); ++i) EXPECT_EQ(healthSeen[i - 1] - healthSeen[i], 30);
    EXPECT_EQ(healthSeen.back(), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("DoorLevel"), 1);

    w.StepSeconds(2.9);
    EXPECT_EQ(StandingDoor(w), nullptr);
    w.StepSeconds(0.2);
    DoorManager* next = StandingDoor(w);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(w.FindObjectsOfType<DoorManager>().size(), 1u);  // the broken one is gone
    w.Step(2);
    EXPECT_EQ(next->doorHealth, DoorManager::FullHealth(1));

    // The first door's 25 coins are cashed and their tally is in the wallet.
    w.StepSeconds(3);
    EXPECT_EQ(w.System<Game::Scripts::GoldLedger>().coinsCashed, 25);
    auto* panel = VorletGame::Managers::MenuManager::Instance()->GamePanel();
    EXPECT_EQ(panel->temporaryMoney, 25 * 5);
    EXPECT_GE(PlayerPrefs::GetInt("Money"), moneyBefore + 25 * 5);
}

}  // namespace
