// The game as a packager and a newcomer meet it: installed into a prefix, copied without its assets,
// asked for its version and help, given a bad option, started with no display.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

#include "scenes/AppExec.h"

namespace {

namespace fs = std::filesystem;
using apptest::Exec;
using apptest::ExecResult;
using apptest::Game;
using apptest::Shell;
using apptest::TempFolder;

std::string Quiet(const std::string& game, const fs::path& data) {
    return game + " --headless --autoplay --seconds 20 --seed 3 --summary --quiet --data-dir " +
           data.string();
}

std::string LastLine(const std::string& out) {
    std::string trimmed = out.substr(0, out.find_last_not_of('\n') + 1);
    return trimmed.substr(trimmed.rfind('\n') + 1);
}

TEST(AppInstall, InstalledGamePlaysFromAnotherFolderAsTheBuildDoes) {
    TempFolder d;
    const fs::path prefix = d.path / "prefix";
    ExecResult install =
        Shell("cmake --install " + std::string(BD_BINARY_DIR) + " --prefix " + prefix.string());
    ASSERT_EQ(install.exitCode, 0) << install.out;
    for (const char* file :
         {"bin/balloon-door", "share/balloon-door/ShopSettings.json", "share/balloon-door/GameSettings.json",
          "share/balloon-door/LevelSettings.json", "share/balloon-door/deployment.example.json",
          "share/applications/balloon-door.desktop", "share/icons/hicolor/256x256/apps/balloon-door.png"})
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    fs::create_directories(d.path / "elsewhere");
    ExecResult installed = Shell("cd " + (d.path / "elsewhere").string() + " && " +
                                 Quiet((prefix / "bin/balloon-door").string(), d.path / "a"));
    ExecResult built = Shell(Quiet(Game(), d.path / "b"));
    ASSERT_EQ(installed.exitCode, 0) << installed.out;
    ASSERT_EQ(built.exitCode, 0) << built.out;
    // Same settings, same seed: the same game, and nothing fell back on defaults.
    // The frame times at the summary's end are wall time, the rest is the game's state.
    auto state = [](const std::string& line) { return line.substr(0, line.find(",\"frameMs\":")); };
    EXPECT_EQ(state(LastLine(installed.out)), state(LastLine(built.out)));
    EXPECT_EQ(installed.out.find("defaults"), std::string::npos) << installed.out;
}

TEST(AppInstall, GameCopiedWithoutItsAssetsRefusesToStart) {
    TempFolder d;
    fs::create_directories(d.path / "bin");
    fs::copy_file(Game(), d.path / "bin" / "balloon-door");
    ExecResult r = Shell("cd " + d.path.string() + " && " +
                         Quiet((d.path / "bin" / "balloon-door").string(), d.path / "data"));
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.out.find("Settings assets missing in " + (d.path / "share" / "balloon-door").string()),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("ShopSettings.json"), std::string::npos) << r.out;
    // It says so once, before playing anything.
    EXPECT_EQ(r.out.find("\"frames\""), std::string::npos) << r.out;
}

TEST(AppInstall, VersionHelpAndBadOptionsReadShort) {
    TempFolder d;
    ExecResult version = Exec("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(std::regex_match(version.out, std::regex("balloon-door [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << version.out;

    ExecResult help = Exec("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Usage: balloon-door [OPTIONS]"), std::string::npos) << help.out;
    EXPECT_EQ(help.out.find(BD_BINARY_DIR), std::string::npos) << help.out;
    // Every option's description stands on the option's own line.
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  -", 0) != 0) continue;
        EXPECT_TRUE(std::regex_match(line, std::regex("  [-,a-zA-Z]+( [A-Za-z]+|)  +[A-Z].*"))) << line;
    }

    for (const char* bad : {"--bogus", "--timeline-every 3", "--seconds 1 --frames 3"}) {
        ExecResult r = Exec(std::string(bad) + " --data-dir " + d.path.string());
        EXPECT_EQ(r.exitCode, 2) << bad;
        EXPECT_TRUE(std::regex_match(
            r.out, std::regex("balloon-door: [^\n]+\nUsage: balloon-door \\[OPTIONS\\]\nsee --help\n")))
            << bad << "\n"
            << r.out;
    }
}

TEST(AppInstall, NoDisplayRunsHeadlessAndSaysSo) {
    TempFolder d;
    ExecResult r = Shell("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + Game() +
                         " --seconds 2 --summary --data-dir " + d.path.string());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("running headless"), std::string::npos) << r.out;
    // Headless frames: exactly the game seconds asked for.
    EXPECT_NE(LastLine(r.out).find("\"frames\":120,"), std::string::npos) << r.out;
}

}  // namespace
