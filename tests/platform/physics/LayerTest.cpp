// Layers and the collision matrix: separated layers pass through each other, and layer or matrix
// changes at run time take effect at the next step, for falling and for resting (sleeping) bodies.
#include <gtest/gtest.h>

#include <functional>

#include "PhysicsScene.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"

using namespace platform;
using namespace test;

namespace {

TEST(PhysicsSettings, MatrixIsSymmetricAndBoundsChecked) {
    PhysicsSettings s;
    EXPECT_FALSE(s.GetIgnoreLayerCollision(3, 31));
    const uint32_t v = s.version();
    s.IgnoreLayerCollision(31, 3);
    EXPECT_TRUE(s.GetIgnoreLayerCollision(3, 31));
    EXPECT_TRUE(s.GetIgnoreLayerCollision(31, 3));
    EXPECT_EQ(s.CollisionMask(31) & (1u << 3), 0u);
    EXPECT_NE(s.version(), v);
    s.IgnoreLayerCollision(3, 31, false);
    EXPECT_FALSE(s.GetIgnoreLayerCollision(31, 3));
    LogCapture log;
    s.IgnoreLayerCollision(3, 32);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "0 to 31"));
}

// A ball on layer `ballLayer` above or on ground on layer 0; layers 0 and `apart` ignore each other.
struct LayerRow {
    const char* what;
    int ballLayer;
    int apart;
    float dropFrom;  // ball start height (rests at 0.5)
    std::function<void(World&, SceneObject* ground, SceneObject* ball)> change;  // after 3 s
    bool fallsAfter;
};

class LayerChanges : public ::testing::TestWithParam<LayerRow> {};

TEST_P(LayerChanges, TakeEffectAtTheNextStep) {
    const LayerRow& row = GetParam();
    World world(StepFrames());
    world.System<PhysicsWorld>().settings().IgnoreLayerCollision(0, row.apart);
    SceneObject* ground = Ground(world);
    SceneObject* ball = Ball(world, "ball", {0, row.dropFrom, 0}, 0.5f, row.ballLayer);
    world.StepSeconds(3);
    const bool apart = row.ballLayer == row.apart;
    if (apart)
        EXPECT_LT(ball->transform().position().y, -5.f) << row.what;
    else
        ASSERT_NEAR(ball->transform().position().y, 0.5f, 0.02f) << row.what;

    // A fresh drop from above, so a change that makes them collide has something to catch.
    if (apart) {
        Body(ball)->MovePosition({0, 2, 0});
        Body(ball)->SetVelocity({});
    }
    row.change(world, ground, ball);
    world.StepSeconds(2);
    if (row.fallsAfter)
        EXPECT_LT(ball->transform().position().y, -2.f) << row.what;
    else
        EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f) << row.what;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LayerChanges,
    ::testing::Values(LayerRow{"separated ball moved to the ground's layer", 8, 8, 2.f,
                               [](World&, SceneObject*, SceneObject* b) { b->SetLayer(0); }, false},
                      LayerRow{"resting ball moved to a separated layer", 0, 8, 0.5f,
                               [](World&, SceneObject*, SceneObject* b) { b->SetLayer(8); }, true},
                      LayerRow{"layer 31 separated, then joined", 31, 31, 2.f,
                               [](World&, SceneObject*, SceneObject* b) { b->SetLayer(0); }, false},
                      LayerRow{"resting ball moved to layer 31", 0, 31, 0.5f,
                               [](World&, SceneObject*, SceneObject* b) { b->SetLayer(31); }, true},
                      LayerRow{"ground moved to a separated layer", 8, 0, 0.5f,
                               [](World& w, SceneObject* g, SceneObject*) {
                                   w.System<PhysicsWorld>().settings().IgnoreLayerCollision(0, 0, false);
                                   w.System<PhysicsWorld>().settings().IgnoreLayerCollision(8, 9);
                                   g->SetLayer(9);
                               },
                               true},
                      LayerRow{"matrix changed under a resting ball", 4, 9, 0.5f,
                               [](World& w, SceneObject*, SceneObject*) {
                                   w.System<PhysicsWorld>().settings().IgnoreLayerCollision(0, 4);
                               },
                               true},
                      LayerRow{"matrix joins separated layers", 6, 6, 2.f,
                               [](World& w, SceneObject*, SceneObject*) {
                                   w.System<PhysicsWorld>().settings().IgnoreLayerCollision(0, 6, false);
                               },
                               false},
                      LayerRow{"resting ball moved to a layer that touches nothing", 0, 8, 0.5f,
                               [](World& w, SceneObject*, SceneObject* b) {
                                   for (int l = 0; l < PhysicsSettings::kLayerCount; ++l)
                                       w.System<PhysicsWorld>().settings().IgnoreLayerCollision(12, l);
                                   b->SetLayer(12);
                               },
                               true},
                      LayerRow{"matrix changed so that the ball's layer touches nothing", 5, 8, 0.5f,
                               [](World& w, SceneObject*, SceneObject*) {
                                   for (int l = 0; l < PhysicsSettings::kLayerCount; ++l)
                                       w.System<PhysicsWorld>().settings().IgnoreLayerCollision(5, l);
                               },
                               true}));

// Twelve flat coins on layer 10 in three rows over a shelf at y = 1, given four seconds to settle.
std::vector<SceneObject*> SleepingPile(World& world) {
    std::vector<SceneObject*> coins;
    for (int i = 0; i < 12; ++i) {
        const float x = static_cast<float>(i % 4) * 0.5f, y = 1.03f + 0.07f * static_cast<float>(i / 4);
        SceneObject* coin = Crate(world, "coin", {x, y, 0}, {0.3f, 0.06f, 0.3f}, true);
        coin->SetLayer(10);
        coins.push_back(coin);
    }
    world.StepSeconds(4);
    return coins;
}

// The coin pile: coins resting on a shelf, moved to a layer the shelf ignores, all fall free.
TEST(Layers, ASleepingPileFallsFreeWhenMoved) {
    World world(StepFrames());
    world.System<PhysicsWorld>().settings().IgnoreLayerCollision(10, 11);
    SceneObject* shelf = Ground(world, 1.f, 10);
    const std::vector<SceneObject*> coins = SleepingPile(world);
    for (auto* c : coins) ASSERT_TRUE(Body(c)->IsSleeping());
    for (auto* c : coins) c->SetLayer(11);
    world.StepSeconds(1.5);
    for (auto* c : coins) EXPECT_LT(c->transform().position().y, 0.f);
    EXPECT_EQ(shelf->layer(), 10);
}

// The same pile moved to a layer that touches nothing at all falls through the shelf and the
// ground under it, and moved back onto the shelf's layer above the shelf rests on it again.
TEST(Layers, APileMovedToALayerThatTouchesNothingFallsAndIsCaughtOnceMovedBack) {
    World world(StepFrames());
    PhysicsSettings& settings = world.System<PhysicsWorld>().settings();
    for (int l = 0; l < PhysicsSettings::kLayerCount; ++l) settings.IgnoreLayerCollision(12, l);
    Ground(world, -3.f, 10);
    Ground(world, 1.f, 10);
    const std::vector<SceneObject*> coins = SleepingPile(world);
    for (auto* c : coins) ASSERT_TRUE(Body(c)->IsSleeping());
    for (auto* c : coins) c->SetLayer(12);
    world.StepSeconds(1.5);
    for (auto* c : coins) EXPECT_LT(c->transform().position().y, -4.f);
    for (size_t i = 0; i < coins.size(); ++i) {
        coins[i]->SetLayer(10);
        Body(coins[i])->MovePosition(
            {static_cast<float>(i % 4) * 0.5f, 1.5f + 0.1f * static_cast<float>(i / 4), 0});
        Body(coins[i])->SetVelocity({});
    }
    world.StepSeconds(3);
    for (auto* c : coins) {
        EXPECT_GT(c->transform().position().y, 1.f);
        EXPECT_LT(c->transform().position().y, 1.5f);
    }
}

}  // namespace
