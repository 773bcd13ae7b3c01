// The level settings asset (assets/LevelSettings.json): which level templates exist, the fixed
// order and the random pool, each by template name. The templates themselves are registered by
// the scene in the world's LevelTemplates.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "framework/events/BaseSettings.h"
#include "levels/LevelOrders.h"

namespace Game::Scripts::Levels {

class LevelSettings : public VorletGame::Events::BaseSettings<LevelSettings> {
public:
    int totalLevelCount = 0;  // the developer panel lists this many levels
    std::string remoteLevelOrdersKey = "level_orders";
    std::string levelTemplatesFolder = "Assets/Game/Levels";  // only the last segment is used
    std::vector<std::string> allLevelTemplates;
    std::vector<std::string> editorSortedLevelTemplates;
    std::vector<std::string> editorRandomLevelTemplates;

    // Run-time copies of the edited lists, made on enable; changing them never reaches the asset.
    std::vector<std::string> sortedLevelTemplates;
    std::vector<std::string> randomLevelTemplates;
    // Every name of allLevelTemplates and its position there (the first, for a repeated name).
    std::map<std::string, size_t, std::less<>> _lookupTemplates;
    LevelOrders _remoteLevelOrders;  // kept ready for a remote order; nothing fills it
    std::vector<std::string> _allLevelTemplates;

    // Builds the lookup (a repeated name is reported and keeps its first position) and the
    // run-time lists.
    void OnEnable();
    // Every template in the current world's LevelTemplates folder named by the last segment of
    // levelTemplatesFolder becomes allLevelTemplates; totalLevelCount follows.
    void LoadAllLevelTemplates();

    template <class V>
    void Fields(V& v) {
        v("totalLevelCount", totalLevelCount);
        v("remoteLevelOrdersKey", remoteLevelOrdersKey);
        v("levelTemplatesFolder", levelTemplatesFolder);
        v("allLevelTemplates", allLevelTemplates);
        v("editorSortedLevelTemplates", editorSortedLevelTemplates);
        v("editorRandomLevelTemplates", editorRandomLevelTemplates);
    }
};

}  // namespace Game::Scripts::Levels
