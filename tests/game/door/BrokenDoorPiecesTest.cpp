// A broken door's pieces in the real scene: they drop behind the platforms, never onto them, and
// are switched off under the ground before the door removes itself, and the vault behind them with
// the last one.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/door/DoorManager.h"
#include "game/frame/CurrentLevelManager.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "scenes/BalloonContent.h"
#include "scenes/BalloonScene.h"
#include "scenes/DoorContent.h"

namespace {

using namespace platform;
using Game::Scripts::CurrentLevelManager;
using Game::Scripts::DoorManager;

TEST(BrokenDoorPieces, FallBehindThePlatformsAndAreGoneBeforeTheDoorIs) {
    World w;
    w.RegisterScene("Balloon", scenes::BuildBalloonScene);
    w.LoadScene("Balloon");
    w.StepSeconds(2);
    auto doors = w.FindObjectsOfType<DoorManager>();
    ASSERT_EQ(doors.size(), 1u);
    Ref<DoorManager> door(doors[0]);
    std::vector<Ref<SceneObject>> pieces;
    for (auto& rb : door->allConfigurableRb) pieces.emplace_back(&rb->sceneObject());
    ASSERT_FALSE(pieces.empty());

    // The platform rows end this far back from the camera; workers stand up to this height.
    float backRow = 0;
    for (const auto& place : scenes::PlatformGrid()) backRow = std::max(backRow, place.position.z);
    const float platformTop = scenes::kWorkerHeight + 1.5f;

    CurrentLevelManager::Instance()->OnDoorHealthChanged(door->doorHealth);  // the break
    ASSERT_TRUE(door->doorIsDie);
    int inactiveAtTheEnd = 0;
    bool vaultShownAtTheEnd = true;
    for (int frame = 0; door && frame < 4 * 60; ++frame) {
        w.Step(1);
        if (!door) break;
        inactiveAtTheEnd = 0;
        SceneObject* vault = door->sceneObject().FindChild("VaultBack");
        vaultShownAtTheEnd = vault && vault->activeInHierarchy();
        // While the room behind shows, some piece still frames it, above the door's lower edge.
        const bool framed = std::any_of(pieces.begin(), pieces.end(), [](const Ref<SceneObject>& p) {
            return p && p->activeInHierarchy() &&
                   p->transform().position().y >= scenes::DoorPlacement{}.bottomCenter.y;
        });
        if (vaultShownAtTheEnd) {
            EXPECT_TRUE(framed) << "the vault hangs on alone at frame " << frame;
        }
        for (auto& p : pieces) {
            if (!p) continue;
            if (!p->activeInHierarchy()) {
                ++inactiveAtTheEnd;
                continue;
            }
            const Vector3 at = p->transform().position();
            if (at.y < platformTop) {
                EXPECT_GT(at.z, backRow + 0.7f) << p->name() << " over the platforms at frame " << frame;
            }
        }
    }
    EXPECT_FALSE(door) << "the broken door stays";
    EXPECT_FALSE(vaultShownAtTheEnd) << "the empty vault hangs on alone";
    EXPECT_EQ(inactiveAtTheEnd, static_cast<int>(pieces.size())) << "pieces still in view as the door goes";
}

}  // namespace
