/*
 * Keeps the templates in one list in registration order and searches it by name; a name is unique
 * across folders.
 */
#include "levels/LevelTemplates.h"

#include "platform/core/World.h"

namespace Game::Scripts::Levels {

void LevelTemplates::Register(platform::Template level, std::string folder) {
    for (Entry& e : entries_)
        if (e.level.name == level.name) {
            // The folder is replaced too, so registering a known name under another folder moves
            // it there.
            e = {std::move(level), std::move(folder)};
            return;
        }
    entries_.push_back({std::move(level), std::move(folder)});
}

// The pointer leads into the list, so a later Register may invalidate it or change what it shows.
const platform::Template* LevelTemplates::Find(std::string_view name) const {
    for (const Entry& e : entries_)
        if (e.level.name == name) return &e.level;
    return nullptr;
}

std::vector<std::string> LevelTemplates::LoadAll(std::string_view folder) const {
    std::vector<std::string> names;
    for (const Entry& e : entries_)
        if (e.folder == folder) names.push_back(e.level.name);
    return names;
}

LevelTemplates& LevelTemplates::Current() { return platform::World::Current()->System<LevelTemplates>(); }

}  // namespace Game::Scripts::Levels
