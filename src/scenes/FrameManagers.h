// The managers every game scene starts with, under one "Managers" object: game, persist, feedback,
// sound (with the click) and input. Each scene adds its own after them, in its own order.
#pragma once

namespace platform {
class SceneObject;
class World;
}  // namespace platform

namespace VorletGame::Managers {
class InputManager;
}

namespace scenes {

struct FrameManagers {
    platform::SceneObject* root;  // "Managers", for the scene's further managers
    VorletGame::Managers::InputManager* input;
};

FrameManagers AddFrameManagers(platform::World& world);

}  // namespace scenes
