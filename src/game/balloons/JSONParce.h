// Holds the scene's default worker layout and writes it to the layout file on the very first run.
#pragma once

#include "framework/managers/Singleton.h"
#include "game/balloons/SaveClassWorker.h"

namespace Game::Scripts {

class JSONParce : public VorletGame::Utilities::Singleton<JSONParce> {
public:
    static constexpr const char* kJsonKey = "Json";

    SaveClassWorker saveClassWorker;  // one entry per platform, in grid order

protected:
    // Must run before the spawner's first frame, which reads the file.
    void OnFirstFrame() override;
};

}  // namespace Game::Scripts
