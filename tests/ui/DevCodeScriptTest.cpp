// The game's executable end to end: a developer code set from standard input, then a scripted
// headless run that opens the panel by holding the level label and types a wrong and a right code.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int exitCode = -1;
    std::string out;
};

Outcome Exec(const std::string& command) {
    Outcome r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

struct DataFolder {
    fs::path path = fs::temp_directory_path() / ("bd-menus-" + std::to_string(::getpid()));
    DataFolder() {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~DataFolder() { fs::remove_all(path); }
};

const std::string kGame = std::string(BD_BINARY_DIR) + "/balloon-door";

TEST(DevCodeScript, TheStoredCodeOpensTheHomePageAndNothingTypedIsLogged) {
    DataFolder d;
    Outcome set =
        Exec("printf '432187\\n432187\\n' | " + kGame + " --set-dev-code --data-dir " + d.path.string());
    ASSERT_EQ(set.exitCode, 0) << set.out;
    std::ifstream deployment(d.path / "deployment.json");
    std::string stored((std::istreambuf_iterator<char>(deployment)), {});
    EXPECT_NE(stored.find("$argon2id$"), std::string::npos) << stored;
    EXPECT_EQ(stored.find("432187"), std::string::npos);
    EXPECT_NE(stored.find("deviceUniqueIds"), std::string::npos);  // the example's other fields stay

    Outcome game = Exec(kGame + " --headless --frames 660 --seed 3 --summary --data-dir " + d.path.string() +
                        " --script " + std::string(BD_SOURCE_DIR) + "/tests/scripts/dev-code.txt");
    ASSERT_EQ(game.exitCode, 0) << game.out;
    EXPECT_NE(game.out.find("\"developerPanel\":\"home\""), std::string::npos) << game.out;
    EXPECT_NE(game.out.find("\"timeScale\":0.0"), std::string::npos) << game.out;
    EXPECT_EQ(game.out.find("432187"), std::string::npos);
    EXPECT_EQ(game.out.find("123"), std::string::npos);  // the wrong code
}

TEST(DevCodeScript, MismatchedEntriesStoreNothing) {
    DataFolder d;
    Outcome set =
        Exec("printf '432187\\n123456\\n' | " + kGame + " --set-dev-code --data-dir " + d.path.string());
    EXPECT_EQ(set.exitCode, 1) << set.out;
    std::ifstream deployment(d.path / "deployment.json");
    std::string stored((std::istreambuf_iterator<char>(deployment)), {});
    EXPECT_EQ(stored.find("$argon2id$"), std::string::npos) << stored;
}

}  // namespace
