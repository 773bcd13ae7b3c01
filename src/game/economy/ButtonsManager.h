// The shop: four upgrades bought with money (another worker, balloon level, income, speed), their
// advertisement-paid variants, the sell button with its cool-down and the upgrade panel's opening
// and closing. The wallet asks it to re-check after every change of money (OnControl).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "framework/managers/Singleton.h"
#include "game/balloons/PlatformPositioner.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Routine.h"
#include "platform/math/Color.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiText.h"

namespace Game::Scripts {

class ButtonsManager : public VorletGame::Utilities::Singleton<ButtonsManager> {
public:
    static constexpr const char* kAddWorkerPriceKey = "addWorker";
    static constexpr const char* kIncomePriceKey = "incomePrice";
    static constexpr const char* kBaloonLevelPriceKey = "baloonLevelPrice";
    static constexpr const char* kSpeedPriceKey = "speedUpgradePrice";
    static constexpr const char* kWorkerCountKey = "CWORKER";
    static constexpr const char* kIncomeCountKey = "CINCOME";
    static constexpr const char* kBaloonCountKey = "CBALOON";
    static constexpr const char* kSpeedCountKey = "CSPEED";
    static constexpr const char* kIncomeKey = "Income";
    static constexpr const char* kBaloonIndexKey = "BaloonIndex";

    // Index of each upgrade in upgradeButtons, textMeshsLvl and textMeshMoneyInc.
    enum Upgrade { kIncome = 0, kBaloonLevel = 1, kSpeed = 2 };

    platform::Ref<platform::Button> sellButton;
    std::array<platform::Ref<platform::Button>, 3> upgradeButtons;
    std::array<platform::Ref<platform::UiText>, 3> textMeshsLvl;
    std::array<platform::Ref<platform::UiText>, 3> textMeshMoneyInc;
    platform::Ref<platform::Button> upgradePanelButton;
    platform::Ref<platform::Button> addWorkerButton;
    platform::Color addWorkerADDsprite{0.55f, 0.35f, 0.95f, 1};     // the button's look as an ad offer
    platform::Color addWorkerDefaultSprite{0.25f, 0.75f, 0.3f, 1};  // its look as a purchase
    bool addButtonIsAdd = false;
    platform::Ref<platform::SceneObject> backGroundUpgrade;
    platform::Ref<platform::Button> closeUpgradeButton;
    int32_t workerTriggerCount = 0;
    int32_t incomeTriggerCount = 0;
    int32_t baloonLevelTriggerCount = 0;
    int32_t speedUpgradeTriggerCount = 0;
    int32_t addWorkerUpgradeStartCount = 0;
    int32_t addWorkerIndexCount = 0;
    float addWorkerCrossCount = 0;
    platform::Ref<platform::UiText> addWorkerText;
    platform::Ref<platform::UiText> addWorkerFreeText;
    int32_t incomeUpgradeStartCount = 0;
    int32_t incomeIndexCount = 0;
    float incomeCrossCount = 0;
    platform::Ref<platform::UiText> incomeText;
    int32_t baloonLevelUpgradeStartCount = 0;
    int32_t baloonIndexCount = 0;
    float baloonCrossCount = 0;
    platform::Ref<platform::UiText> baloonText;
    int32_t speedUpgradeStartCount = 0;
    int32_t speedIndexCount = 0;
    float speedCrossCount = 0;
    platform::Ref<platform::UiText> speedText;
    bool isPanelsOpen = false;

    // The platform grid, the same records the spawner works on.
    std::vector<PlatformPositioner>* platformPositioners() const;

    void OnControl(float money);
    void GroundCheck();
    void WorkerCheck() { GroundCheck(); }
    bool GroundIsAvailable() const;
    void PlaceWorker();
    static float CalculatePrice(int baseValue, int index, int increment, float expoRatio);
    static void DoFixer(platform::Transform& tr);
    void AddWorker();
    void UpgradeIncome();
    void UpgradeBaloonLevel();
    void UpgradeSpeed();
    void AddIncome();
    void ADDBaloonLevel();
    void ADDSpeed();
    void UpgradePanel();
    void CloseUpgradePanel();
    void SellBaloon();

    // The label texts, from a counter (after the change being shown).
    static std::string LevelLabel(int counter);
    static std::string MultiplierLabel(int counter);  // income and speed: "1x > 1.1x"
    static std::string BaloonLabel(int counter);      // "400 > 800"
    static std::string PriceLabel(float price);       // "$" + price, "F0"

    // Seeds each stored price that reads 0 with its start price, then refreshes.
    void ResetCount();

protected:
    void OnFirstFrame() override;

private:
    int Balance() const;
    void Shake(const platform::Ref<platform::Button>& button, bool fixRotation);
    void Charge(float price);
    void UpgradeIncomeText();
    void UpgradeBaloonText();
    void UpgradeSpeedText();
    void ApplyIncome();
    void ApplyBaloonLevel();
    void Reprice(Upgrade upgrade);
    void RefreshLabels();
    platform::Routine UpgradePanelDellay();
    platform::Routine UpgradePanelClose();
    platform::Routine SellBaloonWaiter();
    void StopAllRoutinesExceptSell();

    platform::RoutineHandle panelRoutine_{};
};

}  // namespace Game::Scripts
