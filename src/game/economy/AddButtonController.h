// One power-up button: a rewarded advertisement buys a money payment, a pumping speed-up or
// automatic tapping; then a radial fill drains over `seconds` of game time (taps ignored), the
// boost ends with it, and the button is handed to the offer pop-up's recycling (back in 14 s).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"

namespace Game::Scripts {

enum class AddPowerTypes : int32_t { Incomex2 = 0, SpeedUp = 1, AutoClick = 2 };

class AddButtonController : public platform::Behaviour {
public:
    AddPowerTypes addPowerType = AddPowerTypes::Incomex2;
    std::vector<platform::Ref<platform::SceneObject>> imgObjects;
    int32_t timerTime = 0;
    platform::Ref<platform::UiText> textTimer;
    bool amIHasATimer = false;
    platform::Ref<platform::UiImage> currentImage;
    platform::Ref<platform::SceneObject> handTr;
    platform::Ref<platform::UiImage> cooldownImage;
    int32_t seconds = 30;
    bool amIBusy = false;
    platform::Ref<platform::SceneObject> handAnimObj;
    int timesGranted = 0;  // boosts granted this run

    // The money the income power-up pays now: chainBallCount x (Income + 5) x incomeMultiplierIndex.
    static int IncomeAmount();

    void ManuelStart();
    void IncomeX2();
    void SpeedUp();
    void AutoClick();
    void OpenTheObjects();
    void EndOfPowerUp(AddPowerTypes addType);
    void CloseTheObjects();

    // The grants, as the reward runs them.
    void GrantIncomex2();
    void GrantSpeedUp();
    void GrantAutoClick();

private:
    void Ask(void (AddButtonController::*grant)());
    platform::Routine TimerIEnum();
};

}  // namespace Game::Scripts
