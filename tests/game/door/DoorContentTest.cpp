// The scene's door, coin and pools as the game needs them, and the door layers' collisions.
#include <gtest/gtest.h>

#include "game/door/DoorTestSupport.h"
#include "scenes/DoorContent.h"

namespace door_test {
namespace {

// Checks the scene's content as data, without running a frame: the layer matrix is applied to a
// fresh world's physics, and the door and coin templates are instantiated and inspected as built.
// The requirements come from the game code, whose layer constants and gold count are used here
// directly. A template that loses a part or a pool that becomes too small therefore fails here,
// before a door is ever played. In the pairs, 10 is the door, 11 the balloons, 14 the coins on the
// pile and 12 the coins of a broken door.
struct PairCase {
    int a, b;
    bool collide;
};

class DoorLayers : public ::testing::TestWithParam<PairCase> {};

TEST_P(DoorLayers, BalloonsPressPileCoinsStayAndFreeCoinsFall) {
    const PairCase c = GetParam();
    World w;
    PhysicsSettings& s = w.System<PhysicsWorld>().settings();
    scenes::SetDoorLayerCollisions(s);
    // The settings answer whether a pair is ignored, the opposite of what the table states, hence
    // the negation. Both orders are asked because a collision has no first and second layer.
    EXPECT_EQ(!s.GetIgnoreLayerCollision(c.a, c.b), c.collide) << c.a << " with " << c.b;
    EXPECT_EQ(!s.GetIgnoreLayerCollision(c.b, c.a), c.collide) << c.b << " with " << c.a;
}

INSTANTIATE_TEST_SUITE_P(Pairs, DoorLayers,
                         ::testing::Values(PairCase{10, 11, true},   // balloons against the door
                                           PairCase{11, 11, true},   // balloons stack under it
                                           PairCase{10, 10, false},  // neighbouring pieces would fight
                                           PairCase{14, 14, true},   // coins on the pile and on each other
                                           PairCase{14, 10, false}, PairCase{14, 11, false},
                                           PairCase{14, 0, false},
                                           PairCase{12, 12, false},  // a broken door's coins touch nothing
                                           PairCase{12, 14, false}, PairCase{12, 10, false},
                                           PairCase{12, 0, false},
                                           PairCase{0, 0, true}));  // everything else as it was

TEST(DoorContent, TheDoorTemplateHoldsEverythingTheDoorUses) {
    World w;
    // No frame is stepped after this, so the checks see the template's own state and not what the
    // door changes in its first frame.
    SceneObject* root = w.Instantiate(scenes::DoorTemplate(), {0, 0, 0}, Quaternion::Identity());
    auto* door = root->GetComponent<DoorManager>();
    ASSERT_NE(door, nullptr);
    ASSERT_NE(door->textDoorHealth.Get(), nullptr);
    EXPECT_FALSE(door->chainLeftTransforms.empty());
    // Both chains grow together, one link a side at each step, so they need the same number of
    // links.
    EXPECT_EQ(door->chainLeftTransforms.size(), door->chainRightTransforms.size());
    EXPECT_FALSE(door->firstImpactRbs.empty());
    EXPECT_FALSE(door->breakingRb.empty());
    EXPECT_FALSE(door->breakingCj.empty());
    EXPECT_FALSE(door->configurableJoints.empty());
    // The pieces start kinematic and hang still until the door releases them. Each must have its
    // own joint as well.
    for (auto& rb : door->allConfigurableRb) {
        EXPECT_EQ(rb->sceneObject().layer(), DoorManager::kDoorLayer);
        EXPECT_TRUE(rb->isKinematic());
        EXPECT_NE(rb->GetComponent<ConfigurableJoint>(), nullptr);
    }
    auto* lock = door->lockObject->GetComponent<LockController>();
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(lock->lockHimself->activeSelf());
    // Without a shard the loop below would pass with nothing checked.
    ASSERT_FALSE(lock->brokenPieces.empty());
    for (auto& piece : lock->brokenPieces) EXPECT_FALSE(piece->activeSelf());
    // The pile lies above the highest cashing height, and the coins are poured above it.
    SceneObject* floor = root->FindChild("PileFloor");
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->layer(), GoldController::kPileLayer);
    // The floor's height less 0.2 must still be over 3, so the margin counts and not just the
    // centre.
    EXPECT_GT(floor->transform().position().y - 0.2f, 3.f);
    EXPECT_GT(door->trGoldSpawn->transform().position().y, floor->transform().position().y);
}

TEST(DoorContent, PoolsAndCoinAsTheDoorNeedsThem) {
    int gold = 0, confetti = 0;
    // Counts are summed by name, so a pool may be split over several entries.
    for (auto& items : scenes::DoorPools()) {
        if (items.poolingItemsName == "Gold") gold += items.poolCount;
        if (items.poolingItemsName == "Confetti") confetti += items.poolCount;
    }
    // Level 1000 lies far beyond the point where the gold stops growing, so this asks for the cap.
    // A smaller pool could not supply a late door.
    EXPECT_GE(gold, DoorManager::GoldCount(1000));  // the most coins one door pours
    EXPECT_GE(confetti, 1);
    World w;
    SceneObject* coin = w.Instantiate(scenes::GoldTemplate(), {0, 0, 0}, Quaternion::Identity());
    auto* controller = coin->GetComponent<GoldController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_GE(controller->visualObjects.size(), 3u);
    // Zero or a negative value would leave a coin hanging or rising instead of falling to the
    // pile.
    EXPECT_GT(controller->gravityMultiplier, 0.f);
    EXPECT_NE(controller->rb.Get(), nullptr);
}

}  // namespace
}  // namespace door_test
