// Counts the gold coins cashed in this world, for the run summary and tests.
// A world system, so a fresh world starts from zero.
#pragma once

#include "platform/core/WorldSystem.h"

namespace platform {
class World;
}

namespace Game::Scripts {

class GoldLedger : public platform::WorldSystem {
public:
    explicit GoldLedger(platform::World&) {}

    int coinsCashed = 0;
};

}  // namespace Game::Scripts
