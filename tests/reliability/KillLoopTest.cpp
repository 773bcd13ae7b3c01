// The game is killed with SIGKILL at random moments while a bot plays, and started again on the
// same data folder, many times. Every file it leaves must be a version it wrote in full (a save
// journal, written by a preloaded shim just before each rename, lists them all), must load, and
// progress must never go back.
#include <algorithm>
#include <iostream>
#include <random>

#include "game/balloons/JsonSave.h"
#include "platform/storage/JsonText.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SaveValue.h"
#include "reliability/ReliabilitySupport.h"

namespace reliability {
namespace {

// Rounds: BD_RELIABILITY_ROUNDS (default 60); a longer local run sets 200 or more.
int Rounds() {
    const char* v = std::getenv("BD_RELIABILITY_ROUNDS");
    int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : 60;
}

uint64_t LoopSeed() {
    const char* v = std::getenv("BD_RELIABILITY_SEED");
    return v ? std::strtoull(v, nullptr, 10) : 20261223;
}

// Every version the game put in place, by target path.
std::map<std::string, std::set<std::string>> ReadJournal(const fs::path& journal) {
    std::map<std::string, std::set<std::string>> out;
    std::ifstream in(journal);
    std::string path, hash, size;
    while (in >> path >> hash >> size) out[path].insert(hash);
    return out;
}

// What a restart would read, checked on a copy so that nothing in the real folder moves.
bool PrefsLoad(const std::string& text, const fs::path& scratch, platform::PreferenceStore& out) {
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    WriteAll(scratch / "prefs.json", text);
    return out.Open(scratch / "prefs.json");
}

struct Progress {
    int doorLevel = 0;
    int purchases = 0;
    int workersBought = 0;  // "CWORKER"
    long workerWorth = 0;   // the layout's workers as level-0 ones (a level-n worker is two of n-1)
};

class KillLoop : public ::testing::Test {
protected:
    TempFolder dir;
    fs::path data = dir.path / "data";
    fs::path journal = dir.path / "journal.txt";
    fs::path scratch = dir.path / "scratch";

    // Checks one saved file (or its backup) against the journal and that it parses as the game reads it.
    void CheckFile(const fs::path& file, const std::string& versionOf,
                   const std::map<std::string, std::set<std::string>>& versions, const std::string& where) {
        std::string text = ReadAll(file);
        auto it = versions.find(versionOf);
        bool known = it != versions.end() && it->second.count(HashText(text)) > 0;
        EXPECT_TRUE(known) << where << ": " << file << " holds a version the game never wrote ("
                           << text.size() << " bytes):\n"
                           << text.substr(0, 400);
        std::string name = fs::path(versionOf).filename().string();
        if (name == "prefs.json") {
            platform::PreferenceStore store;
            EXPECT_TRUE(PrefsLoad(text, scratch, store)) << where << ": " << file << " does not load";
        } else if (name == Game::Scripts::JsonSave::kFileName) {
            Game::Scripts::SaveClassWorker cell;
            std::string error;
            EXPECT_TRUE(Game::Scripts::JsonSave::FromText(text, cell, error))
                << where << ": " << file << ": " << error;
        } else {
            platform::SaveValue value;
            std::string error;
            EXPECT_TRUE(platform::JsonText::Parse(text, value, error))
                << where << ": " << file << ": " << error;
        }
    }

    void CheckFolder(const std::string& where) {
        auto versions = ReadJournal(journal);
        std::vector<fs::path> files;
        for (const char* name : {"prefs.json", Game::Scripts::JsonSave::kFileName})
            files.push_back(data / name);
        if (fs::exists(data / "saves"))
            for (const auto& e : fs::directory_iterator(data / "saves"))
                if (e.path().extension() == ".json") files.push_back(e.path());
        for (const fs::path& f : files) {
            if (fs::exists(f)) CheckFile(f, f.string(), versions, where);
            fs::path bak = f;
            bak += ".bak";
            if (fs::exists(bak)) CheckFile(bak, f.string(), versions, where);
        }
        for (const fs::path& c : CorruptCopies(data)) ADD_FAILURE() << where << ": the game rejected " << c;
    }

    Progress ReadProgress() {
        Progress p;
        if (!fs::exists(data / "prefs.json")) return p;
        platform::PreferenceStore store;
        if (!PrefsLoad(ReadAll(data / "prefs.json"), scratch, store)) return p;
        p.doorLevel = store.GetInt("DoorLevel", 0);
        for (const char* key : {"CWORKER", "CBALOON", "CINCOME", "CSPEED"})
            p.purchases += store.GetInt(key, 0);
        p.workersBought = store.GetInt("CWORKER", 0);
        Game::Scripts::SaveClassWorker cell;
        std::string error;
        if (fs::exists(data / Game::Scripts::JsonSave::kFileName) &&
            Game::Scripts::JsonSave::FromText(ReadAll(data / Game::Scripts::JsonSave::kFileName), cell,
                                              error))
            for (const auto& w : cell.saveWorkers)
                if (w.isFull) p.workerWorth += 1L << std::clamp(w.workerLevel, 0, 40);
        return p;
    }
};

TEST_F(KillLoop, EverySaveSurvivingAKillIsAWholeVersionAndEveryRestartLoadsIt) {
    const int rounds = Rounds();
    std::mt19937_64 rng(LoopSeed());
    const fs::path shim = BD_SAVE_JOURNAL_LIB;
    ASSERT_TRUE(fs::exists(shim)) << shim;
    std::vector<std::pair<std::string, std::string>> env{{"BD_SAVE_JOURNAL", journal.string()},
                                                         {"LD_PRELOAD", shim.string()}};
#ifdef __SANITIZE_ADDRESS__
    env.emplace_back("ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0");
#endif
    Progress before;
    int layoutShort = 0;  // rounds whose layout held fewer workers than were paid for
    for (int round = 1; round <= rounds; ++round) {
        const std::string where = "round " + std::to_string(round);
        const fs::path log = dir.path / "round.log";
        // Mostly short lives (start-up and the first saves), now and then a longer stretch of play; the
        // first dies before it can even make its folder, as a slow start on a loaded machine does.
        std::uniform_int_distribution<int> shortLife(5, 600), longLife(600, 2500);
        int lifeMs = (rng() % 8 == 0) ? longLife(rng) : shortLife(rng);
        if (round == 1) lifeMs = 0;
        {
            Child game({"--headless", "--autoplay", "--seconds", "100000", "--seed", std::to_string(round),
                        "--data-dir", data.string()},
                       log, env);
            ASSERT_TRUE(game.started());
            std::this_thread::sleep_for(std::chrono::milliseconds(lifeMs));
            ASSERT_FALSE(game.Exited())
                << where << ": the game ended by itself (" << DescribeStatus(game.Wait()) << ")\n"
                << ReadAll(log);
            game.Kill();
            int status = game.Wait();
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
                << where << ": " << DescribeStatus(status);
        }
        std::string output = ReadAll(log);
        EXPECT_EQ(output.find("Storage: cannot load"), std::string::npos) << where << ":\n" << output;
        EXPECT_EQ(output.find("Storage: using the backup"), std::string::npos) << where << ":\n" << output;
        CheckFolder(where);
        Progress now = ReadProgress();
        EXPECT_GE(now.doorLevel, before.doorLevel) << where << ": doors broken went back";
        EXPECT_GE(now.purchases, before.purchases) << where << ": purchases went back";
        // The first layout has no worker: every worker paid for should be in it. Counted, not yet
        // required: a worker picked up on its way to a platform can still drop out of the layout.
        if (now.workerWorth < now.workersBought) ++layoutShort;
        before = now;
        if (::testing::Test::HasFailure()) {
            // What the game said in the failing round; the folder is kept for a look.
            ADD_FAILURE() << where << " (lived " << lifeMs << " ms), folder " << dir.path
                          << ", game output:\n"
                          << output;
            break;
        }
    }
    // The loop was not idle: the game kept writing its files between the kills.
    auto versions = ReadJournal(journal);
    ASSERT_TRUE(versions.count((data / "prefs.json").string())) << "no preference save was ever journaled";
    EXPECT_GT(versions[(data / "prefs.json").string()].size(), 1u);
    std::cout << rounds << " kills; versions written: prefs.json "
              << versions[(data / "prefs.json").string()].size() << ", cell.json "
              << versions[(data / "cell.json").string()].size() << "; doors broken " << before.doorLevel
              << ", purchases " << before.purchases << "; rounds with fewer workers than paid for "
              << layoutShort << "\n";

    // After all that, a normal run starts from the folder and ends cleanly.
    Child last({"--headless", "--autoplay", "--seconds", "2", "--seed", "1", "--summary", "--data-dir",
                data.string()},
               dir.path / "last.log");
    int status = last.Wait();
    std::string output = ReadAll(dir.path / "last.log");
    ASSERT_TRUE(ExitedCleanly(status)) << DescribeStatus(status) << "\n" << output;
    EXPECT_FALSE(SummaryOf(output).empty()) << output;
    EXPECT_TRUE(CorruptCopies(data).empty());
}

}  // namespace
}  // namespace reliability
