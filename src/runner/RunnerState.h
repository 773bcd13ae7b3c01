// Where the live level stands, as the runner's behaviours ask it every frame.
#pragma once

#include "levels/Level.h"
#include "levels/LevelManager.h"

namespace Game::Scripts::Play {

// The live level's state; NotLoaded when there is no level manager or no live level.
inline Levels::Level::State CurrentLevelState() {
    auto* manager = Levels::LevelManager::Existing();
    Levels::Level* level = manager ? manager->CurrentLevel() : nullptr;
    return level ? level->state : Levels::Level::State::NotLoaded;
}

inline bool CurrentLevelStarted() { return CurrentLevelState() == Levels::Level::State::Started; }

}  // namespace Game::Scripts::Play
