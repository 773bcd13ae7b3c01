// Runs the built game as a player would from a shell, in a temporary folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace apptest {

namespace fs = std::filesystem;

struct ExecResult {
    int exitCode = -1;
    std::string out;  // stdout and stderr together
};

// `command` is a shell command line; the game is BD_BINARY_DIR/balloon-door unless given.
inline ExecResult Shell(const std::string& command) {
    ExecResult r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

inline std::string Game() { return std::string(BD_BINARY_DIR) + "/balloon-door"; }

inline ExecResult Exec(const std::string& args) { return Shell(Game() + " " + args); }

struct TempFolder {
    fs::path path = fs::temp_directory_path() /
                    ("bd-app-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempFolder() {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() { fs::remove_all(path); }
    fs::path Write(const std::string& name, const std::string& text) const {
        std::ofstream(path / name) << text;
        return path / name;
    }
};

}  // namespace apptest
