// Runs the game: one world, its data folder, the scenes, and the loop (a window, or headless
// fixed frames), then the screenshot and the summary line.
#pragma once

#include <memory>

#include "app/AppOptions.h"

namespace platform {
class World;
class Window;
}  // namespace platform

namespace app {

class GameApp {
public:
    explicit GameApp(AppOptions options);
    ~GameApp();
    // Exit code: 0 on a clean end, 1 when the run failed (bad script, missing widget).
    int Run();

private:
    bool Setup();
    bool LoadScript();
    bool Done() const;
    bool StepFrame();
    void TakeScreenshot();
    void PrintSummary() const;

    AppOptions options_;
    std::unique_ptr<platform::World> world_;
    std::unique_ptr<platform::Window> window_;
    bool screenshotTaken_ = false;
    bool failed_ = false;
};

}  // namespace app
