// Decides which level template is live, remembers the player's place in the sequence and moves
// the live level through its states.
#pragma once

#include "framework/managers/Singleton.h"
#include "levels/Level.h"

namespace Game::Scripts::Levels {

class LevelManager : public VorletGame::Utilities::Singleton<LevelManager> {
public:
    Level* CurrentLevel() const { return _currentLevel.Get(); }
    void SetCurrentLevel(Level* level) { _currentLevel = level; }
    void RestartCurrentLevel() { ++restarts; }
    void LoadNextLevel() { ++nextLoads; }
    void LoadLevel(int levelIdx) { lastLoadedIndex = levelIdx; }

    int restarts = 0, nextLoads = 0, lastLoadedIndex = -1;

private:
    platform::Ref<Level> _currentLevel;
};

}  // namespace Game::Scripts::Levels
