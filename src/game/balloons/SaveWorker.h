// One entry of the worker layout file: a platform's lock, its worker and a carried position.
#pragma once

#include "platform/math/Vector3.h"

namespace Game::Scripts {

struct SaveWorker {
    bool isLocked = false;
    bool isFull = false;
    int workerLevel = 0;
    platform::Vector3 v3Worker;  // carried as the default layout gave it; the game never changes it

    bool operator==(const SaveWorker&) const = default;
};

}  // namespace Game::Scripts
