// The worker layout file's root record: entry i describes platform i of the grid.
#pragma once

#include <vector>

#include "game/balloons/SaveWorker.h"

namespace Game::Scripts {

struct SaveClassWorker {
    std::vector<SaveWorker> saveWorkers;

    bool operator==(const SaveClassWorker&) const = default;
};

}  // namespace Game::Scripts
