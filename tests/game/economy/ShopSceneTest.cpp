// The shop in the real scene with the simulated ad network: a free upgrade is granted only by an
// ad watched to its end, and raises the level but not the price.
#include <gtest/gtest.h>

#include "EconomySceneSupport.h"

namespace economy_test {
namespace {

using Game::Scripts::ButtonsManager;

TEST(ShopScene, AFreeUpgradeNeedsTheWholeAdAndLeavesThePriceAlone) {
    World w;
    ConfigureAds(w, 1, 0.5f);
    PlayerPrefs::SetInt("Tutorial", 1);  // a returning player: no tutorial gates
    LoadBalloonScene(w);
    w.StepSeconds(2);  // the first rewarded ad has loaded
    ButtonsManager* shop = ButtonsManager::Existing();
    ASSERT_NE(shop, nullptr);
    shop->UpgradePanel();
    w.StepSeconds(0.5);
    Button* free = FindButton(w, "IncomeAdButton");
    ASSERT_NE(free, nullptr);
    ASSERT_TRUE(free->IsInteractable());
    AdMediation& net = w.System<AdMediation>();
    auto level = [&] { return shop->textMeshsLvl[ButtonsManager::kIncome]->text; };

    free->onClick.Raise();
    w.Step(2);
    ASSERT_TRUE(net.IsShowing());
    w.StepSeconds(5);
    FindButton(w, Game::Scripts::AdOverlay::kCloseButton)->onClick.Raise();  // closed early
    w.StepSeconds(1);
    EXPECT_EQ(level(), "LVL1");
    EXPECT_EQ(PlayerPrefs::GetInt("Income"), 0);

    free->onClick.Raise();
    w.Step(2);
    ASSERT_TRUE(net.IsShowing());
    w.StepSeconds(net.settings().rewardedSeconds + 0.2);
    FindButton(w, Game::Scripts::AdOverlay::kCloseButton)->onClick.Raise();
    w.StepSeconds(1);
    EXPECT_EQ(level(), "LVL2");
    EXPECT_EQ(PlayerPrefs::GetInt("Income"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("CINCOME"), 1);
    EXPECT_EQ(shop->incomeText->text, "$100");
    EXPECT_EQ(PlayerPrefs::GetFloat("incomePrice"), 100.f);
}

}  // namespace
}  // namespace economy_test
