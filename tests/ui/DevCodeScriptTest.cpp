// The game's executable end to end: a developer code set from standard input, then a scripted
// headless run that opens the panel by holding the level label and types a wrong and a right code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "scenes/AppExec.h"

namespace {

namespace fs = std::filesystem;

using apptest::ExecResult;
using apptest::Game;
using apptest::Shell;
using apptest::TempFolder;

TEST(DevCodeScript, TheStoredCodeOpensTheHomePageAndNothingTypedIsLogged) {
    TempFolder d;
    ExecResult set =
        Shell("printf '432187\\n432187\\n' | " + Game() + " --set-dev-code --data-dir " + d.path.string());
    ASSERT_EQ(set.exitCode, 0) << set.out;
    std::ifstream deployment(d.path / "deployment.json");
    std::string stored((std::istreambuf_iterator<char>(deployment)), {});
    EXPECT_NE(stored.find("$argon2id$"), std::string::npos) << stored;
    EXPECT_EQ(stored.find("432187"), std::string::npos);
    EXPECT_NE(stored.find("deviceUniqueIds"), std::string::npos);  // the example's other fields stay

    ExecResult game =
        Shell(Game() + " --headless --frames 660 --seed 3 --summary --data-dir " + d.path.string() +
              " --script " + std::string(BD_SOURCE_DIR) + "/tests/scripts/dev-code.txt");
    ASSERT_EQ(game.exitCode, 0) << game.out;
    EXPECT_NE(game.out.find("\"developerPanel\":\"home\""), std::string::npos) << game.out;
    EXPECT_NE(game.out.find("\"timeScale\":0.0"), std::string::npos) << game.out;
    // Frame times are printed too, and a time may happen to read ...123...: they are left out here.
    std::string out = game.out;
    if (size_t at = out.find("\"frameMs\":"); at != std::string::npos) {
        size_t end = out.find('{', at);
        for (int depth = 0; end < out.size(); ++end) {
            depth += out[end] == '{';
            depth -= out[end] == '}';
            if (depth == 0) break;
        }
        out.erase(at, end + 1 - at);
    }
    EXPECT_EQ(out.find("432187"), std::string::npos) << out;
    EXPECT_EQ(out.find("123"), std::string::npos) << out;  // the wrong code
}

TEST(DevCodeScript, MismatchedEntriesStoreNothing) {
    TempFolder d;
    ExecResult set =
        Shell("printf '432187\\n123456\\n' | " + Game() + " --set-dev-code --data-dir " + d.path.string());
    EXPECT_EQ(set.exitCode, 1) << set.out;
    std::ifstream deployment(d.path / "deployment.json");
    std::string stored((std::istreambuf_iterator<char>(deployment)), {});
    EXPECT_EQ(stored.find("$argon2id$"), std::string::npos) << stored;
}

}  // namespace
