// The developer panel's console view: shows the debug console's last log lines, errors in red and
// warnings in yellow, and clears them on request.
#pragma once

#include <cstdint>

#include "platform/services/DebugConsole.h"
#include "platform/ui/UiText.h"

namespace Game::Scripts::UI {

class DebugWindow : public platform::Behaviour {
public:
    platform::DebugConsole* debugManager = nullptr;  // the world's console, found at creation
    platform::Ref<platform::UiText> logText;
    int visibleLines = 16;  // the newest ones

    void ClearButtonTapped();

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFrame() override;

private:
    void Redraw();
    uint64_t shownVersion_ = ~uint64_t{0};
};

}  // namespace Game::Scripts::UI
