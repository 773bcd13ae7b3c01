// The unique-id behaviour: one string per object that keys its saved data, the same on every run.
// The scene content sets it; left empty it is made from the object's place in its scene (scene
// name and the path of object names with sibling indices), which a scene built the same way
// gives again after a restart. Two live objects with one id would overwrite each other's data:
// that is logged as a warning.
#pragma once

#include <string>

#include "platform/core/Behaviour.h"

namespace platform {
class SceneObject;
}

namespace VorletGame::Utilities {

class UniqueId : public platform::Behaviour {
public:
    std::string uniqueId;

    // "Idle/Island#0/Slot#3": stable while the scene's build does not change.
    static std::string PathId(const platform::SceneObject& obj);

    void OnCreate() override;
};

}  // namespace VorletGame::Utilities
