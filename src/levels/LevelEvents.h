// The event channels a level announces its state changes on; the level template points them at
// channels shared with the menus and the input manager.
#pragma once

#include <memory>

#include "framework/events/GameEvent.h"

namespace Game::Scripts::Levels {

struct LevelEvents {
    std::shared_ptr<VorletGame::Events::GameEvent> onLevelLoad;
    std::shared_ptr<VorletGame::Events::GameEvent> onLevelUnload;  // never raised by the level system
    std::shared_ptr<VorletGame::Events::GameEvent> onLevelStart;
    std::shared_ptr<VorletGame::Events::GameEvent> onLevelSuccess;
    std::shared_ptr<VorletGame::Events::GameEvent> onLevelBeforeSuccess;
    std::shared_ptr<VorletGame::Events::GameEvent> onLevelFail;
    std::shared_ptr<VorletGame::Events::GameEvent> onLevelBeforeFail;

    // A fresh channel in each field.
    static LevelEvents MakeChannels();
};

inline LevelEvents LevelEvents::MakeChannels() {
    using VorletGame::Events::GameEvent;
    return {std::make_shared<GameEvent>(), std::make_shared<GameEvent>(), std::make_shared<GameEvent>(),
            std::make_shared<GameEvent>(), std::make_shared<GameEvent>(), std::make_shared<GameEvent>(),
            std::make_shared<GameEvent>()};
}

}  // namespace Game::Scripts::Levels
