// Progress that must survive a quit at any moment, files that must not let anything in, and a command
// line and scripts that refuse what they cannot mean. Each case runs the built game on a fresh folder.
#include <sys/stat.h>

#include <climits>
#include <functional>
#include <nlohmann/json.hpp>

#include "game/balloons/JsonSave.h"
#include "reliability/ReliabilitySupport.h"

namespace reliability {
namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// Plays the built game in whole runs and judges it from outside, by exit code, log, summary line
// and the files in its data folder. The QuitSafe tests chain runs on one folder, so that a later
// start shows what an earlier quit really saved. The DamagedFiles tests seed a folder with a short
// run, spoil one thing in it and play again. The StrictInput tests pass bad options and scripts
// and expect a refusal that says where the fault is. A run must have ended before its log is read
// or its folder edited, which is why Play waits for the game and returns everything in a GameRun.
struct GameRun {
    int status = 0;
    bool finished = false;
    std::string output;
    nlohmann::json summary;
    // Gives -1 for a run ended by a signal, which no exit code equals.
    int exitCode() const { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
    // Drops the newlines at the end, then takes what follows the last one left: "a\nb\n" gives
    // "b". Text without a newline comes back whole, and empty text stays empty.
    std::string lastLine() const {
        std::string t = output;
        while (!t.empty() && t.back() == '\n') t.pop_back();
        // The first branch covers output of a single line, where rfind finds nothing.
        return t.substr(t.rfind('\n') == std::string::npos ? 0 : t.rfind('\n') + 1);
    }
};

// Sets no seed and no length of play; a test that depends on either passes it in extra. A run has
// 60 seconds of real time before finished stays false, and status is collected in both cases.
GameRun Play(const fs::path& data, const std::vector<std::string>& extra, const fs::path& log,
             const Env& env = {}) {
    std::vector<std::string> args{"--headless", "--summary", "--data-dir", data.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    GameRun r;
    {
        // The Child is gone before its log is read below.
        Child game(args, log, env);
        r.finished = game.WaitFor(std::chrono::seconds(60));
        r.status = game.Wait();
    }
    r.output = ReadAll(log);
    // No exception on bad text: the result is then a discarded value, for which is_object() is
    // false.
    r.summary = nlohmann::json::parse(SummaryOf(r.output), nullptr, false);
    return r;
}

// The environment for a run with lib loaded ahead of the game's own libraries.
Env Preload(const char* lib) {
    Env env{{"LD_PRELOAD", lib}};
#ifdef __SANITIZE_ADDRESS__
    // AddressSanitizer stops a program at start when another library is loaded before its runtime,
    // as a preloaded one is. The first option turns that check off, the second the leak report at
    // exit.
    env.emplace_back("ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0");
#endif
    return env;
}

// Keeps the order of the keys, so a file can be edited and written back with only the edit
// changed. Text that does not parse gives a discarded value and does not throw.
nlohmann::ordered_json Json(const fs::path& file) {
    return nlohmann::ordered_json::parse(ReadAll(file), nullptr, false);
}

// Reads 200 from "Money":{"i":200}. A file that is not a JSON object, a missing key and an entry
// without "i" all give 0, so an expected 0 does not prove that the entry exists.
int PrefInt(const fs::path& prefs, const char* key) {
    auto j = Json(prefs);
    if (!j.is_object() || !j.contains(key)) return 0;
    return j[key].value("i", 0);
}

// EXPECT and not ASSERT, because a function that returns a value cannot use ASSERT. After a
// failure the caller goes on with whatever the parse left in out.
Game::Scripts::SaveClassWorker Layout(const fs::path& cell) {
    Game::Scripts::SaveClassWorker out;
    std::string error;
    EXPECT_TRUE(Game::Scripts::JsonSave::FromText(ReadAll(cell), out, error)) << error;
    return out;
}

// Workers as level-0 purchases: a level-n worker is two of level n-1.
long WorkerWorth(const Game::Scripts::SaveClassWorker& cell) {
    long worth = 0;
    // Workers of level 0 and level 2 give 1 + 4 = 5; entries that are not full add nothing. The
    // clamp keeps the shift between 0 and 40, as a negative or very large one would be undefined.
    for (const auto& w : cell.saveWorkers)
        if (w.isFull) worth += 1L << std::clamp(w.workerLevel, 0, 40);
    return worth;
}

// The level tag must open the line and the text must be in that same line; two separate lines do
// not add up to a match.
bool LogHas(const GameRun& r, const std::string& level, const std::string& text) {
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("[" + level + "]", 0) == 0 && line.find(text) != std::string::npos) return true;
    return false;
}

class QuitSafe : public ::testing::Test {
protected:
    TempFolder dir;
    // Built from dir, so dir has to be declared before it.
    fs::path data = dir.path / "data";
    fs::path log = dir.path / "run.log";

    // A first run that buys one worker one second in and quits a tenth of a second later, before
    // the worker has walked to its platform.
    GameRun BuyAndQuit() {
        // The script lies outside the data folder, so clearing that folder between cases does not
        // touch it.
        WriteAll(dir.path / "buy.txt", "1.0 press AddWorkerButton\n");
        return Play(data, {"--seed", "1", "--seconds", "1.1", "--script", (dir.path / "buy.txt").string()},
                    log);
    }
};

TEST_F(QuitSafe, AWorkerBoughtJustBeforeAQuitIsSavedWithItsPurchase) {
    GameRun r = BuyAndQuit();
    ASSERT_EQ(r.exitCode(), 0) << r.output;
    // Checked first, since without a purchase the money and the layout below would prove nothing.
    ASSERT_EQ(PrefInt(data / "prefs.json", "CWORKER"), 1) << "the purchase did not happen\n" << r.output;
    EXPECT_EQ(PrefInt(data / "prefs.json", "Money"), 200);
    // The first-run layout has no worker: the one bought is the only one.
    EXPECT_EQ(WorkerWorth(Layout(data / "cell.json")), 1) << ReadAll(data / "cell.json");

    // Three frames load the folder and quit again. The same money and the same single worker show
    // that the restart neither charges for the purchase again nor adds a second worker.
    GameRun again = Play(data, {"--frames", "3"}, log);
    ASSERT_EQ(again.exitCode(), 0) << again.output;
    EXPECT_EQ(again.summary.value("money", -1), 200);
    EXPECT_EQ(WorkerWorth(Layout(data / "cell.json")), 1);
}

TEST_F(QuitSafe, ABrokenDoorsGoldStillFallingAtAQuitIsPaidAtTheNextStart) {
    // When does the first door break on this seed? A run with a fine timeline says.
    const fs::path probe = dir.path / "probe";
    const fs::path timeline = dir.path / "timeline.csv";
    // Plays in a folder of its own, so that the run that counts also starts from nothing and, with
    // the same seed and bot, can repeat it.
    GameRun scout = Play(probe,
                         {"--autoplay", "--seed", "1", "--seconds", "90", "--timeline", timeline.string(),
                          "--timeline-every", "0.1"},
                         log);
    ASSERT_EQ(scout.exitCode(), 0) << scout.output;
    // Stays -1 when no row shows a broken door, which the assert after the loop catches.
    double broke = -1;
    std::ifstream rows(timeline);
    std::string row;
    std::getline(rows, row);  // header: gameSeconds,money,doorLevel,...
    while (std::getline(rows, row)) {
        double t = 0, money = 0, level = 0;
        // Reads only the first three columns and skips a row that does not have them. The first
        // row with a door level of 1 or more gives the time, at most one timeline step of 0.1 s
        // after the break.
        if (std::sscanf(row.c_str(), "%lf,%lf,%lf", &t, &money, &level) == 3 && level >= 1) {
            broke = t;
            break;
        }
    }
    ASSERT_GT(broke, 0) << "no door broke in 90 s of autoplay";

    // The same run, quit while that door's coins are still falling.
    GameRun quit = Play(data, {"--autoplay", "--seed", "1", "--seconds", std::to_string(broke + 0.3)}, log);
    ASSERT_EQ(quit.exitCode(), 0) << quit.output;
    // Exactly 1: the run has repeated the scouted one, and no second door adds its gold to the
    // sum.
    ASSERT_EQ(quit.summary.value("doorLevel", 0), 1);
    // Owed and held gold come from the same summary, so together they are what the player had
    // earned at the quit.
    const int owed = quit.summary.value("pendingGold", 0);
    const int money = quit.summary.value("money", 0);
    // Every coin of the first door pays at least 5.
    EXPECT_GE(owed, 25 * 5) << "the door's gold is not owed at the quit";

    GameRun again = Play(data, {"--frames", "3"}, log);
    ASSERT_EQ(again.exitCode(), 0) << again.output;
    // With 300 held and 130 owed, the next start must show 430.
    EXPECT_EQ(again.summary.value("money", -1), money + owed)
        << "the gold owed at the quit was not paid (owed " << owed << ")";
    // Nothing may stay owed, or a further start would pay it again. The default of -1 makes a
    // missing entry fail.
    EXPECT_EQ(again.summary.value("pendingGold", -1), 0);
}

TEST_F(QuitSafe, LostOrDamagedSettingsDoNotCostAHealthyLayout) {
    struct Case {
        const char* name;
        // Gets the data folder after a good run has filled it.
        std::function<void(const fs::path& data)> damage;
    };
    const Case cases[] = {
        {"settings deleted",
         [](const fs::path& d) {
             // The backup has to go as well, or the settings would simply return from it; the
             // other two cases remove it for the same reason.
             fs::remove(d / "prefs.json");
             fs::remove(d / "prefs.json.bak");
         }},
        {"settings damaged, no backup",
         [](const fs::path& d) {
             // Cut off inside a number with both braces open, so it cannot parse.
             WriteAll(d / "prefs.json", "{\"Money\": {\"i\": 2");
             fs::remove(d / "prefs.json.bak");
         }},
        {"settings without \"Json\"",
         [](const fs::path& d) {
             // Takes out this one entry and leaves the other settings readable.
             auto j = Json(d / "prefs.json");
             j.erase("Json");
             WriteAll(d / "prefs.json", j.dump());
             fs::remove(d / "prefs.json.bak");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case buys its worker anew, and the assert on the layout shows that it was there
        // before the damage.
        fs::remove_all(data);
        ASSERT_EQ(BuyAndQuit().exitCode(), 0);
        ASSERT_EQ(WorkerWorth(Layout(data / "cell.json")), 1);
        c.damage(data);
        GameRun r = Play(data, {"--frames", "10"}, log);
        ASSERT_EQ(r.exitCode(), 0) << r.output;
        // The default layout has no worker, so a worth of 0 here would mean that it had replaced
        // the saved one.
        EXPECT_EQ(WorkerWorth(Layout(data / "cell.json")), 1)
            << "the bought worker was written over by the default layout\n"
            << ReadAll(data / "cell.json");
    }
}

// SIGINT (Ctrl-C) and SIGTERM end the game the way a closed window does.
TEST_F(QuitSafe, SigintAndSigtermQuitWithASaveAndTheSummary) {
    for (int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        fs::remove_all(data);
        // So long a play time that only the signal can end the run within the test.
        Child game({"--headless", "--autoplay", "--seconds", "100000", "--seed", "2", "--summary",
                    "--data-dir", data.string()},
                   log);
        ASSERT_TRUE(game.started());
        // Waits up to 1000 × 10 ms, about 10 seconds, for the first settings file to appear.
        for (int i = 0; i < 1000 && !fs::exists(data / "prefs.json"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Some play after the first save, so that the quit has newer progress to store.
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        // Had the game ended by itself, its exit would say nothing about the signal.
        ASSERT_FALSE(game.Exited()) << ReadAll(log);
        ::kill(game.pid(), sig);
        ASSERT_TRUE(game.WaitFor(std::chrono::seconds(20))) << "the game did not stop";
        const int status = game.Wait();
        // Read after Wait, when the game can add nothing more to it.
        const std::string output = ReadAll(log);
        EXPECT_TRUE(ExitedCleanly(status)) << DescribeStatus(status) << "\n" << output;
        auto summary = nlohmann::json::parse(SummaryOf(output), nullptr, false);
        ASSERT_TRUE(summary.is_object()) << "no summary\n" << output;
        // Gold still owed at the quit is paid as the game closes, after the summary.
        EXPECT_EQ(summary.value("money", -1) + summary.value("pendingGold", 0),
                  PrefInt(data / "prefs.json", "Money"))
            << "what was saved is not what the summary says";
    }
}

TEST_F(QuitSafe, AFolderThatCannotBeWrittenEndsWithAClearLastLineAndANonZeroExit) {
    // Not even root can make a folder here.
    const fs::path nowhere = "/proc/self/bd-cannot-exist/data";
    // The log stays in the temporary folder, so the message can be read although the data folder
    // cannot exist.
    GameRun r = Play(nowhere, {"--seconds", "1"}, log);
    ASSERT_TRUE(r.finished);
    EXPECT_NE(r.exitCode(), 0) << r.output;
    // Looks at the last line and not at the whole output, since the reason must not be buried
    // under later messages.
    EXPECT_NE(r.lastLine().find("could not be saved"), std::string::npos) << r.output;
}

// ---- damaged, odd and unreadable files ---------------------------------------------------------

class DamagedFiles : public ::testing::Test {
public:
    // Public, because the case functions reach these members through a DamagedFiles&, which a
    // derived test may not do with protected ones.
    TempFolder dir;
    fs::path data = dir.path / "data";
    fs::path log = dir.path / "run.log";

    // A folder as a short run with one bought worker leaves it.
    void Seed() {
        fs::remove_all(data);
        WriteAll(dir.path / "buy.txt", "1.0 press AddWorkerButton\n");
        GameRun r =
            Play(data, {"--seed", "1", "--seconds", "1.5", "--script", (dir.path / "buy.txt").string()}, log);
        // Ends only Seed, not the test that called it, so a caller that must stop has to ask
        // HasFatalFailure().
        ASSERT_EQ(r.exitCode(), 0) << r.output;
    }
    // Writes the entry in the typed form the game uses, such as {"i": 2910}.
    void SetPref(const std::string& key, const nlohmann::json& typed) {
        auto j = Json(data / "prefs.json");
        j[key] = typed;
        WriteAll(data / "prefs.json", j.dump());
        // Without a backup the edited file is the only source of settings, so the next run has to
        // deal with the new value.
        fs::remove(data / "prefs.json.bak");
    }
};

TEST_F(DamagedFiles, ValuesOfTheWrongTypeAndFilesThatAreNotFilesAsTheGameMeetsThem) {
    struct Case {
        const char* name;
        // Spoils the seeded folder; it takes the fixture, so it can use SetPref as well as the
        // bare paths.
        std::function<void(DamagedFiles&)> make;
        int exitCode;  // -1: 0, or 3 with its last line if anything was left unsaved in that second
        std::function<void(const GameRun&, const fs::path& data)> check;
    };
    const Case cases[] = {
        {"money written as a float",
         [](DamagedFiles& t) {
             t.SetPref("Money", {{"f", 4865.0}});
         },
         0,
         [](const GameRun& r, const fs::path&) {
             // The float is a whole number, so its value is kept, but the log must still warn
             // about the type.
             EXPECT_EQ(r.summary.value("money", -1), 4865);
             EXPECT_TRUE(LogHas(r, "warning", "'Money'")) << r.output;
         }},
        {"door level written as text",
         [](DamagedFiles& t) {
             t.SetPref("DoorLevel", {{"s", "18"}});
         },
         0,
         [](const GameRun& r, const fs::path& d) {
             // Text is not turned into a number, even when it reads as one: the level falls back
             // to 0 and the file is set aside.
             EXPECT_EQ(r.summary.value("doorLevel", -1), 0);
             EXPECT_TRUE(LogHas(r, "error", "'DoorLevel'")) << r.output;
             auto copies = CorruptCopies(d);
             // The count is asserted before copies[0] is used.
             ASSERT_EQ(copies.size(), 1u);
             EXPECT_NE(ReadAll(copies[0]).find("\"18\""), std::string::npos) << "the value was not kept";
         }},
        {"worker level written 1.0",
         [](DamagedFiles& t) {
             auto j = Json(t.data / "cell.json");
             // Changes only entries that hold a worker, here the one bought by Seed.
             for (auto& e : j["saveWorkers"])
                 if (e["isFull"].get<bool>()) e["workerLevel"] = 1.0;
             WriteAll(t.data / "cell.json", j.dump());
         },
         0,
         [](const GameRun&, const fs::path& d) {
             // A level-1 worker counts 1 << 1 = 2. Getting 2 shows that 1.0 was read as level 1,
             // where a lost worker would give 0.
             EXPECT_EQ(WorkerWorth(Layout(d / "cell.json")), 2) << ReadAll(d / "cell.json");
             EXPECT_TRUE(CorruptCopies(d).empty());
         }},
        {"settings file is a FIFO",
         [](DamagedFiles& t) {
             fs::remove(t.data / "prefs.json");
             // A plain open for reading would block on a FIFO until somebody writes to it, so a
             // game that tries it hangs and fails the finished check.
             ASSERT_EQ(::mkfifo((t.data / "prefs.json").c_str(), 0644), 0);
         },
         -1,
         [](const GameRun& r, const fs::path& d) {
             // symlink_status looks at the entry itself without opening it, which would block the
             // test too. The FIFO must still be there, not replaced by a regular file.
             EXPECT_EQ(fs::symlink_status(d / "prefs.json").type(), fs::file_type::fifo);
             EXPECT_TRUE(LogHas(r, "error", "prefs.json")) << r.output;
         }},
        {"layout file is a FIFO",
         [](DamagedFiles& t) {
             fs::remove(t.data / "cell.json");
             ASSERT_EQ(::mkfifo((t.data / "cell.json").c_str(), 0644), 0);
         },
         0,
         [](const GameRun& r, const fs::path& d) {
             EXPECT_EQ(fs::symlink_status(d / "cell.json").type(), fs::file_type::fifo);
             EXPECT_TRUE(LogHas(r, "error", "cell.json")) << r.output;
         }},
        {"settings file links to /dev/zero",
         [](DamagedFiles& t) {
             fs::remove(t.data / "prefs.json");
             // This file never ends, so reading it to the end would never finish either.
             fs::create_symlink("/dev/zero", t.data / "prefs.json");
         },
         -1,
         [](const GameRun& r, const fs::path& d) {
             EXPECT_TRUE(fs::is_symlink(d / "prefs.json"));
             EXPECT_TRUE(LogHas(r, "error", "prefs.json")) << r.output;
         }},
        {"layout file far past any real save",
         [](DamagedFiles& t) { fs::resize_file(t.data / "cell.json", std::uintmax_t{100} << 20); }, 0,
         [](const GameRun& r, const fs::path& d) {
             // 100 << 20 is 104857600 bytes. The unchanged size shows that the game refused the
             // file and left it in place.
             EXPECT_EQ(fs::file_size(d / "cell.json"), std::uintmax_t{100} << 20);
             EXPECT_TRUE(LogHas(r, "error", "cell.json")) << r.output;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seed();
        // A failed assert in Seed returns only from Seed; going on would blame the game for a
        // folder that was never set up.
        if (HasFatalFailure()) return;
        c.make(*this);
        GameRun r = Play(data, {"--seconds", "1"}, log);
        ASSERT_TRUE(r.finished) << "the game hung and was killed\n" << r.output.substr(0, 2000);
        // A case with a fixed code must match it exactly. The others may end with 0, or with 3 if
        // the last line says that something was not saved.
        if (c.exitCode >= 0) {
            EXPECT_EQ(r.exitCode(), c.exitCode) << r.output;
        } else if (r.exitCode() != 0) {
            EXPECT_EQ(r.exitCode(), 3) << r.output;
            EXPECT_NE(r.lastLine().find("could not be saved"), std::string::npos) << r.output;
        }
        // The checks call value() on the summary, which throws unless it is an object.
        ASSERT_TRUE(r.summary.is_object()) << r.output;
        c.check(r, data);
    }
}

// Permission denied and an I/O error are not damage: the file stays as it is and is not written over,
// and the game plays from the backup in memory.
TEST_F(DamagedFiles, AFileThatCannotBeReadIsLeftInPlaceAndTheBackupServes) {
    for (int err : {EACCES, EIO}) {
        SCOPED_TRACE(err);
        Seed();
        // The file says 4865 and the backup below 2910, so the two can be told apart.
        SetPref("Money", {{"i", 4865}});
        // Taken after the edit, as this is the exact text that must survive the run.
        const std::string before = ReadAll(data / "prefs.json");
        auto older = Json(data / "prefs.json");
        older["Money"] = {{"i", 2910}};
        // Has to follow SetPref, which deletes the backup.
        WriteAll(data / "prefs.json.bak", older.dump());
        Env env = Preload(BD_FAIL_OPEN_LIB);
        // The preloaded library compares the end of the path, so prefs.json is refused while
        // prefs.json.bak still opens.
        env.emplace_back("BD_FAIL_OPEN", "/prefs.json");
        env.emplace_back("BD_FAIL_ERRNO", std::to_string(err));
        // Long enough for the bot to earn something, which then cannot be saved.
        GameRun r = Play(data, {"--autoplay", "--seconds", "8"}, log, env);
        ASSERT_TRUE(r.finished) << r.output;
        EXPECT_TRUE(LogHas(r, "warning", "using the backup")) << "not played from the backup\n" << r.output;
        // This process reads without the preloaded library, so it sees the real file.
        EXPECT_EQ(ReadAll(data / "prefs.json"), before) << "written over";
        // The content may be perfectly good, so the game must not set the file aside as damaged.
        EXPECT_TRUE(CorruptCopies(data).empty()) << "an unreadable file was taken for a damaged one";
        EXPECT_TRUE(LogHas(r, "error", "left as it is")) << r.output;
        // The game played on but could not store what was earned, and both the exit code and the
        // last line must say so.
        EXPECT_EQ(r.exitCode(), 3) << r.output;
        EXPECT_NE(r.lastLine().find("could not be saved"), std::string::npos) << r.output;
    }
}

// A link planted at any name the game writes never sends a write where it points.
TEST_F(DamagedFiles, LinksPlantedInTheDataFolderAreNeverFollowed) {
    // Outside the data folder, so it can change only through the planted link.
    const fs::path victim = dir.path / "victim.txt";
    for (const char* planted : {"prefs.json.tmp", "cell.json.tmp", "deployment.json.tmp", "analytics.jsonl",
                                "prefs.json", "cell.json"}) {
        SCOPED_TRACE(planted);
        Seed();
        // The link at the temporary name matters only if the game writes deployment.json, so a
        // finished one is taken out of the way.
        if (std::string(planted) == "deployment.json.tmp") fs::remove(data / "deployment.json");
        WriteAll(victim, "precious");
        // create_symlink fails on a name that is taken. Removing a name that does not exist does
        // no harm.
        fs::remove(data / planted);
        fs::create_symlink(victim, data / planted);
        GameRun r = Play(data, {"--autoplay", "--seconds", "3"}, log);
        ASSERT_TRUE(r.finished) << r.output;
        // The check that counts for all six names: a write through the link would have changed
        // this text.
        EXPECT_EQ(ReadAll(victim), "precious");
        const std::string name = planted;
        // For the temporary names the game may do as it likes with the link, so nothing more is
        // asked of them.
        if (name == "prefs.json" || name == "cell.json" || name == "analytics.jsonl") {
            // The game's own file is a link: refused by name, left where it is.
            EXPECT_TRUE(fs::is_symlink(data / planted));
            EXPECT_TRUE(LogHas(r, "error", name)) << r.output;
        }
    }
}

// ---- counters at the edges of the int range ------------------------------------------------------

TEST_F(DamagedFiles, CountersAtTheIntLimitsSaturateWhileTheBotBuys) {
    struct Case {
        const char* key;
        int value;
    };
    // Each entry starts a counter at an end of the int range, where one more step in the wrong
    // direction overflows.
    const Case cases[] = {{"CBALOON", INT_MAX}, {"CINCOME", INT_MAX},    {"CSPEED", INT_MAX},
                          {"CWORKER", INT_MAX}, {"CBALOON", INT_MIN},    {"SpeedBaloon", INT_MAX},
                          {"Income", INT_MAX},  {"BaloonIndex", INT_MAX}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.value));
        Seed();
        if (HasFatalFailure()) return;
        // Plenty for the bot to spend, and still 147483647 below the largest int, so that earnings
        // have room.
        SetPref("Money", {{"i", 2000000000}});
        SetPref(c.key, {{"i", c.value}});
        GameRun r = Play(data, {"--autoplay", "--seed", "3", "--seconds", "6"}, log);
        ASSERT_TRUE(r.finished) << r.output;
        // Prints only the last 3000 characters: output of 5000 starts at 2000. The size is
        // compared first because the subtraction is unsigned and would wrap for shorter output.
        EXPECT_EQ(r.exitCode(), 0) << r.output.substr(r.output.size() > 3000 ? r.output.size() - 3000 : 0);
        // UndefinedBehaviorSanitizer reports an overflow with these words and may let the program
        // go on, so the exit code alone could miss it.
        EXPECT_EQ(r.output.find("runtime error"), std::string::npos) << r.output;
        ASSERT_TRUE(r.summary.is_object());
        // Money that wrapped past the top would be negative.
        EXPECT_GE(r.summary.value("money", -1), 0);
        // Only for counters that start at the top and that the summary prints; one that starts at
        // the bottom may rightly move.
        if (c.value == INT_MAX && r.summary.contains(c.key)) {
            EXPECT_EQ(r.summary.value(c.key, 0), INT_MAX) << "a counter at the top must stay there";
        }
    }
}

// ---- the command line and scripts ---------------------------------------------------------------

TEST(StrictInput, OptionsThatCannotMeanWhatTheySayAreRefused) {
    TempFolder dir;
    // The first two items are the option under test and its value; the screenshot case needs a
    // second option to go with it. The seed 18446744073709551616 is 2^64, one more than 64 bits
    // hold.
    const std::vector<std::vector<std::string>> cases = {{"--seconds", "nan"},
                                                         {"--seconds", "inf"},
                                                         {"--seconds", "-1"},
                                                         {"--frames", "-3"},
                                                         {"--data-dir", ""},
                                                         {"--seed", "-1"},
                                                         {"--seed", "18446744073709551616"},
                                                         {"--seed", "12abc"},
                                                         {"--ad-fill", "nan"},
                                                         {"--screenshot-at", "nan", "--screenshot", "x.png"},
                                                         {"--ad-latency", "inf"},
                                                         {"--clock-offset", "nan"}};
    // Where an empty --data-dir would quietly have led.
    const Env env{{"BALLOON_DOOR_DATA", ""},
                  {"XDG_DATA_HOME", (dir.path / "xdg").string()},
                  {"HOME", (dir.path / "home").string()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0] + " '" + c[1] + "'");
        std::vector<std::string> args{"--headless", "--frames", "1"};
        // One frame keeps an option that is wrongly accepted from starting a long run. It is left
        // out where a limit is itself under test, so that no second limit joins the bad value.
        if (c[0] == "--seconds" || c[0] == "--frames") args = {"--headless"};
        args.insert(args.end(), c.begin(), c.end());
        // The --data-dir case must not get a second, good folder.
        if (c[0] != "--data-dir") args.insert(args.end(), {"--data-dir", (dir.path / "data").string()});
        const fs::path log = dir.path / "run.log";
        Child game(args, log, env);
        ASSERT_TRUE(game.WaitFor(std::chrono::seconds(20)));
        const int status = game.Wait();
        const std::string output = ReadAll(log);
        // Refused options end with 2, while a refused script ends with 1 in the next test.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << DescribeStatus(status) << "\n"
                                                                   << output;
        EXPECT_NE(output.find(c[0]), std::string::npos) << output;
        // If there is no newline, find gives npos and the whole output is measured.
        EXPECT_LT(output.substr(0, output.find('\n')).size(), 120u) << "the reason must read at a glance";
        // The refusal must come before any folder is made or any save written.
        EXPECT_FALSE(fs::exists(dir.path / "xdg")) << "the player's own folder was used";
        EXPECT_FALSE(fs::exists(dir.path / "data" / "prefs.json"));
    }
    // The largest seed is a seed.
    Child edge({"--headless", "--frames", "1", "--seed", "18446744073709551615", "--data-dir",
                (dir.path / "data").string()},
               dir.path / "edge.log");
    // This seed is 2^64 - 1, one less than the value refused above, so the two together pin the
    // limit.
    EXPECT_TRUE(ExitedCleanly(edge.Wait())) << ReadAll(dir.path / "edge.log");
}

TEST(StrictInput, ScriptLinesAreReadAsWrittenCommentsAndAllOrRefusedWithFileAndLine) {
    TempFolder dir;
    struct Case {
        const char* name;
        const char* script;
        const char* error;  // expected "FILE:LINE..." fragment; empty: the script runs
    };
    const Case cases[] = {
        {"a press with a trailing comment", "1.0 press AddWorkerButton  # tap the add-worker button\n", ""},
        {"a key with a trailing comment", "0.5 key Return # confirm\n0.6 key Keypad 3\n", ""},
        {"typed text with a trailing comment", "0.5 type 123   # digits\n", ""},
        {"an unknown key", "# keys\n0.5 key NoSuchKey\n", "s.txt:2:"},
        {"an unknown key after a good one", "0.5 key A\n0.7 key Enterr  # typo\n", "s.txt:2:"},
        {"a press with only a comment", "0.5 press   # nothing\n", "s.txt:1:"},
        {"an unknown action", "0.5 pres AddWorkerButton\n", "s.txt:1:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path data = dir.path / "data";
        fs::remove_all(data);
        WriteAll(dir.path / "s.txt", c.script);
        const fs::path log = dir.path / "run.log";
        // The scripted actions come at 0.5 to 1.0 s, so 1.2 s of play reaches them all.
        GameRun r =
            Play(data, {"--seed", "1", "--seconds", "1.2", "--script", (dir.path / "s.txt").string()}, log);
        ASSERT_TRUE(r.finished);
        // Tests the first character, so an empty string means that the script must run.
        if (*c.error) {
            EXPECT_EQ(r.exitCode(), 1) << r.output;
            EXPECT_NE(r.output.find(c.error), std::string::npos) << r.output;
        } else {
            EXPECT_EQ(r.exitCode(), 0) << r.output;
        }
    }
    // The press with its comment did press the button.
    const fs::path data = dir.path / "pressed";
    // Takes the first case by its index, so the press with a comment has to stay at the head of
    // the table.
    WriteAll(dir.path / "s.txt", cases[0].script);
    GameRun r = Play(data, {"--seed", "1", "--seconds", "1.2", "--script", (dir.path / "s.txt").string()},
                     dir.path / "run.log");
    // Exit code 0 shows only that the line was accepted; the counted purchase shows that the
    // comment did not become part of the button's name.
    EXPECT_EQ(PrefInt(data / "prefs.json", "CWORKER"), 1) << r.output;
}

}  // namespace
}  // namespace reliability
