// The developer panel's device profile: model, kind, name, graphics memory, the active scene, and
// the average frame rate over the whole run (frames over game seconds, so it climbs while paused).
#pragma once

#include <string>

#include "platform/ui/UiText.h"

namespace Game::Scripts::UI {

class EditorProfiler : public platform::Behaviour {
public:
    platform::Ref<platform::UiText> deviceModelText;
    platform::Ref<platform::UiText> deviceTypeText;
    platform::Ref<platform::UiText> deviceNameText;
    platform::Ref<platform::UiText> graphicsMemorySizeText;
    platform::Ref<platform::UiText> currentSceneText;
    platform::Ref<platform::UiText> fpsText;
    // Optional: what a developer needs to list this device in the deployment settings.
    platform::Ref<platform::UiText> deviceUniqueIdText;

    float fps() const { return _fps; }

    void OnActivate() override;
    void OnFrame() override;

private:
    std::string _deviceModel, _deviceType, _deviceName, _graphicsMemorySize, _currentScene;
    float _fps = 0;
    float _deltaTime = 0;
};

}  // namespace Game::Scripts::UI
