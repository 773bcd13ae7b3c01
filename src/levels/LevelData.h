// The level manager's three values as a plain record (the manager keeps its own fields and the
// preference store, and does not use it).
#pragma once

namespace Game::Scripts::Levels {

struct LevelData {
    int currentLevelIndex = 0;
    int displayLevelIndex = 1;
    bool isLevelRandomly = false;

    template <class V>
    void Fields(V& v) {
        v("currentLevelIndex", currentLevelIndex);
        v("displayLevelIndex", displayLevelIndex);
        v("isLevelRandomly", isLevelRandomly);
    }
};

}  // namespace Game::Scripts::Levels
