// Scene content of the economy: the shop's buttons and upgrade panel (prices from
// assets/ShopSettings.json), the three power-up buttons, the power-up offer pop-up, the tutorial's
// text and hands, the ad wrapper with its interstitial countdown, and the social SDK's starter.
//
// Widget names:
//   Shop        "SellButton", "AddWorkerButton" (its "AddWorkerText", "AddWorkerFreeText"),
//               "UpgradePanelButton", "UpgradeBackground", "IncomeUpgradeButton",
//               "BaloonUpgradeButton", "SpeedUpgradeButton" (each with an "...AdButton" beside its
//               price: "IncomeAdButton", "BaloonAdButton", "SpeedAdButton"), "CloseUpgradeButton"
//   Power-ups   "IncomeX2AdButton", "SpeedUpAdButton", "AutoClickAdButton"
//   Pop-up      "PopUpBackground", "PopUpTitle", "PopUpDescription", "PopUpAcceptButton",
//               "PopUpCloseButton"
//   Tutorial    "TutorialTextFrame" (its "TutorialText"), "AddWorkerHand", "UpgradeHand",
//               "SellHand", "PlatformHand", "MergeHand", "OpenPlatformHand"
//   Ads         "AdCloseButton", "AdClickArea", "AdCountdownText" (while an ad shows)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class World;
}

namespace scenes {

// The waits between interstitials, in seconds, used in turn.
const std::vector<int32_t>& InterstitialDurations();
// The tutorial's lines by index (3 is not shown).
const std::vector<std::string>& TutorialLines();

// Adds all of the above to the scene that holds the managers, after the balloon content (the
// platform grid) and the game panel exist.
void AddEconomyContent(platform::World& world);

}  // namespace scenes
