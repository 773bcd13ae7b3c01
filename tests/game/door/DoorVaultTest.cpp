// The door's gold as the camera sees it in the whole balloon scene: the fullest pile stays behind
// the slab while it is poured, and a broken door's coins are cashed inside its opening, so that
// their money leaves from there and not from among the workers below.
#include <gtest/gtest.h>

#include <vector>

#include "game/door/DoorManager.h"
#include "game/door/GoldController.h"
#include "game/door/GoldLedger.h"
#include "game/frame/CurrentLevelManager.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/storage/StorageSystem.h"
#include "scenes/BalloonScene.h"
#include "scenes/DoorContent.h"

namespace {

using namespace platform;
using Game::Scripts::CurrentLevelManager;
using Game::Scripts::DoorManager;
using Game::Scripts::GoldController;

constexpr int kFullest = 5;  // from this door on, each holds the most coins

struct Scene {
    World w;
    Ref<DoorManager> door;

    Scene() {
        w.RegisterScene("Balloon", scenes::BuildBalloonScene);
        PlayerPrefs::SetInt("DoorLevel", kFullest);
        w.LoadScene("Balloon");
        for (int frame = 0; frame < 10 && !door; ++frame) {
            w.Step(1);
            auto doors = w.FindObjectsOfType<DoorManager>();
            if (doors.size() == 1) door = doors[0];
        }
    }
    std::vector<GoldController*> Coins() {
        std::vector<GoldController*> out;
        for (GoldController* c : w.FindObjectsOfType<GoldController>())
            if (c->sceneObject().activeInHierarchy()) out.push_back(c);
        return out;
    }
    // A piece of the slab lies between the camera and this point.
    bool BehindTheSlab(Vector3 at) {
        const Vector3 eye = Camera::main()->transform().position();
        const Vector3 to = at - eye;
        RaycastHit hit;
        return w.System<PhysicsWorld>().Raycast(eye, to.Normalized(), to.Magnitude(),
                                                1u << DoorManager::kDoorLayer, hit, true);
    }
};

TEST(DoorVault, TheFullestPileStaysBehindTheSlabWhileItIsPoured) {
    Scene s;
    ASSERT_TRUE(s.door);
    const int coins = DoorManager::GoldCount(kFullest);
    size_t seen = 0;
    for (int frame = 0; frame < 10 * 60; ++frame) {
        s.w.Step(1);
        std::vector<GoldController*> poured = s.Coins();
        seen = poured.size();
        for (GoldController* c : poured)
            ASSERT_TRUE(s.BehindTheSlab(c->transform().position()))
                << "a coin shows at height " << c->transform().position().y << " at frame " << frame;
    }
    EXPECT_EQ(static_cast<int>(seen), coins);
}

TEST(DoorVault, ABrokenDoorsCoinsAreCashedInsideItsOpening) {
    Scene s;
    ASSERT_TRUE(s.door);
    s.w.StepSeconds(9);  // every coin poured and at rest
    std::vector<Ref<GoldController>> coins;
    for (GoldController* c : s.Coins()) coins.emplace_back(c);
    ASSERT_EQ(static_cast<int>(coins.size()), DoorManager::GoldCount(kFullest));

    Camera* cam = Camera::main();
    const float openingBottom = cam->WorldToViewportPoint(scenes::DoorPlacement{}.bottomCenter).y;
    CurrentLevelManager::Instance()->OnDoorHealthChanged(s.door->doorHealth);  // the break
    std::vector<bool> cashed(coins.size(), false);
    for (int frame = 0; frame < 4 * 60; ++frame) {
        s.w.Step(1);
        for (size_t i = 0; i < coins.size(); ++i) {
            if (cashed[i] || coins[i]->sceneObject().activeSelf()) continue;
            cashed[i] = true;  // where it went out is where its money leaves from
            const Vector3 at = coins[i]->transform().position();
            EXPECT_GT(cam->WorldToViewportPoint(at).y, openingBottom)
                << "coin " << i << " cashed at " << at.x << ", " << at.y << ", " << at.z;
        }
    }
    EXPECT_EQ(s.w.System<Game::Scripts::GoldLedger>().coinsCashed, DoorManager::GoldCount(kFullest));
}

class PileAtTheBreak : public ::testing::TestWithParam<double> {};

// Coins that have settled are held still until the break, the coins still falling are not, and the
// break lets every poured coin go, each cashed once: with the pile full and at rest, and mid-pour.
TEST_P(PileAtTheBreak, SettledCoinsAreHeldStillAndEveryCoinPouredIsCashed) {
    Scene s;
    ASSERT_TRUE(s.door);
    s.w.StepSeconds(GetParam() - 1);
    std::vector<Ref<GoldController>> held;
    std::vector<Vector3> at;
    for (GoldController* c : s.Coins())
        if (c->rb->IsHeld()) {
            held.emplace_back(c);
            at.push_back(c->transform().position());
        }
    s.w.StepSeconds(1);
    for (size_t i = 0; i < held.size(); ++i) {
        EXPECT_TRUE(held[i]->rb->IsHeld()) << "coin " << i;
        EXPECT_EQ(held[i]->transform().position(), at[i]) << "coin " << i;
    }
    const std::vector<GoldController*> poured = s.Coins();
    int heldNow = 0;
    for (GoldController* c : poured) heldNow += c->rb->IsHeld();
    const bool full = static_cast<int>(poured.size()) == DoorManager::GoldCount(kFullest);
    if (full) {
        EXPECT_EQ(heldNow, static_cast<int>(poured.size()));
    } else {
        EXPECT_GT(heldNow, 0);
        EXPECT_LT(heldNow, static_cast<int>(poured.size()));
    }

    CurrentLevelManager::Instance()->OnDoorHealthChanged(s.door->doorHealth);
    s.w.Step(1);
    for (GoldController* c : poured) EXPECT_FALSE(c->rb->IsHeld());
    s.w.StepSeconds(2.5);  // before the next door pours
    EXPECT_EQ(s.w.System<Game::Scripts::GoldLedger>().coinsCashed, static_cast<int>(poured.size()));
}

INSTANTIATE_TEST_SUITE_P(FullAndMidPour, PileAtTheBreak, ::testing::Values(10.0, 4.0));

}  // namespace
