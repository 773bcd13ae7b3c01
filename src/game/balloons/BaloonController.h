// The inflating balloon on the spawner: its look follows the balloon level, its value text is
// written by the spawner, and it names the flying balloon that replaces it at the cut.
#pragma once

#include <span>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh3D.h"

namespace Game::Scripts {

class BaloonController : public platform::Behaviour {
public:
    platform::Ref<platform::SceneObject> baloonTr;  // the body; its parent is destroyed at the cut
    platform::PooledVector<platform::Ref<platform::MeshRenderer>>
        baloonTrMeshs;  // one look per balloon level
    std::vector<platform::Ref<platform::Rigidbody>> choosenBaloonRbs;
    platform::Template choosenBaloonRig;
    platform::Ref<platform::TextMesh3D> choosenText;

    void ManuelStart();
    void ConffetiBlast();

    // Shows the look of the stored balloon level ("BaloonIndex"); the last one past the end.
    static void SelectShape(std::span<const platform::Ref<platform::MeshRenderer>> looks);

protected:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroyed() override;

private:
    void OnBaloonShapeChanged();
};

}  // namespace Game::Scripts
