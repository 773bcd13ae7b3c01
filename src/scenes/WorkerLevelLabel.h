// The worker's level as a number over its head (1 for a new worker), rewritten only when it
// merges up.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace platform {
class TextMesh3D;
}

namespace Game::Scripts {
class WorkerMergeController;
}

namespace scenes {

class WorkerLevelLabel : public platform::Behaviour {
public:
    platform::Ref<Game::Scripts::WorkerMergeController> merge;
    platform::Ref<platform::TextMesh3D> text;

protected:
    void OnLateFrame() override;

private:
    int shown_ = -1;
};

}  // namespace scenes
