// The whole game in a world of its own, set up the way the executable does it (stores, deployment,
// ad network, input, UI, renderer, optional bot, scenes), on a fresh data folder.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/AutoPlayer.h"
#include "framework/events/SettingsAssets.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform/services/AdMediation.h"
#include "platform/services/DeploymentSettings.h"
#include "platform/services/DeploymentSystem.h"
#include "platform/storage/StorageSystem.h"
#include "platform/ui/UiSystem.h"
#include "scenes/GameScenes.h"

namespace bench {

namespace fs = std::filesystem;

inline fs::path FreshFolder(const std::string& tag) {
    static int n = 0;
    fs::path p = fs::temp_directory_path() /
                 ("bd-bench-" + std::to_string(::getpid()) + "-" + tag + "-" + std::to_string(++n));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

struct GameRigOptions {
    bool autoplay = false;
    uint64_t seed = 1;
    platform::Window* window = nullptr;  // none: headless
    float frameTime = 1.f / 60.f;        // headless frame length (--sim-hz)
    // Runs after the input system is made and before the UI system is: systems made here run
    // between the two at each input phase.
    std::function<void(platform::World&)> beforeUi = nullptr;
};

class GameRig {
public:
    fs::path data;
    std::unique_ptr<platform::World> world;

    // `prepare` may write files into the data folder before the world opens it.
    template <class Prepare>
    GameRig(const std::string& tag, GameRigOptions o, Prepare prepare) : data(FreshFolder(tag)) {
        prepare(data);
        platform::Random::Seed(o.seed);
        platform::WorldOptions wo;
        wo.headless = o.window == nullptr;
        wo.fixedFrameTime = o.frameTime;
        world = std::make_unique<platform::World>(wo);
        auto& storage = world->System<platform::StorageSystem>();
        storage.Open(data);
        storage.WriteInBackground(true);  // as the game does
        world->System<platform::DeploymentSystem>().Open(
            data,
            VorletGame::Events::SettingsAssets::Folder() / platform::DeploymentSettings::kExampleFileName);
        world->System<platform::AdMediation>().ConfigureFromDeployment(
            data / platform::DeploymentSettings::kFileName, std::nullopt, std::nullopt);
        world->System<platform::InputSystem>();
        if (o.beforeUi) o.beforeUi(*world);
        auto& ui = world->System<platform::UiSystem>();
        auto& render = world->System<platform::RenderSystem>();
        render.AddOverlayPainter(
            [&ui](platform::UiDrawList& out, platform::Vector2 px) { ui.Paint(out, px); });
        if (o.window) {
            world->System<platform::InputSystem>().SetScreenSize(o.window->size());
            render.SetWindow(o.window);
        }
        if (o.autoplay) world->System<app::AutoPlayer>();
        scenes::RegisterGameScenes(*world);
        world->LoadScene("Splash");
    }
    explicit GameRig(const std::string& tag, GameRigOptions o = {})
        : GameRig(tag, o, [](const fs::path&) {}) {}
    ~GameRig() {
        world.reset();
        std::error_code ec;
        fs::remove_all(data, ec);
    }

    bool InGame() { return world->activeScene().name() == "Balloon"; }

    // Steps until the game scene runs (the splash loads it), then `extra` frames more.
    void StepIntoGame(int extra = 30) {
        for (int i = 0; i < 600 && !InGame(); ++i) world->Step(1);
        world->Step(extra);
    }
};

inline void WriteText(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

}  // namespace bench
