// Progress of a long headless run on a terminal: a line every few wall seconds with the game time,
// the speed against real time and the doors broken. Silent when stderr is not a terminal.
#pragma once

#include <chrono>
#include <optional>

namespace platform {
class World;
}

namespace app {

class ProgressLine {
public:
    static constexpr double kEveryWallSeconds = 3.0;

    // `enabled` false (or stderr not a terminal) keeps it silent; `totalSeconds` is the run's length.
    ProgressLine(bool enabled, std::optional<double> totalSeconds);

    void Tick(platform::World& world);

private:
    bool enabled_;
    std::optional<double> total_;
    std::chrono::steady_clock::time_point start_, next_;
};

}  // namespace app
