/*
 * Prepares the level lists for play: OnEnable indexes the template names and copies the edited
 * orders into the run-time lists, while LoadAllLevelTemplates refills the full list from the
 * registry.
 */
#include "levels/LevelSettings.h"

#include "levels/LevelTemplates.h"
#include "platform/core/Log.h"

namespace Game::Scripts::Levels {

void LevelSettings::OnEnable() {
    // Without this, a second enable would report each name as a duplicate.
    _lookupTemplates.clear();
    for (size_t i = 0; i < allLevelTemplates.size(); ++i) {
        const std::string& name = allLevelTemplates[i];
        if (!_lookupTemplates.emplace(name, i).second)
            platform::Log::Warning(
                "LevelSettings: the level template \"" + name +
                "\" is listed more than once in allLevelTemplates; its first entry is used");
    }
    sortedLevelTemplates = editorSortedLevelTemplates;
    randomLevelTemplates = editorRandomLevelTemplates;
}

void LevelSettings::LoadAllLevelTemplates() {
    std::string folder = levelTemplatesFolder;
    // "Assets/Game/Levels" becomes "Levels"; a value without a slash is used whole.
    if (auto slash = folder.rfind('/'); slash != std::string::npos) folder = folder.substr(slash + 1);
    allLevelTemplates = LevelTemplates::Current().LoadAll(folder);
    _allLevelTemplates = allLevelTemplates;
    totalLevelCount = static_cast<int>(allLevelTemplates.size());
}

}  // namespace Game::Scripts::Levels
