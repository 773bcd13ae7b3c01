// A press-and-hold control: held for longer than `seconds` of game time it raises its channel once
// per hold (so a paused game never completes a hold). Place it on any UI graphic.
#pragma once

#include <memory>

#include "framework/events/GameEvent.h"
#include "platform/ui/PointerHandlers.h"

namespace Game::Scripts::UI {

class EditorButton : public platform::Behaviour,
                     public platform::IPointerDownHandler,
                     public platform::IPointerUpHandler {
public:
    float seconds = 1;
    std::shared_ptr<VorletGame::Events::GameEvent> onPressedOverSeconds;

    bool isPressing() const { return _isPressing; }
    float currentTime() const { return _currentTime; }

    void OnPointerDown(platform::PointerEventData& e) override;
    void OnPointerUp(platform::PointerEventData& e) override;
    void OnFrame() override;
    void OnDeactivate() override { _isPressing = false; }

private:
    bool _isPressing = false;
    float _currentTime = 0;
};

}  // namespace Game::Scripts::UI
