// Lights the platform a held worker would land on: green where letting go places or merges it,
// red where it would be sent back; nothing while no worker is held or it would stay where it is.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"

namespace platform {
class DragLayer;
class MeshRenderer;
class SceneObject;
class World;
}  // namespace platform

namespace scenes {

class DropHighlight : public platform::Behaviour {
public:
    platform::Ref<platform::DragLayer> drag;
    platform::Ref<platform::SceneObject> ring;  // laid on the target platform's top
    platform::Ref<platform::MeshRenderer> look;
    platform::Color yes{0.3f, 1.f, 0.4f, 1};
    platform::Color no{1.f, 0.25f, 0.25f, 1};

    // The platform lit now, -1 for none, and whether it is lit green.
    int litPlatform() const { return lit_; }
    bool litYes() const { return litYes_; }

protected:
    void OnLateFrame() override;

private:
    int lit_ = -1;
    bool litYes_ = false;
};

// The ring and its binding to the worker drag layer.
void AddDropHighlight(platform::World& world, platform::DragLayer& drag);

}  // namespace scenes
