// Counts the gold coins cashed in this world, for the run summary and tests, and gives a coin
// placed below its cashing height its check at the start of the next frame.
// A world system, so a fresh world starts from zero.
#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/WorldSystem.h"

namespace platform {
class World;
}

namespace Game::Scripts {

class GoldController;

class GoldLedger : public platform::WorldSystem {
public:
    explicit GoldLedger(platform::World&) {}

    int coinsCashed = 0;

    // The coin checks its height at the next frame's start (a resting coin is not asked again).
    void CheckNextFrame(GoldController& coin);

    void OnInputPhase(platform::World&) override;

private:
    std::vector<platform::Ref<GoldController>> due_, checking_;
};

}  // namespace Game::Scripts
