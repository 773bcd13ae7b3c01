// Small fixtures for the idle toolkit's tests: a temporary data folder, a definition set written
// as JSON into it, a world whose stores live there, and an inventory on that set.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "framework/idle/IdleDefinitions.h"
#include "framework/idle/IdleInventory.h"
#include "platform/core/WallClock.h"
#include "platform/core/World.h"
#include "platform/storage/StorageSystem.h"

namespace idletest {

namespace fs = std::filesystem;
using namespace VorletGame::IdleSystem;

struct TempFolder {
    fs::path path;
    TempFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path = fs::temp_directory_path() /
               ("bd-idle-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() {
        if (!::testing::Test::HasFailure()) fs::remove_all(path);
    }
};

inline void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// Four files; each argument is the list's JSON text.
inline fs::path WriteDefinitions(const fs::path& folder, const std::string& currencies,
                                 const std::string& storages, const std::string& producers,
                                 const std::string& upgrades) {
    const fs::path d = folder / "defs";
    Write(d / "currencies.json", "{\"currencies\": " + currencies + "}");
    Write(d / "storages.json", "{\"storages\": " + storages + "}");
    Write(d / "producers.json", "{\"producers\": " + producers + "}");
    Write(d / "upgrades.json", "{\"upgrades\": " + upgrades + "}");
    return d;
}

inline std::shared_ptr<IdleDefinitions> Load(const fs::path& d) {
    std::string error;
    auto defs = IdleDefinitions::LoadFolder(d, &error);
    EXPECT_TRUE(defs) << error;
    return defs;
}

// A world with its stores in the folder and an inventory on the set (made, so loaded).
struct IdleWorld {
    std::unique_ptr<platform::World> world;
    IdleInventory* inv = nullptr;
    IdleWorld(const fs::path& data, std::shared_ptr<IdleDefinitions> defs, double clock = 1e9) {
        world = std::make_unique<platform::World>();
        world->System<platform::StorageSystem>().Open(data);
        world->System<platform::WallClock>().Pin(clock);
        // Fields first, then the creation handler (which loads the state) as the activation runs it.
        platform::SceneObject* o = world->CreateObject("IdleInventory");
        o->SetActive(false);
        inv = o->AddComponent<IdleInventory>();
        inv->dontDestroy = false;
        inv->definitions = std::move(defs);
        o->SetActive(true);
    }
    void Quit() { world->ApplicationQuit(); }
};

}  // namespace idletest
