/*
 * Fills text fields, each of which may be left unset, with device facts and a frame rate. The
 * facts are read when the panel is activated, while the rate is worked out again every frame.
 */
#include "ui/EditorProfiler.h"

#include <cmath>

#include "platform/core/World.h"
#include "platform/services/DeviceInfo.h"

namespace Game::Scripts::UI {
namespace {

void Show(const platform::Ref<platform::UiText>& text, const std::string& value) {
    if (auto* t = text.Get()) t->text = value;
}

}  // namespace

// Runs at each activation, so a scene name that has changed since then shows only after the panel
// is activated again.
void EditorProfiler::OnActivate() {
    using platform::DeviceInfo;
    _deviceModel = DeviceInfo::Model();
    _deviceType = DeviceInfo::Type();
    _deviceName = DeviceInfo::Name();
    _graphicsMemorySize = std::to_string(DeviceInfo::GraphicsMemoryMB());
    _currentScene = world().activeScene().name();
    Show(deviceModelText, _deviceModel);
    Show(deviceTypeText, _deviceType);
    Show(deviceNameText, _deviceName);
    Show(graphicsMemorySizeText, _graphicsMemorySize);
    Show(currentSceneText, _currentScene);
    Show(deviceUniqueIdText, DeviceInfo::UniqueId());
}

void EditorProfiler::OnFrame() {
    const platform::TimeState& t = world().time();
    // Before any game time has passed there is no rate to show.
    if (t.time <= 0) return;
    // 300 frames in 5 game seconds give 60, however fast the latest frame was.
    _fps = static_cast<float>(static_cast<double>(t.frameCount) / t.time);
    // Rounded up for display, so 59.2 shows as 60; fps() keeps the fraction.
    Show(fpsText, std::to_string(static_cast<long long>(std::ceil(_fps))));
}

}  // namespace Game::Scripts::UI
