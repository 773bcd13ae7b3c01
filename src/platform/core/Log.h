// The engine log: info, warning and error lines, echoed to stderr and handed to listeners
// (tests capture them; the debug console keeps them). Listeners run on the main thread: a line
// written on another thread (the storage writer) waits there until the main thread writes a line
// or calls DeliverDeferred().
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Listener = std::function<void(const LogLine&)>;

    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);
    // Hands lines written on other threads to stderr and the listeners. Main thread.
    static void DeliverDeferred();

    // Returns an id for RemoveListener.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

    // Lines below this level are not echoed to stderr (listeners still get them).
    static void SetEchoLevel(LogLevel level);
    static const char* LevelName(LogLevel level);
};

// Records every line written while it lives; tests assert on it.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    bool Contains(std::string_view fragment) const;
    bool Contains(LogLevel level, std::string_view fragment) const;
    int Count(std::string_view fragment) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
    int id_;
};

}  // namespace platform
