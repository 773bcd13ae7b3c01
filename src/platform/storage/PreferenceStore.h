// The preference store: ints, floats and strings by key, kept in prefs.json. Sets only mark the store
// dirty; the frame loop calls FlushIfDirty() once at the end of each frame, so a frame costs at most one
// atomic write, or with WriteInBackground one hand-over to a writer thread. Depends on AtomicFile,
// BackgroundWriter, JsonText and Log. Main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

class BackgroundWriter;

class PreferenceStore {
public:
    // In memory only until Open(): nothing is written.
    PreferenceStore();
    // Writes pending changes (quit).
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Flushes pending changes to the previous file, then replaces the contents with `file`'s. A missing
    // file gives an empty store. A bad file is logged, moved aside and replaced by the .bak if that parses,
    // else by an empty store; false then. The store writes to `file` from now on either way.
    bool Open(const std::filesystem::path& file);
    const std::filesystem::path& File() const { return file_; }

    // A key holds one type. Read as the other numeric type, a number that fits is read as that number
    // (with a warning); anything else gives the default, with an error naming the key, and the file as
    // it was is kept aside once (<file>.corrupt-<n>) so that the value is not lost.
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

    // Writes now (waiting for a background write to land). On failure the error is logged and the
    // store stays dirty with its values kept.
    bool Save();
    // The frame flush hands the contents to a writer thread instead of writing them itself; the
    // outcome is taken up at the next flush (a failure makes the store dirty again and waits as
    // below). Save(), Open() and the destructor still wait until the file is on disk.
    void WriteInBackground(bool on);
    // Waits for the writer thread's last write and takes in its outcome, so that Dirty() is exact.
    void WaitForWrites();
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
    // Says once per key that a stored value was read as another type; `used` tells whether it served.
    void ReportType(std::string_view key, const Value& stored, const char* wanted, bool used) const;
    // The file's text into `out`, reusing its buffer; byte for byte what ToText() gives.
    void WriteText(std::string& out) const;
    std::string ToText() const;
    static bool FromText(const std::string& text, Map& out, std::string& error);

    // Takes up finished background writes: counts them, or marks the store dirty after a failure.
    void CollectBackground();
    void Failed();

    Map values_;
    // Entries of deleted keys, kept for the next new key: a key deleted and set again every door
    // then costs no allocation. At most kSpareEntries; the vector's room is reserved up front.
    static constexpr size_t kSpareEntries = 4;
    std::vector<Map::node_type> spare_;
    bool background_ = false;
    std::unique_ptr<BackgroundWriter> writer_;  // for file_, made at the first background flush
    uint64_t submitted_ = 0, collected_ = 0;    // tickets
    std::string text_;                          // the buffer handed to the writer
    std::filesystem::path file_;
    bool dirty_ = false;
    int writeCount_ = 0;
    int retryDelay_ = 0;
    int retryWait_ = 0;
    mutable std::map<std::string, bool, std::less<>> reported_;  // keys reported since Open()
    mutable bool keptAside_ = false;                             // the file was copied aside
};

}  // namespace platform
