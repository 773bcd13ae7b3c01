#include "ui/EditorGameSettings.h"

#include "levels/LevelSettings.h"

namespace Game::Scripts::UI {

void EditorGameSettings::OnFirstFrame() {
    platform::Dropdown* chooser = levelsDropdown.Get();
    if (!chooser) return;
    chooser->ClearOptions();
    chooser->AddOptions(Levels::LevelSettings::Current().allLevelTemplates);
}

}  // namespace Game::Scripts::UI
