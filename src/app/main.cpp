// balloon-door: the game's executable. Until the game scene exists it runs an empty scene.
#include <CLI/CLI.hpp>

#include "platform/core/Log.h"
#include "platform/core/World.h"

int main(int argc, char** argv) {
    CLI::App app{"balloon-door"};
    bool headless = false;
    double seconds = 0;
    long frames = 0;
    app.add_flag("--headless", headless, "Run with no window, fixed 1/60 s frames");
    app.add_option("--seconds", seconds, "Stop after this much game time");
    app.add_option("--frames", frames, "Stop after this many frames");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 2;
    }
    platform::World world;
    if (frames <= 0) frames = static_cast<long>(seconds > 0 ? seconds * 60 : 60);
    world.Step(static_cast<int>(frames));
    platform::Log::Info("balloon-door: ran " + std::to_string(world.time().frameCount) + " frames");
    return 0;
}
