// A live level: a scene object made from a level template, moving through its states and
// announcing each change on its event channels.
#pragma once

#include <cstdint>
#include <memory>

#include "levels/LevelEvents.h"
#include "platform/core/World.h"

namespace Game::Scripts::Levels {

// What a level's player behaviour derives from, so that the level can find it without knowing
// the game that supplies it (the runner's Player).
class ILevelPlayer {
public:
    virtual ~ILevelPlayer() = default;
};

class Level : public platform::Behaviour {
public:
    enum class State : int32_t {
        NotLoaded = 0,
        Loaded = 1,
        Started = 2,
        BeforeSuccess = 3,
        Succeed = 4,
        BeforeFail = 5,
        Failed = 6
    };

    LevelEvents levelEvents;
    bool hasLevelBeforeSuccess = true;
    bool hasLevelBeforeFail = true;
    State state = State::NotLoaded;

    Level();

    bool IsFinished() const { return static_cast<int>(state) >= 3; }
    // The player found at the level's first frame, or none.
    ILevelPlayer* player() const;

    // Bound to the first-touch channel: starts a loaded level.
    void OnFirstTouch();
    // Bound to whatever ends the closing phases.
    void OnLevelBeforeSuccess();
    void OnLevelBeforeFail();

    // Raises one of the level's channels; an empty one is a setup error and is reported.
    void Raise(const std::shared_ptr<VorletGame::Events::GameEvent>& channel, const char* field);

protected:
    void OnFirstFrame() override;

private:
    platform::Ref<platform::Behaviour> _player;
};

}  // namespace Game::Scripts::Levels
