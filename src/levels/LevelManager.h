// Decides which level template is live, remembers the player's place in the sequence in the
// preference store and moves the live level through its states. Levels come in the fixed order
// of the level settings, then at random from the random pool (all templates when it is empty);
// the shown level number only ever grows.
#pragma once

#include <string>

#include "framework/managers/Singleton.h"
#include "levels/Level.h"

namespace Game::Scripts::Levels {

class LevelSettings;

class LevelManager : public VorletGame::Utilities::Singleton<LevelManager> {
public:
    static inline const std::string CurrentLevelIndexKey = "CurrentLevelIndex";
    static inline const std::string DisplayingLevelKey = "DisplayingLevel";

    bool IsLevelRandomly() const { return _isLevelRandomly; }
    Level* CurrentLevel() const { return _currentLevel.Get(); }
    int CurrentLevelIdx() const { return _currentLevelIdx; }
    int DisplayingLevelIdx() const { return _displayingLevelIdx; }
    // The name of the template the live level was made from; "" when none is live.
    const std::string& CurrentTemplateName() const { return _currentTemplate; }
    // Adopts a level built by hand (tests, tools) as the live one, leaving the stored index alone.
    void SetCurrentLevel(Level* level) { _currentLevel = level; }

    // Replaces the live level by level levelIdx of the sequence (a negative index: a random one of
    // all templates) and stores the index.
    void LoadLevel(int levelIdx);
    // Stops this manager's routines (a pending FinishLevelAfter) and loads the same index again.
    void RestartCurrentLevel();
    // One more on both the stored index and the shown number, then loads that index.
    void LoadNextLevel();

    void StartCurrentLevelBeforeSuccess();
    void StartCurrentLevelBeforeFail();
    void SuccessCurrentLevel();
    void FailCurrentLevel();
    // Run on this manager: StartRoutine(FinishLevelAfter(2, Level::State::Failed)).
    platform::Routine FinishLevelAfter(float delay, Level::State newState);

protected:
    void OnFirstFrame() override;

private:
    // The template name for levelIdx, or "" when the index yields none.
    std::string ChooseTemplate(int levelIdx);
    // A uniform pick that avoids the template `avoid` when the pool has another one.
    static std::string PickRandom(const std::vector<std::string>& pool, const std::string& avoid);
    Level* LiveLevel(const char* request) const;

    bool _isLevelRandomly = false;
    platform::Ref<Level> _currentLevel;
    int _currentLevelIdx = 0;
    int _displayingLevelIdx = 0;
    LevelSettings* _levelSettings = nullptr;
    std::string _currentTemplate;
};

}  // namespace Game::Scripts::Levels
