/*
 * Flips the sound and haptics switches and runs the panel's opening and closing. The settings live
 * in PersistManager and no copy is kept here, so the marks are redrawn from there after each flip
 * and at each display. A close has two steps: the tap sets the trigger, and IsFinishAnimation
 * tells the listener, to which hiding the panel is left.
 */
#include "ui/SettingsPanel.h"

#include "framework/managers/FeedbackManager.h"
#include "framework/managers/PersistManager.h"

namespace Game::Scripts::UI {
namespace {

using VorletGame::Managers::FeedbackManager;
using VorletGame::Managers::PersistManager;

// The mark is the switch's first child object, shown while the setting is off.
void ShowMark(const platform::Ref<platform::UiImage>& button, bool settingOn) {
    platform::UiImage* image = button.Get();
    // A switch without a child has no mark to update, but its setting can still be flipped.
    if (!image || image->sceneObject().children().empty()) return;
    image->sceneObject().children().front()->SetActive(!settingOn);
}

}  // namespace

SettingsPanel::SettingsPanel() {
    // Published by name so that the closing animation's event can reach it.
    PublishMethod("IsFinishAnimation", [this] { IsFinishAnimation(); });
}

void SettingsPanel::Display() {
    if (auto* a = animator.Get()) {
        // A second tap on close during the last opening must not close this one.
        a->ResetTrigger("Close");
        a->SetTrigger("Open");
    }
    // Both marks are refreshed before the object is activated, so the panel does not appear with
    // old ones.
    UpdateHapticButtonState();
    UpdateSoundButtonState();
    Panel::Display();
}

void SettingsPanel::CloseButtonTapped() {
    if (auto* a = animator.Get())
        a->SetTrigger("Close");
    else
        IsFinishAnimation();
}

void SettingsPanel::IsFinishAnimation() {
    if (listener) listener->SettingsPanelCloseButtonTapped(this);
    FeedbackManager::Instance()->PlaySound();
}

void SettingsPanel::HapticButtonTapped() {
    PersistManager* persist = PersistManager::Instance();
    persist->SetHapticsEnabled(!persist->HapticsEnabled());
    UpdateHapticButtonState();
    FeedbackManager::Instance()->PlaySound();
}

void SettingsPanel::SoundButtonTapped() {
    PersistManager* persist = PersistManager::Instance();
    persist->SetSoundsEnabled(!persist->SoundsEnabled());
    UpdateSoundButtonState();
    FeedbackManager::Instance()->PlaySound();
}

void SettingsPanel::UpdateHapticButtonState() {
    ShowMark(hapticButtonImage, PersistManager::Instance()->HapticsEnabled());
}

void SettingsPanel::UpdateSoundButtonState() {
    ShowMark(soundButtonImage, PersistManager::Instance()->SoundsEnabled());
}

}  // namespace Game::Scripts::UI
