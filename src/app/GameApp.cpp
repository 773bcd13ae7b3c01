#include "app/GameApp.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/AutoPlayer.h"
#include "app/FrameTimes.h"
#include "app/ProgressLine.h"
#include "app/RunnerAutoPlayer.h"
#include "app/Summary.h"
#include "app/Timeline.h"
#include "framework/events/SettingsAssets.h"
#include "platform/core/Log.h"
#include "platform/core/QuitSignals.h"
#include "platform/core/Random.h"
#include "platform/core/WallClock.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform/services/AdMediation.h"
#include "platform/services/DeploymentSystem.h"
#include "platform/services/DeveloperCode.h"
#include "platform/services/SocialSdk.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/StorageSystem.h"
#include "platform/ui/UiSystem.h"
#include "scenes/GameScenes.h"
#include "scenes/IdleScene.h"
#include "scenes/RunnerScene.h"

namespace app {

using platform::Log;

GameApp::GameApp(AppOptions options) : options_(std::move(options)) {}
GameApp::~GameApp() = default;

bool GameApp::Setup() {
    uint64_t seed = options_.seedGiven
                        ? options_.seed
                        : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    options_.seed = seed;
    platform::Random::Seed(seed);

    if (!options_.headless && !platform::Window::DisplayAvailable()) {
        // SDL would fall back on its invisible offscreen driver and play in real time until killed.
        Log::Warning("No display ($DISPLAY and $WAYLAND_DISPLAY unset): running headless");
        options_.headless = true;
    }
    if (!options_.headless) {
        std::string error;
        platform::WindowOptions wopt;
        wopt.icon = VorletGame::Events::SettingsAssets::Folder() / "balloon-door.png";
        if (options_.screenWidth) wopt.width = *options_.screenWidth;
        if (options_.screenHeight) wopt.height = *options_.screenHeight;
        wopt.widestAspect = 9.f / 16.f;  // a wider window shows the portrait game between bars
        window_ = platform::Window::Open(wopt, &error);
        if (!window_) {
            Log::Warning("No window (" + error + "); running headless");
            options_.headless = true;
        }
    }
    platform::WorldOptions wo;
    wo.headless = options_.headless;
    // The maker's coarser economy step: headless frames of 1/simHz s (physics keeps its own step).
    if (options_.simHz) {
        if (options_.headless)
            wo.fixedFrameTime = 1.f / static_cast<float>(*options_.simHz);
        else
            Log::Warning("--sim-hz applies to headless runs only; the window plays at its own rate");
    }
    world_ = std::make_unique<platform::World>(wo);
    world_->System<platform::WallClock>().SetOffset(options_.clockOffset);
    auto& storage = world_->System<platform::StorageSystem>();
    storage.Open(platform::DataFolder::Resolve(options_.dataDir));
    storage.WriteInBackground(true);
    // Ad keys, developer devices and the developer code's hash: before any scene reads them.
    auto& deployment = world_->System<platform::DeploymentSystem>();
    if (options_.deployment)
        deployment.OpenFile(*options_.deployment);
    else
        deployment.Open(storage.dataFolder(), VorletGame::Events::SettingsAssets::Folder() /
                                                  platform::DeploymentSettings::kExampleFileName);
    // The simulated ad network (the deployment file's ad fields, then --ad-fill and --ad-latency)
    // and the social SDK's own settings from the same file.
    const std::filesystem::path deploymentFile =
        options_.deployment ? *options_.deployment
                            : storage.dataFolder() / platform::DeploymentSettings::kFileName;
    world_->System<platform::AdMediation>().ConfigureFromDeployment(deploymentFile, options_.adFill,
                                                                    options_.adLatency);
    world_->System<platform::SocialSdk>().ConfigureFromDeployment(deploymentFile);
    world_->System<platform::InputSystem>();  // first system: input is applied before anything reads it
    auto& ui = world_->System<platform::UiSystem>();
    auto& render = world_->System<platform::RenderSystem>();
    render.AddOverlayPainter([&ui](platform::UiDrawList& out, platform::Vector2 px) { ui.Paint(out, px); });
    if (window_) {
        AttachWindow();
    } else if (options_.screenWidth && options_.screenHeight) {
        // Headless: the captures and the scripted touches use this screen.
        const platform::Vector2 size{static_cast<float>(*options_.screenWidth),
                                     static_cast<float>(*options_.screenHeight)};
        render.SetScreenSize(size);
        world_->System<platform::InputSystem>().SetScreenSize(size);
    }
    // After the input and UI systems, so that the bot sees this frame's widgets as laid out.
    if (options_.autoplay && options_.scene == "runner") world_->System<RunnerAutoPlayer>();
    if (options_.autoplay && options_.scene == "balloon") world_->System<AutoPlayer>();
    if (options_.scene == "idle") world_->System<scenes::IdleSceneOptions>().autoplay = options_.autoplay;
    scenes::RegisterGameScenes(*world_);
    if (!LoadScript()) return false;
    if (options_.timeline) {
        std::string error;
        timeline_ = Timeline::Open(*options_.timeline, options_.timelineEvery, &error);
        if (!timeline_) {
            Log::Error(error);
            return false;
        }
    }
    world_->LoadScene(options_.scene == "idle"     ? scenes::kIdleSceneName
                      : options_.scene == "runner" ? scenes::kRunnerSceneName
                                                   : "Splash");
    return true;
}

void GameApp::AttachWindow() {
    auto& input = world_->System<platform::InputSystem>();
    input.SetScreenSize(window_->playfield().size());
    world_->System<platform::RenderSystem>().SetWindow(window_.get());
    window_->OnResized.Subscribe(this, 0, [this](platform::Vector2) {
        world_->System<platform::InputSystem>().SetScreenSize(window_->playfield().size());
    });
    window_->OnScreenshotRequested.Subscribe(this, 0, [this] {
        auto folder = world_->System<platform::StorageSystem>().dataFolder();
        auto file = folder / ("screenshot-" + std::to_string(world_->time().frameCount) + ".png");
        if (world_->System<platform::RenderSystem>().Capture(file))
            Log::Info("Screenshot saved to " + file.string());
    });
    // The window going away or losing focus is a moment a phone would pause: keep progress safe.
    window_->OnVisibilityChanged.Subscribe(this, 0, [this](bool hidden) {
        world_->ApplicationPause(hidden);
        if (hidden) world_->System<platform::StorageSystem>().SaveAll();
        world_->System<platform::SocialSdk>().OnWindowVisibilityChanged(hidden);
    });
}

bool GameApp::SettingsAssetsPresent() {
    // Defaults stand in for a damaged asset, but a game with none of its shipped settings would
    // play a different economy: that is an installation fault.
    const auto& folder = VorletGame::Events::SettingsAssets::Folder();
    std::string missing;
    for (const char* name : {"GameSettings", "ShopSettings", "LevelSettings"}) {
        std::error_code ec;
        if (!std::filesystem::exists(VorletGame::Events::SettingsAssets::PathOf(name), ec))
            missing += std::string(missing.empty() ? "" : ", ") + name + ".json";
    }
    if (missing.empty()) return true;
    Log::Error("Settings assets missing in " + folder.string() + ": " + missing +
               ". Install the game with cmake --install, or set BALLOON_DOOR_ASSETS to its assets folder");
    return false;
}

bool GameApp::LoadScript() {
    if (!options_.script) return true;
    std::ifstream in(*options_.script);
    if (!in) {
        Log::Error("Cannot read the script " + options_.script->string());
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto script = platform::ScriptedInput::Parse(text.str(), options_.script->string(), &error);
    if (!script) {
        Log::Error(error);
        return false;
    }
    world_->System<platform::InputSystem>().Play(std::move(*script));
    return true;
}

bool GameApp::Done() const {
    if (platform::QuitSignals::Requested()) return true;  // Ctrl-C or a polite kill: quit as usual
    const platform::TimeState& t = world_->time();
    if (options_.frames) return t.frameCount >= *options_.frames;
    if (options_.seconds) {
        // A paused game stands still on the game clock; real time ends such a run too.
        return t.time + 1e-9 >= *options_.seconds || t.unscaledTime >= *options_.seconds + 600.0;
    }
    return false;
}

bool GameApp::StepFrame() {
    if (window_) {
        events_.clear();
        if (!window_->PollEvents(events_)) return false;  // closed or Esc: the caller saves
        auto& input = world_->System<platform::InputSystem>();
        // The layout follows the window as it is, also after a change that sent no event.
        if (const platform::Vector2 field = window_->playfield().size(); field != input.screenSize())
            input.SetScreenSize(field);
        for (const auto& e : events_) input.Feed(e);
        auto now = std::chrono::steady_clock::now();
        float dt = lastFrame_ ? std::chrono::duration<float>(now - *lastFrame_).count() : 1.f / 60.f;
        lastFrame_ = now;
        // A long stall (a dragged window, a breakpoint) must not fast-forward the game.
        world_->Frame(std::min(dt, 0.1f));
        const double frame = std::chrono::duration<double>(std::chrono::steady_clock::now() - now).count();
        const double render = world_->System<platform::RenderSystem>().lastRenderSeconds();
        frameTimes_->Add(frame - render, render, true);
        window_->PaceFrame(world_->time().targetFrameRate);
    } else {
        const auto start = std::chrono::steady_clock::now();
        world_->Step(1);
        frameTimes_->Add(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0,
                         false);
    }
    auto* script = world_->System<platform::InputSystem>().script();
    if (script && script->failed()) {
        failed_ = true;
        return false;
    }
    // A scene that refused its data (named in the log) does not play on half of it.
    if (auto* idle = world_->FindSystem<scenes::IdleSceneOptions>(); idle && !idle->refused.empty()) {
        failed_ = true;
        return false;
    }
    if (timeline_) timeline_->Sample(*world_);
    if (progress_) progress_->Tick(*world_);
    if (options_.screenshot && options_.screenshotAt && !screenshotTaken_ &&
        world_->time().time + 1e-9 >= *options_.screenshotAt)
        TakeScreenshot();
    return true;
}

void GameApp::TakeScreenshot() {
    screenshotTaken_ = true;
    if (!world_->System<platform::RenderSystem>().Capture(*options_.screenshot)) failed_ = true;
}

void GameApp::PrintSummary() const {
    std::cout << SummaryLine(*world_, options_.seed, frameTimes_.get()) << std::endl;
}

int GameApp::Run() {
    if (options_.setDevCode) {
        // The first run's copy of the example comes first, so the new hash joins its other fields.
        const auto folder = platform::DataFolder::Resolve(options_.dataDir);
        platform::DeploymentSettings::LoadFromDataFolder(
            folder,
            VorletGame::Events::SettingsAssets::Folder() / platform::DeploymentSettings::kExampleFileName);
        return platform::SetDeveloperCode(std::cin, std::cout, folder);
    }
    if (options_.quiet) platform::Log::SetEchoLevel(platform::LogLevel::Warning);
    if (!SettingsAssetsPresent()) return 1;
    if (!Setup()) return 1;
    platform::QuitSignals::Install();
    // With neither --seconds nor --frames a headless run plays one minute of game time; a
    // window plays until it is closed.
    if (options_.headless && !options_.seconds && !options_.frames) options_.seconds = 60.0;
    if (options_.headless) progress_ = std::make_unique<ProgressLine>(!options_.quiet, options_.seconds);
    while (!Done())
        if (!StepFrame()) break;
    if (options_.screenshot && !screenshotTaken_) TakeScreenshot();
    if (platform::QuitSignals::Requested())
        Log::Info("Quitting on signal " + std::to_string(platform::QuitSignals::Signal()));
    world_->ApplicationQuit();  // behaviours keep what only they know, before the final save
    auto& storage = world_->System<platform::StorageSystem>();
    const bool saved = storage.SaveAll();
    if (timeline_ && !timeline_->Finish(*world_)) {
        Log::Error("Cannot write the timeline file " + options_.timeline->string());
        failed_ = true;
    }
    if (options_.summary) PrintSummary();
    platform::QuitSignals::Reset();
    if (!saved) {
        // The last line says it plainly: playing on without a save is not a clean end. The world goes
        // first, so that the errors of its own last save come before that line.
        const std::filesystem::path folder = storage.dataFolder();
        world_.reset();
        Log::DeliverDeferred();  // the writer thread's last errors too
        std::cerr << "balloon-door: progress could not be saved in '" << folder.string()
                  << "' (see the errors above)" << std::endl;
        return 3;
    }
    return failed_ ? 1 : 0;
}

}  // namespace app
