// Crash-safe whole-file writes (temp file, fsync, rename, directory fsync) that keep the previous version
// as <file>.bak, plus loading that moves a bad file aside and falls back to the .bak. POSIX; logs via Log.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class AtomicFile {
public:
    // After a crash at any moment, <file> holds either the old or the new contents, and <file>.bak, when
    // present, a complete earlier version. False (with an error log line naming the file) on any failure.
    static bool Write(const std::filesystem::path& file, std::string_view contents);

    // The whole file; nullopt when it is missing or cannot be read (`error` says why).
    static std::optional<std::string> Read(const std::filesystem::path& file, std::string* error = nullptr);

    // Renames a bad file to <file>.corrupt-<n>, never replacing an earlier one, and logs it.
    // Returns the new path, or an empty path when the rename failed.
    static std::filesystem::path MoveAside(const std::filesystem::path& file);

    static std::filesystem::path BackupPath(const std::filesystem::path& file);

    enum class LoadResult {
        Missing,    // no file and no usable backup: start from defaults
        Loaded,     // the file itself
        Recovered,  // the backup, because the file was missing or bad
        Defaults,   // the file was bad (logged, moved aside) and there was no usable backup
    };
    // Accepts the file's contents or says why not; a rejected file is treated like an unreadable one.
    using Parser = std::function<bool(const std::string& contents, std::string& error)>;
    // Hands the file to `parse`; a file that cannot be read or parsed gets one error line naming it and is
    // moved aside, then the .bak is tried (a warning when it is used). Nothing else is touched.
    static LoadResult Load(const std::filesystem::path& file, const Parser& parse);
};

}  // namespace platform
