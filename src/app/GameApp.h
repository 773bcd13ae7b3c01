// Runs the game: one world, its data folder, the scenes, and the loop (a window, or headless
// fixed frames), then the screenshot and the summary line.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "platform/input/InputEvent.h"

#include "app/AppOptions.h"
#include "app/FrameTimes.h"

namespace platform {
class World;
class Window;
}  // namespace platform

namespace app {

class ProgressLine;
class Timeline;

class GameApp {
public:
    explicit GameApp(AppOptions options);
    ~GameApp();
    // Exit code: 0 on a clean end, 1 when the run failed (bad script, missing widget).
    int Run();

private:
    static bool SettingsAssetsPresent();
    bool Setup();
    void AttachWindow();
    bool LoadScript();
    bool Done() const;
    bool StepFrame();
    void TakeScreenshot();
    void PrintSummary() const;

    AppOptions options_;
    // The window (and its GL context) outlives the world, whose renderer frees GL objects.
    std::unique_ptr<platform::Window> window_;
    std::unique_ptr<platform::World> world_;
    std::unique_ptr<FrameTimes> frameTimes_ = std::make_unique<FrameTimes>();
    std::unique_ptr<Timeline> timeline_;
    std::unique_ptr<ProgressLine> progress_;
    std::vector<platform::InputEvent> events_;
    std::optional<std::chrono::steady_clock::time_point> lastFrame_;
    bool screenshotTaken_ = false;
    bool failed_ = false;
};

}  // namespace app
