// Every save file damaged in the ways disks and old versions damage them: the game starts, says
// which file it could not use, falls back to the backup (or the defaults), and leaves files that
// load. Values that parse but are absurd must not crash the game either.
#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

#include "game/balloons/JsonSave.h"
#include "platform/storage/PreferenceStore.h"
#include "reliability/ReliabilitySupport.h"

namespace reliability {
namespace {

// Runs the built game as a child process on a data folder with one file spoiled, then judges the
// run by its exit status, its summary, its log and the files it leaves. Play does one run and
// gathers the results in a GameRun. FirstRunFiles supplies the good texts from which the damage is
// made, and Cases lists the damage as functions over those texts. PlayCases writes the good pair,
// puts the damaged text in place, plays, and leaves the common checks to ExpectSoundEnd. The
// backup test lays out its own folder, because it needs progress that only a backup can bring
// back.
struct GameRun {
    // A wait status from Child::Wait, not an exit code; ExitedCleanly and DescribeStatus interpret
    // it.
    int status = 0;
    bool finished = false;  // ended within the time limit
    std::string output;
    // A discarded value when the summary line is not JSON, so test is_object() before reading a
    // key.
    nlohmann::json summary;
};

// Every run here uses seed 5. Wait is called whichever way WaitFor ends, so status is also filled
// in for a run that outlived its 30 seconds; finished tells the two apart.
GameRun Play(const fs::path& data, const std::vector<std::string>& extra, const fs::path& log) {
    std::vector<std::string> args{"--headless", "--seed", "5", "--summary", "--data-dir", data.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    GameRun r;
    {
        // The inner scope destroys the Child before its log is read.
        Child game(args, log);
        r.finished = game.WaitFor(std::chrono::seconds(30));
        r.status = game.Wait();
    }
    r.output = ReadAll(log);
    std::string line = SummaryOf(r.output);
    // The last argument turns parse exceptions off: a missing or broken summary becomes a failed
    // check that prints the output, not a throw in the middle of the test.
    r.summary = nlohmann::json::parse(line, nullptr, false);
    return r;
}

// A folder as the game leaves it after a short first run: the texts every case starts from.
struct Sample {
    // SetUp checks both for emptiness, since FirstRunFiles asserts nothing itself.
    std::string prefs, cell;
};

// The static is filled by the first call, so the sample run happens once per test process and
// later calls return the same texts.
const Sample& FirstRunFiles() {
    static Sample sample = [] {
        // The process id keeps test processes that run side by side out of each other's folder.
        const fs::path d = fs::temp_directory_path() / ("bd-rel-sample-" + std::to_string(::getpid()));
        fs::path log = d;
        // += adds to the name without a separator, so the log lies beside the folder and not in
        // it.
        log += ".log";
        // A folder left behind under the same process id would make this a later run, not a first
        // one.
        fs::remove_all(d);
        Play(d, {"--seconds", "1"}, log);
        Sample s{ReadAll(d / "prefs.json"), ReadAll(d / Game::Scripts::JsonSave::kFileName)};
        fs::remove_all(d);
        fs::remove(log);
        return s;
    }();
    return sample;
}

// Replaces or adds one entry: key "Money" with {{"i", 777}} gives "Money":{"i":777}. The ordered
// type keeps the other entries in the order of the file. The input must be good JSON, as parse
// throws here.
std::string PrefsWith(const std::string& prefs, const std::string& key, const nlohmann::json& typed) {
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(prefs);
    j[key] = typed;
    return j.dump();
}

// The layout with an extra level-1 worker on the first free, open platform: a state only a save has.
std::string CellWithProgress(const std::string& cell, int* entry) {
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(cell);
    auto& list = j["saveWorkers"];
    // Stops at the first entry that is neither locked nor full, so exactly one worker is added and
    // *entry is its index.
    for (size_t i = 0; i < list.size(); ++i)
        if (!list[i]["isLocked"].get<bool>() && !list[i]["isFull"].get<bool>()) {
            list[i]["isFull"] = true;
            list[i]["workerLevel"] = 1;
            *entry = static_cast<int>(i);
            return j.dump();
        }
    *entry = -1;
    // The unchanged text goes with *entry = -1, which the caller must check before using it as an
    // index.
    return cell;
}

// The edit gets the saveWorkers array by reference, and whatever it leaves there is written out
// with the rest of the layout untouched.
std::string CellEdited(const std::string& cell, const std::function<void(nlohmann::ordered_json&)>& edit) {
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(cell);
    edit(j["saveWorkers"]);
    return j.dump();
}

// Opens a copy, so the check cannot alter the folder under test. The scratch folder is emptied
// first and gets no .bak file, so a good result speaks for prefs.json itself and not for a backup
// beside it.
bool PrefsLoad(const fs::path& file, const fs::path& scratch) {
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    fs::copy_file(file, scratch / "prefs.json");
    platform::PreferenceStore store;
    return store.Open(scratch / "prefs.json");
}

// Selects the test that plays a case, and whether the log must name the file.
enum class Expect {
    Rejected,  // the file is reported by name and not used
    Absurd,    // it parses; the game must simply keep running
};

struct Case {
    std::string name;
    std::string file;  // under the data folder
    // Returns the whole new text of the file; cases that need no real content ignore the sample.
    std::function<std::string(const Sample&)> make;
    Expect expect;
};

class DamagedSave : public ::testing::Test {
protected:
    TempFolder dir;
    // Initialized from dir, so it must stay declared after it.
    fs::path data = dir.path / "data";

    void SetUp() override {
        // With an empty sample the makers would have nothing to damage, and those that parse it
        // would throw.
        const Sample& s = FirstRunFiles();
        ASSERT_FALSE(s.prefs.empty());
        ASSERT_FALSE(s.cell.empty());
    }

    void PlayCases(Expect kind);

    // What must hold after any run on a damaged folder.
    void ExpectSoundEnd(const GameRun& r, const std::string& what) {
        // These three go from the broadest failure to the narrowest. An ASSERT leaves only this
        // function, so the caller carries on after it.
        ASSERT_TRUE(r.finished) << what << ": the game hung and was killed\n" << r.output.substr(0, 2000);
        ASSERT_TRUE(ExitedCleanly(r.status)) << what << ": " << DescribeStatus(r.status) << "\n" << r.output;
        ASSERT_TRUE(r.summary.is_object()) << what << ": no summary\n" << r.output;
        // A negative integer passes as well; a float or text does not.
        EXPECT_TRUE(r.summary["money"].is_number_integer()) << what;
        // Only a file that exists is judged, so a run that left none passes here.
        if (fs::exists(data / "prefs.json")) {
            EXPECT_TRUE(PrefsLoad(data / "prefs.json", dir.path / "scratch"))
                << what << ": prefs.json left bad";
        }
        if (fs::exists(data / "cell.json")) {
            Game::Scripts::SaveClassWorker cell;
            std::string error;
            EXPECT_TRUE(Game::Scripts::JsonSave::FromText(ReadAll(data / "cell.json"), cell, error))
                << what << ": cell.json left bad: " << error;
        }
    }
};

// Rounds down: 101 bytes become 50. The closing brace goes with the second half, so the rest no
// longer parses.
std::string Cut(const std::string& s) { return s.substr(0, s.size() / 2); }

// The literal is split after its first escape because a hex escape takes in every hex digit that
// follows, and E is one.
const char kGarbage[] =
    "\x7f"
    "ELF\x02\x01\x01\x00\xff\xfe{{{\"\x00\x13garbage\n";
// The length is given because the bytes include zeros, where a plain C string would end; the -1
// leaves out the terminator.
std::string Garbage() { return std::string(kGarbage, sizeof kGarbage - 1); }

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"prefs truncated", "prefs.json", [](const Sample& s) { return Cut(s.prefs); }, Expect::Rejected},
        {"prefs empty", "prefs.json", [](const Sample&) { return std::string(); }, Expect::Rejected},
        {"prefs garbage", "prefs.json", [](const Sample&) { return Garbage(); }, Expect::Rejected},
        {"prefs NaN", "prefs.json",
         [](const Sample&) { return std::string(R"({"infilateMultiplier":{"f":NaN}})"); }, Expect::Rejected},
        {"prefs untyped (older form)", "prefs.json",
         [](const Sample&) { return std::string(R"({"Money":900,"DoorLevel":2})"); }, Expect::Rejected},
        {"prefs int too big", "prefs.json",
         [](const Sample&) { return std::string(R"({"Money":{"i":99999999999}})"); }, Expect::Rejected},
        {"cell truncated", "cell.json", [](const Sample& s) { return Cut(s.cell); }, Expect::Rejected},
        {"cell garbage", "cell.json", [](const Sample&) { return Garbage(); }, Expect::Rejected},
        {"cell NaN", "cell.json",
         [](const Sample& s) {
             // A copy, because the insert below works in place and the sample is shared by all
             // cases.
             std::string t = s.cell;
             size_t at = t.find("\"x\":");
             // The find matches four characters, so the insert lands just behind the colon:
             // "x":1.5 becomes "x":NaN,"q":1.5. The rest stays well formed and NaN is the only
             // fault. A layout without that key gets garbage, which must be rejected too.
             return at == std::string::npos ? Garbage() : t.insert(at + 4, "NaN,\"q\":");
         },
         Expect::Rejected},
        {"cell level is text", "cell.json",
         [](const Sample& s) { return CellEdited(s.cell, [](auto& l) { l[0]["workerLevel"] = "two"; }); },
         Expect::Rejected},
        {"deployment garbage", "deployment.json", [](const Sample&) { return Garbage(); }, Expect::Rejected},
        {"money negative", "prefs.json",
         [](const Sample& s) {
             return PrefsWith(s.prefs, "Money", {{"i", -500}});
         },
         Expect::Absurd},
        {"money at the int limit", "prefs.json",
         [](const Sample& s) {
             // Still a valid int, but adding even 1 to it would overflow.
             return PrefsWith(s.prefs, "Money", {{"i", std::numeric_limits<int>::max()}});
         },
         Expect::Absurd},
        {"balloon level far out", "prefs.json",
         [](const Sample& s) {
             return PrefsWith(s.prefs, "BaloonIndex", {{"i", 100000}});
         },
         Expect::Absurd},
        {"balloon counter negative", "prefs.json",
         [](const Sample& s) {
             return PrefsWith(s.prefs, "CBALOON", {{"i", -7}});
         },
         Expect::Absurd},
        {"door level at the int limit", "prefs.json",
         [](const Sample& s) {
             return PrefsWith(s.prefs, "DoorLevel", {{"i", std::numeric_limits<int>::max()}});
         },
         Expect::Absurd},
        {"door health negative", "prefs.json",
         [](const Sample& s) {
             return PrefsWith(s.prefs, "CurrentDoorHealth", {{"i", -9}});
         },
         Expect::Absurd},
        {"price out of float range", "prefs.json",
         [](const Sample& s) {
             // 1e39 fits a double but is beyond the largest float, about 3.4e38, so the trouble
             // starts only when the value is narrowed.
             return PrefsWith(s.prefs, "addWorker", {{"f", 1e39}});
         },
         Expect::Absurd},
        {"inflate multiplier negative", "prefs.json",
         [](const Sample& s) {
             return PrefsWith(s.prefs, "infilateMultiplier", {{"f", -3.5}});
         },
         Expect::Absurd},
        {"worker level far out", "cell.json",
         [](const Sample& s) {
             return CellEdited(s.cell, [](auto& l) {
                 // Locked entries stay as they are. The others are also marked full, so that the
                 // level belongs to a worker that is there.
                 for (auto& e : l)
                     if (!e["isLocked"].template get<bool>()) e["isFull"] = true, e["workerLevel"] = 999;
             });
         },
         Expect::Absurd},
        {"worker level negative", "cell.json",
         [](const Sample& s) {
             return CellEdited(s.cell, [](auto& l) {
                 for (auto& e : l)
                     if (!e["isLocked"].template get<bool>()) e["isFull"] = true, e["workerLevel"] = -4;
             });
         },
         Expect::Absurd},
        {"more entries than platforms", "cell.json",
         [](const Sample& s) {
             return CellEdited(s.cell, [](auto& l) {
                 // Copied first: push_back may move the array's storage, and a reference to l[0]
                 // would then dangle.
                 auto first = l[0];
                 for (int i = 0; i < 300; ++i) l.push_back(first);
             });
         },
         Expect::Absurd},
        {"fewer entries (older layout)", "cell.json",
         [](const Sample& s) {
             return CellEdited(s.cell, [](auto& l) {
                 while (l.size() > 2) l.erase(l.size() - 1);
             });
         },
         Expect::Absurd},
        {"entries without positions (older layout)", "cell.json",
         [](const Sample& s) {
             return CellEdited(s.cell, [](auto& l) {
                 // Erasing a key that an entry does not have does nothing.
                 for (auto& e : l) e.erase("v3Worker");
             });
         },
         Expect::Absurd},
        {"no entries at all", "cell.json", [](const Sample&) { return std::string(R"({"saveWorkers":[]})"); },
         Expect::Absurd},
    };
    return cases;
}

void DamagedSave::PlayCases(Expect kind) {
    const Sample& sample = FirstRunFiles();
    for (const Case& c : Cases()) {
        // Both tests walk the same table, and each plays only its own kind.
        if (c.expect != kind) continue;
        SCOPED_TRACE(c.name);
        fs::remove_all(data);
        WriteAll(data / "prefs.json", sample.prefs);
        WriteAll(data / "cell.json", sample.cell);
        // Must come after the good pair, because it replaces one of them. A deployment.json case
        // adds a third file and leaves the pair good.
        WriteAll(data / c.file, c.make(sample));
        // The bot makes the game use the odd values and not merely load them.
        GameRun r = Play(data, {"--autoplay", "--seconds", "3"}, dir.path / "run.log");
        ExpectSoundEnd(r, c.name);
        if (c.expect == Expect::Rejected) {
            bool named = false;
            std::istringstream lines(r.output);
            // rfind with position 0 matches only at the start of the line. The level and the file
            // name must share a line, so an info line that mentions the file does not count.
            for (std::string line; std::getline(lines, line);)
                if ((line.rfind("[error]", 0) == 0 || line.rfind("[warning]", 0) == 0) &&
                    line.find(c.file) != std::string::npos)
                    named = true;
            EXPECT_TRUE(named) << c.name << ": no warning or error names " << c.file << "\n" << r.output;
        }
    }
}

TEST_F(DamagedSave, AFileThatCannotBeReadIsNamedInTheLogAndTheGameRunsOn) { PlayCases(Expect::Rejected); }

TEST_F(DamagedSave, AbsurdValuesThatParseDoNotStopTheGame) { PlayCases(Expect::Absurd); }

// A damaged file next to a good backup: the game goes on from the backup, not from scratch.
TEST_F(DamagedSave, ABadFileWithAGoodBackupResumesFromTheBackup) {
    const Sample& sample = FirstRunFiles();
    int entry = -1;
    const std::string cellProgress = CellWithProgress(sample.cell, &entry);
    ASSERT_GE(entry, 0) << "the first-run layout has no free platform:\n" << sample.cell;
    const std::string prefsProgress = PrefsWith(sample.prefs, "Money", {{"i", 777}});
    // Each entry turns the good text of whichever file is being damaged into its bad form.
    struct Damage {
        std::string name;
        std::function<std::string(const std::string&)> damage;
    } damages[] = {
        {"truncated", [](const std::string& s) { return Cut(s); }},
        {"garbage", [](const std::string&) { return Garbage(); }},
        {"empty", [](const std::string&) { return std::string(); }},
    };
    // Two files with three kinds of damage give six runs, each on an emptied folder.
    for (const char* file : {"prefs.json", "cell.json"})
        for (const Damage& d : damages) {
            const std::string what = std::string(file) + " " + d.name;
            SCOPED_TRACE(what);
            fs::remove_all(data);
            const bool prefs = std::string(file) == "prefs.json";
            const std::string good = prefs ? prefsProgress : cellProgress;
            // Both files and both backups carry the progress and only one current file is damaged,
            // so the lost part can come back only from that file's backup.
            WriteAll(data / "prefs.json", prefs ? d.damage(good) : prefsProgress);
            WriteAll(data / "prefs.json.bak", prefsProgress);
            WriteAll(data / "cell.json", prefs ? cellProgress : d.damage(good));
            WriteAll(data / "cell.json.bak", cellProgress);
            // No bot: nothing may change what was saved in one second.
            GameRun r = Play(data, {"--seconds", "1"}, dir.path / "run.log");
            ExpectSoundEnd(r, what);
            // Checked in all six runs, as is the worker below: damage to one file must not cost
            // the other's progress either.
            EXPECT_EQ(r.summary.value("money", -1), 777) << what << "\n" << r.output;
            Game::Scripts::SaveClassWorker cell;
            std::string error;
            ASSERT_TRUE(Game::Scripts::JsonSave::FromText(ReadAll(data / "cell.json"), cell, error)) << error;
            // Guards the index used below, should the game have left a shorter layout.
            ASSERT_GT(cell.saveWorkers.size(), static_cast<size_t>(entry));
            EXPECT_TRUE(cell.saveWorkers[entry].isFull)
                << what << ": the worker saved on platform " << entry << " is gone\n"
                << ReadAll(data / "cell.json");
            EXPECT_EQ(cell.saveWorkers[entry].workerLevel, 1) << what;
            // Going on from the backup is not enough; the damaged file must also still be found
            // under another name.
            EXPECT_FALSE(CorruptCopies(data).empty()) << what << ": the damaged file was not kept aside";
        }
}

}  // namespace
}  // namespace reliability
