// A live level: a scene object made from a level template, moving through its states.
#pragma once

#include <cstdint>

#include "platform/core/World.h"

namespace Game::Scripts::Levels {

class Level : public platform::Behaviour {
public:
    enum class State : int32_t { NotLoaded = 0, Loaded = 1, Started = 2, BeforeSuccess = 3, Succeed = 4, BeforeFail = 5, Failed = 6 };

    bool hasLevelBeforeSuccess = true;
    bool hasLevelBeforeFail = true;
    State state = State::NotLoaded;

    bool IsFinished() const { return static_cast<int>(state) >= 3; }
};

}  // namespace Game::Scripts::Levels
