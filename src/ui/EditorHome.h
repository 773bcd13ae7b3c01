// The developer panel's home page: tool views in tabs, one shown at a time, the first on each
// opening. The game is paused while it is open.
#pragma once

#include <vector>

#include "ui/Page.h"

namespace Game::Scripts::UI {

class EditorHome : public platform::Behaviour {
public:
    std::vector<Page> views;  // in tab order; must not be empty
    platform::Ref<platform::SceneObject> activeView;

    // Shows only the view of page `index` (an index outside the tabs is ignored with a warning).
    void OnPageChange(int index);

    void OnActivate() override;
    void OnDeactivate() override;

private:
    void UpdatePages();
};

}  // namespace Game::Scripts::UI
