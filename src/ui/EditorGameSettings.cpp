#include "ui/EditorGameSettings.h"

#include "levels/LevelSettings.h"

namespace Game::Scripts::UI {

void EditorGameSettings::OnFirstFrame() {
    platform::Dropdown* chooser = levelsDropdown.Get();
    // The developer panel's "Level #" entries, when already there, win: the chosen entry is loaded
    // as a sequence index, which the names of all templates would mislabel.
    if (!chooser || !chooser->options().empty()) return;
    chooser->AddOptions(Levels::LevelSettings::Current().allLevelTemplates);
}

}  // namespace Game::Scripts::UI
