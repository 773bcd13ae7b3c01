// Finds the player's data folder (preferences, saves/, analytics) and makes sure it exists.
// Depends on the environment (BALLOON_DOOR_DATA, XDG_DATA_HOME, HOME) and Log.
#pragma once

#include <filesystem>
#include <optional>

namespace platform {

class DataFolder {
public:
    // The first that is given: `explicitDir` (--data-dir), $BALLOON_DOOR_DATA, $XDG_DATA_HOME/balloon-door,
    // ~/.local/share/balloon-door. Empty variables count as unset and a relative XDG_DATA_HOME is ignored,
    // as the XDG rules ask. Creates the folder and its saves/ (an error is logged, the path still returned).
    static std::filesystem::path Resolve(const std::optional<std::filesystem::path>& explicitDir);

    static std::filesystem::path Saves(const std::filesystem::path& dataFolder) {
        return dataFolder / "saves";
    }
};

}  // namespace platform
