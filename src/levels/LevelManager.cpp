/*
 * Keeps the live level and the player's stored place in step: a template name is chosen from the
 * settings, the old level is destroyed, the new one is instantiated and its index is saved. The
 * closing methods then write the live level's state and raise the matching channel on it.
 */
#include "levels/LevelManager.h"

#include <stdexcept>
#include <utility>

#include "framework/managers/InputManager.h"
#include "framework/utilities/ListExtensions.h"
#include "levels/LevelSettings.h"
#include "levels/LevelTemplates.h"
#include "platform/core/Log.h"
#include "platform/storage/StorageSystem.h"

namespace Game::Scripts::Levels {

using platform::Log;
using platform::PlayerPrefs;
using VorletGame::Utilities::Extensions::ListExtensions;

void LevelManager::OnFirstFrame() {
    _levelSettings = &LevelSettings::Current();
    _displayingLevelIdx = PlayerPrefs::GetInt(DisplayingLevelKey, 1);
    LoadLevel(PlayerPrefs::GetInt(CurrentLevelIndexKey, 0));
}

std::string LevelManager::PickRandom(const std::vector<std::string>& pool, const std::string& avoid) {
    if (pool.size() > 1 && !avoid.empty()) {
        std::vector<std::string> others;
        for (const std::string& name : pool)
            if (name != avoid) others.push_back(name);
        // A pool holding only the live template still yields it.
        if (!others.empty()) return ListExtensions::RandomElement(others);
    }
    // An empty pool also ends up here, and the out_of_range it causes is caught in LoadLevel.
    return ListExtensions::RandomElement(pool);
}

std::string LevelManager::ChooseTemplate(int levelIdx) {
    LevelSettings& s = _levelSettings ? *_levelSettings : LevelSettings::Current();
    _levelSettings = &s;
    // With three sorted templates, indexes 0 to 2 follow the fixed order and 3 onwards picks at
    // random. The cast keeps the comparison signed, so -1 also enters this branch and returns "",
    // which LoadLevel turns into a pick from all templates.
    if (levelIdx < static_cast<int>(s.sortedLevelTemplates.size())) {
        _isLevelRandomly = false;
        return levelIdx >= 0 ? s.sortedLevelTemplates[static_cast<size_t>(levelIdx)] : std::string();
    }
    _isLevelRandomly = true;
    return PickRandom(s.randomLevelTemplates.empty() ? s.allLevelTemplates : s.randomLevelTemplates,
                      _currentTemplate);
}

void LevelManager::LoadLevel(int levelIdx) {
    try {
        // Chosen before anything is torn down: PickRandom needs the live template's name to avoid
        // it, and if an empty pool throws here the old level stays live.
        std::string chosen = ChooseTemplate(levelIdx);
        if (Level* live = _currentLevel.Get()) world().DestroyNow(&live->sceneObject());
        _currentLevel = nullptr;
        // Emptied now so that the early exits below do not leave the name of a destroyed level
        // behind; the old name still serves the pick for a negative index.
        const std::string previous = std::exchange(_currentTemplate, std::string());
        if (auto* input = VorletGame::Managers::InputManager::Instance()) input->didFirstTouch = false;
        if (chosen.empty()) chosen = PickRandom(_levelSettings->allLevelTemplates, previous);

        const platform::Template* level = LevelTemplates::Current().Find(chosen);
        if (!level) {
            Log::Error("LevelManager: the level template \"" + chosen +
                       "\" is not registered; no level is made");
            return;
        }
        platform::SceneObject* made = world().Instantiate(*level);
        Level* behaviour = made ? made->GetComponent<Level>() : nullptr;
        if (!behaviour)
            Log::Error("LevelManager: the level template \"" + chosen + "\" has no Level on its root");
        _currentLevel = behaviour;
        _currentTemplate = chosen;
    } catch (const std::out_of_range& e) {
        Log::Error(e.what());  // "Cannot get a random element from an empty list": no level is made
        return;
    }
    // The returns above skip this, so a failed load does not change the remembered index.
    _currentLevelIdx = levelIdx;
    PlayerPrefs::SetInt(CurrentLevelIndexKey, levelIdx);
    PlayerPrefs::Save();
}

void LevelManager::RestartCurrentLevel() {
    StopAllRoutines();
    LoadLevel(_currentLevelIdx);
}

void LevelManager::LoadNextLevel() {
    // On an empty store the shown number goes from 1 to 2 and the index from 0 to 1. Both are
    // saved before loading, so the place advances even when no level can be made.
    _displayingLevelIdx = PlayerPrefs::GetInt(DisplayingLevelKey, 1) + 1;
    PlayerPrefs::SetInt(DisplayingLevelKey, _displayingLevelIdx);
    int next = PlayerPrefs::GetInt(CurrentLevelIndexKey, 0) + 1;
    PlayerPrefs::SetInt(CurrentLevelIndexKey, next);
    PlayerPrefs::Save();
    LoadLevel(next);
}

// Reports the name of the refused request and gives null, on which the callers do nothing.
Level* LevelManager::LiveLevel(const char* request) const {
    Level* level = _currentLevel.Get();
    if (!level) Log::Error(std::string("LevelManager: ") + request + " without a live level");
    return level;
}

void LevelManager::StartCurrentLevelBeforeSuccess() {
    Level* level = LiveLevel("StartCurrentLevelBeforeSuccess");
    // A repeated request raises nothing, and a level with the flag off keeps its present state.
    if (!level || level->state == Level::State::BeforeSuccess || !level->hasLevelBeforeSuccess) return;
    level->state = Level::State::BeforeSuccess;
    level->Raise(level->levelEvents.onLevelBeforeSuccess, "onLevelBeforeSuccess");
}

void LevelManager::StartCurrentLevelBeforeFail() {
    Level* level = LiveLevel("StartCurrentLevelBeforeFail");
    if (!level || level->state == Level::State::BeforeFail || !level->hasLevelBeforeFail) return;
    level->state = Level::State::BeforeFail;
    level->Raise(level->levelEvents.onLevelBeforeFail, "onLevelBeforeFail");
}

void LevelManager::SuccessCurrentLevel() {
    Level* level = LiveLevel("SuccessCurrentLevel");
    if (!level || level->state == Level::State::Succeed) return;
    // The state is set before the channel is raised, so listeners read the new state and one that
    // calls back here stops at the check above.
    level->state = Level::State::Succeed;
    level->Raise(level->levelEvents.onLevelSuccess, "onLevelSuccess");
}

void LevelManager::FailCurrentLevel() {
    Level* level = LiveLevel("FailCurrentLevel");
    if (!level || level->state == Level::State::Failed) return;
    level->state = Level::State::Failed;
    level->Raise(level->levelEvents.onLevelFail, "onLevelFail");
}

platform::Routine LevelManager::FinishLevelAfter(float delay, Level::State newState) {
    co_await platform::WaitSeconds(delay);
    // The level live now, which may not be the one live when the wait began.
    Level* level = LiveLevel("FinishLevelAfter");
    if (!level) co_return;
    // Whatever state is passed gets written, but only Failed and Succeed are announced.
    level->state = newState;
    if (newState == Level::State::Failed) level->Raise(level->levelEvents.onLevelFail, "onLevelFail");
    if (newState == Level::State::Succeed) level->Raise(level->levelEvents.onLevelSuccess, "onLevelSuccess");
}

}  // namespace Game::Scripts::Levels
