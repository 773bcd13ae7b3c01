// The world's level templates by name, grouped in folders the way an engine keeps resources; the
// scene registers them and the level manager makes levels from them. Per world, so nothing a
// template captures outlives the world it was made for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Template.h"
#include "platform/core/WorldSystem.h"

namespace Game::Scripts::Levels {

class LevelTemplates : public platform::WorldSystem {
public:
    static constexpr const char* kDefaultFolder = "Levels";

    explicit LevelTemplates(platform::World&) {}

    // A template of the same name is replaced in place.
    void Register(platform::Template level, std::string folder = kDefaultFolder);
    const platform::Template* Find(std::string_view name) const;
    // The names in a folder, in registration order.
    std::vector<std::string> LoadAll(std::string_view folder) const;

    // The current world's registry.
    static LevelTemplates& Current();

private:
    struct Entry {
        platform::Template level;
        std::string folder;
    };
    std::vector<Entry> entries_;
};

}  // namespace Game::Scripts::Levels
