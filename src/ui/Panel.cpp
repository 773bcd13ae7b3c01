/*
 * Links a panel to its direct panel relatives once, at its first frame; later re-parenting is not
 * followed here.
 */
#include "ui/Panel.h"

namespace Game::Scripts::UI {

void Panel::OnFirstFrame() {
    children.clear();
    for (auto& child : sceneObject().children())
        if (Panel* p = child->GetComponent<Panel>()) children.emplace_back(p);
    platform::SceneObject* up = sceneObject().parent();
    parent = up ? up->GetComponent<Panel>() : nullptr;
}

}  // namespace Game::Scripts::UI
