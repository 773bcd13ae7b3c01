// The idle island through the game's command line: offline production between two runs on one
// data folder, an hour of the bot, a killed run restarting with its last save, and a damaged
// definition file refused by name.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "IdleFixture.h"

using namespace idletest;
using nlohmann::json;

namespace {
// Runs the built game as a separate process and judges it by what it leaves behind: its exit code,
// its stderr, the JSON summary at the end of stdout and the files in its data folder. Game starts
// a run through the shell and gathers the output into a GameRun, with Island supplying the options
// those runs share. State passes from one run to the next only through the folder given as
// --data-dir, so the order of runs within a test matters. The kill test forks and executes the
// game directly, because it needs the process id to signal it.
struct GameRun {
    // -1 also stands for a run that could not be started or did not exit normally, so a check
    // against 0 fails for those too.
    int exitCode = -1;
    std::string out, err;
    json summary;
};

// Runs the game to its end; stdout and stderr kept apart.
GameRun Game(const std::string& args, const std::string& env = "") {
    GameRun r;
    // The process id keeps test processes that run side by side from sharing one file.
    const fs::path errFile = fs::temp_directory_path() / ("bd-idle-err-" + std::to_string(::getpid()));
    // The shell redirects stderr to the file, which leaves the pipe with stdout alone. Nothing is
    // quoted, so paths in args must be free of spaces and shell characters.
    const std::string cmd =
        env + " SDL_AUDIODRIVER=dummy " + std::string(BD_GAME_BINARY) + " " + args + " 2>" + errFile.string();
    FILE* pipe = ::popen(cmd.c_str(), "r");
    char buf[4096];
    size_t n;
    while (pipe && (n = std::fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
    // pclose waits for the child to end, so the stderr file is complete when it is read below.
    const int status = pipe ? ::pclose(pipe) : -1;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream e(errFile);
    std::stringstream s;
    s << e.rdbuf();
    r.err = s.str();
    fs::remove(errFile);
    // The last match is taken, so anything printed before the summary is skipped. Without a match
    // the summary stays null; malformed text gives a discarded value instead of an exception.
    const auto line = r.out.rfind("{\"frames\"");
    if (line != std::string::npos) r.summary = json::parse(r.out.substr(line), nullptr, false);
    return r;
}

std::string Island(const fs::path& data) {
    return "--scene idle --headless --summary --data-dir " + data.string();
}
}  // namespace

TEST(IdleApp, ASecondRunThreeHoursLaterShowsWhatWasMadeWhileAway) {
    TempFolder temp;
    const GameRun first = Game(Island(temp.path) + " --seconds 10");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.summary["idle"]["offlineSeconds"], 0);
    const GameRun second = Game(Island(temp.path) + " --seconds 3 --clock-offset 10800");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const json& idle = second.summary["idle"];
    // Real time passing between the two runs may add to the offset, so a range is checked and not
    // one value.
    EXPECT_GE(idle["offlineSeconds"].get<int>(), 10800);
    EXPECT_LT(idle["offlineSeconds"].get<int>(), 10800 + 60);
    EXPECT_GT(idle["madeWhileAway"]["Wood"].get<int>(), 0);
    EXPECT_GT(idle["madeWhileAway"]["Stone"].get<int>(), 0);
    // A clock set back pays nothing.
    const GameRun back = Game(Island(temp.path) + " --seconds 3 --clock-offset -7200");
    ASSERT_EQ(back.exitCode, 0) << back.err;
    EXPECT_EQ(back.summary["idle"]["offlineSeconds"], 0);
    // The second run saved with its clock three hours ahead, so a start two hours behind lies
    // about 18000 s before that save.
    EXPECT_EQ(back.summary["idle"]["clockWentBack"], true);
}

TEST(IdleApp, AnHourOfTheBotBuildsTheSlotsAndMakesPlanks) {
    TempFolder temp;
    const GameRun r = Game(Island(temp.path) + " --autoplay --seconds 3600 --seed 3");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json& idle = r.summary["idle"];
    // The count is asserted first, because the loop below would pass on an empty list.
    ASSERT_EQ(idle["slots"].size(), 2u);
    for (const json& slot : idle["slots"]) EXPECT_EQ(slot["state"], "Producing") << slot.dump();
    EXPECT_GT(idle["made"]["Plank"].get<int>(), 0);
    EXPECT_EQ(idle["unlocked"]["upgrades"], json::array({"SharpSaw"}));
}

TEST(IdleApp, AKilledRunRestartsWithTheLastSavedInventory) {
    TempFolder temp;
    const fs::path saved = temp.path / "saves" / "IdleInventoryData.json";
    const pid_t pid = ::fork();
    // In the child, _exit is reached only if execl fails. It leaves without running destructors,
    // so the child can't remove the folder the parent still uses.
    if (pid == 0) {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        const std::string data = temp.path.string();
        ::freopen("/dev/null", "w", stderr);
        ::freopen("/dev/null", "w", stdout);
        ::execl(BD_GAME_BINARY, BD_GAME_BINARY, "--scene", "idle", "--headless", "--autoplay", "--seconds",
                "3600", "--data-dir", data.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(pid, 0);
    // Wait for two automatic saves (every 30 s of the headless clock), then kill it mid-play.
    std::string first;
    // 600 polls of 20 ms allow about 12 s of real time. The first non-empty content is kept, and a
    // later non-empty read that differs from it proves a second save.
    for (int i = 0; i < 600; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream in(saved);
        std::stringstream s;
        s << in.rdbuf();
        if (!s.str().empty() && first.empty()) first = s.str();
        if (!first.empty() && s.str() != first && !s.str().empty()) break;
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Fails if the game had already ended by itself, in which case nothing was interrupted.
    ASSERT_TRUE(WIFSIGNALED(status));
    std::ifstream in(saved);
    std::stringstream text;
    text << in.rdbuf();
    const json last = json::parse(text.str(), nullptr, false);
    ASSERT_FALSE(last.is_discarded()) << text.str();  // whole, never half written
    // A single frame leaves almost no time to produce, so the totals can be compared with the file
    // for equality.
    const GameRun again = Game(Island(temp.path) + " --frames 1");
    ASSERT_EQ(again.exitCode, 0) << again.err;
    // The file lists pairs of currency and amount, while the summary is keyed by currency.
    // Starting from an object makes an empty list compare as {} and not as null.
    json totals = json::object();
    for (const json& t : last["IdleInventory"]["currencyTotals"])
        totals[t["currency"].get<std::string>()] = t["amount"];
    EXPECT_EQ(again.summary["idle"]["totals"], totals);
}

TEST(IdleApp, ADamagedDefinitionFileIsRefusedByNameAndTheSceneDoesNotStart) {
    TempFolder temp;
    const fs::path assets = temp.path / "assets";
    fs::copy(fs::path(BD_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    std::ifstream in(assets / "idle" / "producers.json");
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    const auto at = text.find("\"storage\": \"StonePile\"");
    ASSERT_NE(at, std::string::npos);
    // 22 is the length of the text searched for. Dropping one letter keeps the JSON valid, so the
    // refusal comes from the reference and not from the parser.
    text.replace(at, 22, "\"storage\": \"StonePil\"");
    Write(assets / "idle" / "producers.json", text);
    const GameRun r =
        Game(Island(temp.path / "data") + " --seconds 5", "BALLOON_DOOR_ASSETS=" + assets.string());
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("producers.json: producers[1].storage: unknown storage \"StonePil\""),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(temp.path / "data" / "saves" / "IdleInventoryData.json"));
}
