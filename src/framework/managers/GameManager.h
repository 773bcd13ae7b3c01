// Fixes the frame rate, remembers the normal time scale, pauses and resumes the game through it,
// and removes a duplicated UI event dispatcher.
#pragma once

#include "framework/managers/Singleton.h"

namespace VorletGame::Managers {

class GameManager : public Utilities::Singleton<GameManager> {
public:
    void PauseGame();
    void ResumeGame();
    bool IsPaused() const;
    void CheckEventSystem();
    float defaultTimeScale() const { return _defaultTimeScale; }

protected:
    void OnInstanceCreate() override;
    void OnFirstFrame() override;

private:
    float _defaultTimeScale = 0;
};

}  // namespace VorletGame::Managers
