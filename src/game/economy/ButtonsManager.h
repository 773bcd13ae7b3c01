// The shop, as far as the add-worker offer goes: its price, its advertisement form when the
// price is above the balance, its cap of three occupied bench platforms, and the purchase.
// The wallet asks it to re-check after every change of money (OnControl).
#pragma once

#include <vector>

#include "framework/managers/Singleton.h"
#include "game/balloons/PlatformPositioner.h"
#include "platform/math/Color.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiText.h"

namespace Game::Scripts {

class ButtonsManager : public VorletGame::Utilities::Singleton<ButtonsManager> {
public:
    static constexpr const char* kAddWorkerPriceKey = "addWorker";
    static constexpr const char* kWorkerCountKey = "CWORKER";

    platform::Ref<platform::Button> addWorkerButton;
    platform::Color addWorkerADDsprite{0.55f, 0.35f, 0.95f, 1};     // the button's look as an ad offer
    platform::Color addWorkerDefaultSprite{0.25f, 0.75f, 0.3f, 1};  // its look as a purchase
    bool addButtonIsAdd = false;
    int workerTriggerCount = 0;
    int addWorkerUpgradeStartCount = 0;
    int addWorkerIndexCount = 0;
    float addWorkerCrossCount = 0;
    platform::Ref<platform::UiText> addWorkerText;
    platform::Ref<platform::UiText> addWorkerFreeText;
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

protected:
    void OnFirstFrame() override;

private:
    int Balance() const;
};

}  // namespace Game::Scripts
