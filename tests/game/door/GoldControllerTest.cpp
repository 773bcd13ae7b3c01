// Gold coins: cashed once each below their random height, the tally paid once, their looks and
// their extra gravity.
#include <gtest/gtest.h>

#include <map>

#include "game/door/DoorTestSupport.h"
#include "game/door/GoldLedger.h"
#include "platform/core/Random.h"
#include "scenes/DoorContent.h"

namespace door_test {
namespace {

// Follows coins from the pour to the cashing and reads the outcome from the count in the world's
// GoldLedger. Two parameterized suites run a whole door rig: one varies the spawn height, the
// other breaks a door and traces the money into the panel and the saved preferences. The other
// tests check the look and height drawn in ManuelStart, the layer change in OnLevelFinishBefore
// and the speed of a falling coin. DoorLevel is set before the rig starts where it matters,
// because the first frame places the door.
int Cashed(World& w) { return w.System<Game::Scripts::GoldLedger>().coinsCashed; }

struct SpawnCase {
    float spawnY;
    bool cashedAtOnce;
};

class CoinSpawnHeight : public ::testing::TestWithParam<SpawnCase> {};

// The cashing height is drawn from 0.5 to 3: below the lowest a coin goes at once, above the
// highest it waits for the break.
TEST_P(CoinSpawnHeight, ACoinBelowItsHeightIsCashedInItsFirstFrame) {
    const SpawnCase c = GetParam();
    DoorRig rig(TestDoor(c.spawnY));
    rig.Start();
    rig.w.StepSeconds(0.2 + 0.05 * 3);  // the chains, then a few coins
    // Cashed coins are inactive and drop out of this list, so in the low cases it holds just the
    // coins that have yet to run a frame. The coins have no body and stay at the spawn height.
    std::vector<GoldController*> placed = rig.ActiveCoins();
    ASSERT_FALSE(placed.empty());
    const int before = Cashed(rig.w);
    EXPECT_EQ(before > 0, c.cashedAtOnce);
    rig.w.Step(1);  // the first frame of the coins poured last
    for (GoldController* coin : placed) EXPECT_NE(coin->sceneObject().activeSelf(), c.cashedAtOnce);
    EXPECT_FALSE(rig.Door()->doorIsDie);
}

// 0.49 and 3.01 lie just outside the drawn range, so the result does not hang on the random draw;
// at 2, some coins would go and others wait.
INSTANTIATE_TEST_SUITE_P(Heights, CoinSpawnHeight,
                         ::testing::Values(SpawnCase{0.3f, true}, SpawnCase{0.49f, true},
                                           SpawnCase{3.01f, false}, SpawnCase{10.f, false}));

class CoinsOfABrokenDoor : public ::testing::TestWithParam<int> {};

TEST_P(CoinsOfABrokenDoor, EveryCoinIsCashedOnceAndTheTallyPaysOnce) {
    const int doorLevel = GetParam();
    const int coins = DoorManager::GoldCount(doorLevel);
    // The scene's own door and coins: the pile must hold every coin above the highest cashing height.
    DoorRig rig(scenes::DoorTemplate(), scenes::GoldTemplate());
    scenes::SetDoorLayerCollisions(rig.w.System<PhysicsWorld>().settings());
    PlayerPrefs::SetInt("DoorLevel", doorLevel);
    PlayerPrefs::SetInt("Income", 2);  // each coin brings 2 + 5
    rig.Start();
    rig.PourAll();
    rig.w.StepSeconds(1);
    ASSERT_EQ(static_cast<int>(rig.ActiveCoins().size()), coins);
    for (GoldController* coin : rig.ActiveCoins()) EXPECT_GT(coin->transform().position().y, 3.f);
    EXPECT_EQ(Cashed(rig.w), 0);
    const int before = rig.panel->moneyIndex;

    // Damage equal to the full health breaks the door in one hit.
    rig.Hit(DoorManager::FullHealth(doorLevel));
    rig.w.StepSeconds(6);
    EXPECT_EQ(Cashed(rig.w), coins);
    // With 7 per coin, 25 coins make 175 and 150 coins make 1050.
    EXPECT_EQ(rig.panel->temporaryMoney, coins * 7);
    EXPECT_EQ(rig.panel->moneyIndex, before + coins * 7);
    EXPECT_EQ(Pref("Money"), before + coins * 7);
    rig.w.StepSeconds(5);  // the next door stands; nothing is paid twice
    EXPECT_EQ(Cashed(rig.w), coins);
    EXPECT_EQ(rig.panel->moneyIndex, before + coins * 7);
}

INSTANTIATE_TEST_SUITE_P(FirstAndFullest, CoinsOfABrokenDoor, ::testing::Values(0, 5));

TEST(GoldController, EachCoinShowsOneLookAndEveryLookTurnsUp) {
    // A fixed seed keeps the counts below the same from run to run.
    Random::Seed(11);
    DoorRig rig;
    PlayerPrefs::SetInt("DoorLevel", 5);  // 150 coins
    rig.Start();
    rig.PourAll();
    std::map<std::string, int> shown;
    for (GoldController* coin : rig.ActiveCoins()) {
        int active = 0;
        for (auto& look : coin->visualObjects)
            if (look->activeSelf()) {
                ++active;
                ++shown[look->name()];
                EXPECT_EQ(coin->meshRenderer.Get(), look->GetComponent<MeshRenderer>());
            }
        EXPECT_EQ(active, 1);
    }
    ASSERT_EQ(shown.size(), 3u);
    for (auto& [look, n] : shown) {  // 50 each expected; far outside 25..75 means a biased pick
        EXPECT_GT(n, 25) << look;
        EXPECT_LT(n, 75) << look;
    }
}

TEST(GoldController, ACoinLentAgainDrawsANewHeightAndLook) {
    Random::Seed(5);
    DoorRig rig;
    // The pools are built in the first frame; a request before it would return null.
    rig.w.Step(1);
    GoldController* coin = rig.pools->GetPooledObject("Gold")->GetComponent<GoldController>();
    std::map<float, int> heights;
    std::map<const SceneObject*, int> looks;
    for (int i = 0; i < 12; ++i) {
        coin->ManuelStart();
        EXPECT_GE(coin->randomValue, 0.5f);
        EXPECT_LE(coin->randomValue, 3.f);
        EXPECT_EQ(coin->sceneObject().layer(), GoldController::kPileLayer);
        ++heights[coin->randomValue];
        for (auto& look : coin->visualObjects)
            if (look->activeSelf()) ++looks[look.Get()];
        coin->OnLevelFinishBefore();
        EXPECT_EQ(coin->sceneObject().layer(), GoldController::kFreeLayer);
    }
    // Twelve draws giving twelve different keys show that the height is drawn anew on each
    // ManuelStart, not kept from the last loan.
    EXPECT_EQ(heights.size(), 12u);
    EXPECT_GT(looks.size(), 1u);
}

struct GravityCase {
    float mass, multiplier;
};

class CoinGravity : public ::testing::TestWithParam<GravityCase> {};

TEST_P(CoinGravity, TheExtraPullIsAnAccelerationWhateverTheMass) {
    const GravityCase c = GetParam();
    World w;
    // Starting at 100 keeps the coin far above the cashing heights for the whole second of fall.
    SceneObject* obj = w.Instantiate(TestCoin(true), {0, 100, 0}, Quaternion::Identity());
    auto* coin = obj->GetComponent<GoldController>();
    coin->rb->SetMass(c.mass);
    coin->gravityMultiplier = c.multiplier;
    coin->ManuelStart();
    coin->OnLevelFinishBefore();
    w.StepSeconds(1);
    const float g = w.System<PhysicsWorld>().settings().gravity().y;
    // After one second from rest the speed is g * (1 + multiplier), so multiplier 1 gives 2g for
    // mass 0.25 and mass 4 alike. g is negative, hence the minus sign that makes the 5% tolerance
    // positive.
    EXPECT_NEAR(coin->rb->velocity().y, g * (1 + c.multiplier), 0.05f * -g * (1 + c.multiplier));
}

INSTANTIATE_TEST_SUITE_P(MassesAndMultipliers, CoinGravity,
                         ::testing::Values(GravityCase{0.25f, 0}, GravityCase{0.25f, 1}, GravityCase{4, 1},
                                           GravityCase{4, 2.5f}));

}  // namespace
}  // namespace door_test
