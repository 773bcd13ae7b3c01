// Runs the built game as a child process (to be killed, or to run to its end), and reads what it
// left in its data folder.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace reliability {

namespace fs = std::filesystem;

inline fs::path GameBinary() { return fs::path(BD_BINARY_DIR) / "balloon-door"; }

// A fresh folder per test and process; removed at the end unless the test failed.
struct TempFolder {
    fs::path path;
    explicit TempFolder(const std::string& tag = "") {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path =
            fs::temp_directory_path() / ("bd-rel-" + std::to_string(::getpid()) + "-" + info->name() + tag);
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() {
        if (!::testing::Test::HasFailure()) fs::remove_all(path);
    }
};

inline std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteAll(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// FNV-1a, as the save journal writes it.
inline std::string HashText(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

// The game as a child: its stdout and stderr go to `log`.
class Child {
public:
    Child(const std::vector<std::string>& args, const fs::path& log,
          const std::vector<std::pair<std::string, std::string>>& env = {}) {
        pid_ = ::fork();
        if (pid_ == 0) {
            int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                ::dup2(fd, 1);
                ::dup2(fd, 2);
                ::close(fd);
            }
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
#ifndef __SANITIZE_ADDRESS__
            // A runaway game fails alone instead of taking the machine's memory with it.
            struct rlimit limit {
                4ul << 30, 4ul << 30
            };
            ::setrlimit(RLIMIT_AS, &limit);
#endif
            for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
            std::vector<std::string> all{GameBinary().string()};
            all.insert(all.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (auto& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~Child() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    bool started() const { return pid_ > 0; }
    void Kill() {
        if (pid_ > 0 && !reaped_) ::kill(pid_, SIGKILL);
    }
    // The raw wait status.
    int Wait() {
        if (reaped_ || pid_ <= 0) return status_;
        while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
        return status_;
    }
    // Waits at most `limit`, then kills: a hung game must fail a test, not stall it. False when killed.
    bool WaitFor(std::chrono::milliseconds limit) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (!Exited()) {
            if (std::chrono::steady_clock::now() >= end) {
                Kill();
                Wait();
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    // Ended by itself by now (not blocking).
    bool Exited() {
        if (reaped_) return true;
        if (::waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
        return reaped_;
    }
    // Resident set in kB from /proc, 0 once gone.
    long ResidentKb() const {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
        std::string key;
        while (in >> key) {
            if (key == "VmRSS:") {
                long kb = 0;
                in >> kb;
                return kb;
            }
            std::string rest;
            std::getline(in, rest);
        }
        return 0;
    }

private:
    pid_t pid_ = -1;
    int status_ = 0;
    bool reaped_ = false;
};

inline bool ExitedCleanly(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

inline std::string DescribeStatus(int status) {
    if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

// The last JSON line of a run's output (the --summary line), or empty.
inline std::string SummaryOf(const std::string& output) {
    size_t at = output.rfind("\n{");
    if (at == std::string::npos) return output.rfind('{', 0) == 0 ? output : std::string();
    std::string line = output.substr(at + 1);
    return line.substr(0, line.find('\n'));
}

// Files the game moved aside because it could not load them. A game killed before it made its
// folder left none (and no exception: that once failed a loaded run with an empty log).
inline std::vector<fs::path> CorruptCopies(const fs::path& folder) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->path().filename().string().find(".corrupt-") != std::string::npos) out.push_back(it->path());
    return out;
}

}  // namespace reliability
