// Introduces the three power-up buttons one at a time: after a countdown of popUpAddTime seconds
// of game time a pop-up offers the next one; accepted or closed, its button is unlocked for good
// ("openedADD" counts the offers made) and the next countdown starts. The countdown pauses while
// the upgrade panel is open and while OfferHold holds it, and starts over after every ad. Also
// brings recycled power-up buttons back after 14 s.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "framework/managers/Singleton.h"
#include "platform/core/Routine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"

namespace Game::Scripts {

class AddButtonController;

class PopUpAddController : public VorletGame::Utilities::Singleton<PopUpAddController> {
public:
    static constexpr const char* kOpenedAddKey = "openedADD";
    static constexpr float kRecycleSeconds = 14;

    std::vector<std::string> names;  // title per offer index
    platform::Ref<platform::UiText> textPopUpName;
    platform::Ref<platform::UiText> textPopUpDec;
    std::array<platform::Ref<AddButtonController>, 3> openedAdd;  // money, speed-up, automatic tapping
    platform::Ref<platform::UiImage> mainImage;
    std::vector<platform::Ref<platform::SceneObject>> popUpObjects;
    platform::Ref<platform::SceneObject> backGroundObject;
    std::vector<std::string> popUpSprites;  // icon per offer index
    platform::Ref<platform::SceneObject> fakeTr;
    platform::Tween counterTween;

    void ControlStart();
    void OpenedPopUpItems();
    void AcceptPopUp();
    void CloseThePopUp();
    void PausedPopUp();
    void ResumePopUp();
    // The countdown stands still while held (tutorial, a door's gold, a drag, an ad on screen).
    void SetHeld(bool held);
    // A running countdown starts again from its full length (after an ad).
    void RestartCountdown();
    void ReOpenedObject(platform::SceneObject& go);
    static void ShakeFixer(platform::Transform& tr);

    // The offer on screen, -1 when none is.
    int shownOffer() const { return shownOffer_; }

protected:
    void OnFirstFrame() override { ControlStart(); }

private:
    int Offered() const;
    void Unlock(int k);
    platform::Routine OpeningRoutine();
    platform::Routine ClosingRoutine();
    platform::Routine Recycling(platform::Ref<platform::SceneObject> go);

    void ApplyPause();

    int shownOffer_ = -1;
    bool held_ = false;
    bool panelPaused_ = false;  // the upgrade panel is open
    platform::RoutineHandle popUpRoutine_{};
};

}  // namespace Game::Scripts
