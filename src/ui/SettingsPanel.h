// The settings panel: sound and haptics switches saved at once through the persisted settings,
// opened and closed by animator triggers; the closing animation's last event reports the close.
#pragma once

#include "platform/animation/Animator.h"
#include "platform/ui/UiImage.h"
#include "ui/Panel.h"

namespace Game::Scripts::UI {

class SettingsPanel : public Panel {
public:
    platform::Ref<platform::UiImage> hapticButtonImage;  // its first child: the "haptics off" mark
    platform::Ref<platform::UiImage> soundButtonImage;   // its first child: the "sound off" mark
    platform::Ref<platform::Animator> animator;          // triggers "Open" and "Close"
    ISettingsPanel* listener = nullptr;

    SettingsPanel();

    // Sets "Open" before the panel's object is activated, so the opening starts with the panel.
    void Display() override;
    // Starts the closing animation; its last event calls IsFinishAnimation. Without an animator
    // the close finishes at once.
    void CloseButtonTapped();
    void IsFinishAnimation();
    void HapticButtonTapped();
    void SoundButtonTapped();
    void UpdateHapticButtonState();
    void UpdateSoundButtonState();
};

}  // namespace Game::Scripts::UI
