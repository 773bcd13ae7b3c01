// Knows the level's obstacles: every active one in the scene at its first frame.
#pragma once

#include <vector>

#include "framework/managers/Singleton.h"
#include "platform/core/Ref.h"
#include "runner/Obstacle.h"

namespace Game::Scripts::Play::Obstacles {

class ObstacleManager : public VorletGame::Utilities::Singleton<ObstacleManager> {
public:
    std::vector<platform::Ref<Obstacle>> obstacles;

protected:
    void OnFirstFrame() override {
        obstacles.clear();
        for (Obstacle* o : world().FindObjectsOfType<Obstacle>()) obstacles.emplace_back(o);
    }
};

}  // namespace Game::Scripts::Play::Obstacles
