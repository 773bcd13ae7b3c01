// balloon-door: the game's executable.
#include "app/AppOptions.h"
#include "app/GameApp.h"

// A value from ParseOptions ends the process with that code before a game is built.
int main(int argc, char** argv) {
    app::AppOptions options;
    if (auto exitCode = app::ParseOptions(argc, argv, options)) return *exitCode;
    app::GameApp game(std::move(options));
    return game.Run();
}
