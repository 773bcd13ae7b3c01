// Holds the platform grid; its order is the order of the layout file's entries.
#pragma once

#include <vector>

#include "framework/managers/Singleton.h"
#include "game/balloons/PlatformPositioner.h"

namespace Game::Scripts {

class PlatformManager : public VorletGame::Utilities::Singleton<PlatformManager> {
public:
    std::vector<PlatformPositioner> gridTransforms;

    // The platform whose place is `tr`, or -1.
    int IndexOf(const platform::SceneObject* tr) const {
        for (size_t i = 0; i < gridTransforms.size(); ++i)
            if (gridTransforms[i].platformTr.Get() == tr && tr) return static_cast<int>(i);
        return -1;
    }
    PlatformPositioner* At(int index) {
        if (index < 0 || index >= static_cast<int>(gridTransforms.size())) return nullptr;
        return &gridTransforms[static_cast<size_t>(index)];
    }
};

}  // namespace Game::Scripts
