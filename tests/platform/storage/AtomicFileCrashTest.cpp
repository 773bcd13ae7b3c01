// Kills a writer process at random moments and checks that what it leaves always loads whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SaveFileStore.h"
#include "platform/storage/TempDir.h"

namespace platform {
namespace {
namespace fs = std::filesystem;
using storage_test::TempDir;

// Each version is self-consistent: everything derives from the counter, and the size changes with it so
// that a torn write cannot pass for a whole one.
std::string Payload(int n) {
    std::string s;
    const int repeats = 50 + (n * 37) % 400;
    for (int i = 0; i < repeats; ++i) s += std::to_string(n) + ":" + std::to_string(i) + ";";
    return s;
}

struct Progress {
    int counter = 0;
    std::string payload;
    std::vector<int> history;
    template <class V>
    void Fields(V& v) {
        v("counter", counter);
        v("payload", payload);
        v("history", history);
    }
};

Progress ProgressAt(int n) {
    Progress p{n, Payload(n), {}};
    for (int i = n; i > n - 20 && i > 0; --i) p.history.push_back(i);
    return p;
}

[[noreturn]] void RunWriter(const fs::path& dir) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive the test
    PreferenceStore prefs;
    prefs.Open(dir / "prefs.json");
    SaveFileStore saves(dir / "saves");
    for (int n = prefs.GetInt("counter") + 1;; ++n) {
        prefs.SetInt("counter", n);
        prefs.SetString("payload", Payload(n));
        prefs.SetFloat("half", n * 0.5f);
        prefs.FlushIfDirty();
        if (prefs.Dirty() || !saves.Save("progress", ProgressAt(n), "Crash")) ::_exit(3);
    }
}

int ErrorOrWarningLines(const LogCapture& log) {
    int n = 0;
    for (const LogLine& l : log.Lines()) n += l.level != LogLevel::Info;
    return n;
}

// Checks one prefs file (the file itself or a copy of its backup); returns its counter.
int CheckPrefs(const fs::path& file) {
    LogCapture log;
    PreferenceStore prefs;
    EXPECT_TRUE(prefs.Open(file)) << file;
    EXPECT_EQ(ErrorOrWarningLines(log), 0) << file;
    const int n = prefs.GetInt("counter");
    EXPECT_EQ(prefs.GetString("payload"), n ? Payload(n) : "") << file << " counter " << n;
    EXPECT_EQ(prefs.GetFloat("half"), n * 0.5f) << file;
    return n;
}

TEST(AtomicFileCrash, KilledWriterAlwaysLeavesAWholeVersion) {
    TempDir dir;
    fs::create_directories(dir / "saves");
    std::random_device seedSource;
    const unsigned seed = seedSource();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayUs(0, 40000);

    int lastPrefs = 0, lastSave = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) RunWriter(dir.Path());
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer failed, status " << status;

        // Old or new, never torn; and never older than what an earlier round already saw.
        const int prefsCounter = CheckPrefs(dir / "prefs.json");
        EXPECT_GE(prefsCounter, lastPrefs);
        lastPrefs = prefsCounter;
        const fs::path bak = AtomicFile::BackupPath(dir / "prefs.json");
        if (fs::exists(bak)) {
            fs::copy_file(bak, dir / "bak-check.json", fs::copy_options::overwrite_existing);
            EXPECT_LT(CheckPrefs(dir / "bak-check.json"), prefsCounter + 1);
            fs::remove(dir / "bak-check.json");
        }

        LogCapture log;
        SaveFileStore saves(dir / "saves");
        const Progress p = saves.Load<Progress>("progress", "Crash");
        EXPECT_EQ(ErrorOrWarningLines(log), 0);
        if (p.counter != 0) {
            const Progress expected = ProgressAt(p.counter);
            EXPECT_EQ(p.payload, expected.payload);
            EXPECT_EQ(p.history, expected.history);
        }
        EXPECT_GE(p.counter, lastSave);
        lastSave = p.counter;
        if (::testing::Test::HasFailure()) break;
    }
    // The kills must have landed among real writes, not only before the first one.
    EXPECT_GT(lastPrefs, 10);
}

}  // namespace
}  // namespace platform
