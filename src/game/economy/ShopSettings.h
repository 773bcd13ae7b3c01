// The shop's twelve price coefficients (assets/ShopSettings.json), keyed by the shop's field
// names: start price, linear step and quadratic factor of each upgrade. Scene content that the
// shop is given when the scene is built; the class defaults are zero, as a blank shop would be.
#pragma once

#include <cstdint>

#include "framework/events/BaseSettings.h"

namespace Game::Settings {

class ShopSettings : public VorletGame::Events::BaseSettings<ShopSettings> {
public:
    int32_t addWorkerUpgradeStartCount = 0;
    int32_t addWorkerIndexCount = 0;
    float addWorkerCrossCount = 0;
    int32_t incomeUpgradeStartCount = 0;
    int32_t incomeIndexCount = 0;
    float incomeCrossCount = 0;
    int32_t baloonLevelUpgradeStartCount = 0;
    int32_t baloonIndexCount = 0;
    float baloonCrossCount = 0;
    int32_t speedUpgradeStartCount = 0;
    int32_t speedIndexCount = 0;
    float speedCrossCount = 0;

    template <class V>
    void Fields(V& v) {
        v("addWorkerUpgradeStartCount", addWorkerUpgradeStartCount);
        v("addWorkerIndexCount", addWorkerIndexCount);
        v("addWorkerCrossCount", addWorkerCrossCount);
        v("incomeUpgradeStartCount", incomeUpgradeStartCount);
        v("incomeIndexCount", incomeIndexCount);
        v("incomeCrossCount", incomeCrossCount);
        v("baloonLevelUpgradeStartCount", baloonLevelUpgradeStartCount);
        v("baloonIndexCount", baloonIndexCount);
        v("baloonCrossCount", baloonCrossCount);
        v("speedUpgradeStartCount", speedUpgradeStartCount);
        v("speedIndexCount", speedIndexCount);
        v("speedCrossCount", speedCrossCount);
    }
};

}  // namespace Game::Settings
