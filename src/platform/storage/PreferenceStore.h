// The preference store: ints, floats and strings by key, kept in prefs.json. Sets only mark the store
// dirty; the frame loop calls FlushIfDirty() once at the end of each frame, so a frame costs at most one
// atomic write. Depends on AtomicFile, JsonText and Log. Main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

class PreferenceStore {
public:
    // In memory only until Open(): nothing is written.
    PreferenceStore() = default;
    // Writes pending changes (quit).
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Flushes pending changes to the previous file, then replaces the contents with `file`'s. A missing
    // file gives an empty store. A bad file is logged, moved aside and replaced by the .bak if that parses,
    // else by an empty store; false then. The store writes to `file` from now on either way.
    bool Open(const std::filesystem::path& file);
    const std::filesystem::path& File() const { return file_; }

    // A key holds one type; reading it as another type gives the default.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    // A set replaces the key's value and type.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes now. On failure the error is logged and the store stays dirty with its values kept.
    bool Save();
    bool Dirty() const { return dirty_; }
    // Once per frame: writes when something changed. After a failed write it waits 1, 2, 4, ... frames
    // (up to kMaxRetryFrames) before trying again, so a full disk does not log sixty errors a second.
    void FlushIfDirty();
    // Successful file writes so far.
    int WriteCount() const { return writeCount_; }

    static constexpr int kMaxRetryFrames = 512;

private:
    using Value = std::variant<int, float, std::string>;
    using Map = std::map<std::string, Value, std::less<>>;

    void Set(std::string_view key, Value value);
    std::string ToText() const;
    static bool FromText(const std::string& text, Map& out, std::string& error);

    Map values_;
    std::filesystem::path file_;
    bool dirty_ = false;
    int writeCount_ = 0;
    int retryDelay_ = 0;
    int retryWait_ = 0;
};

}  // namespace platform
