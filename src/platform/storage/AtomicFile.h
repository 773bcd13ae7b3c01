// Crash-safe whole-file writes (temp file, fsync, rename, directory fsync) that keep the previous version
// as <file>.bak, plus loading that moves a bad file aside and falls back to the .bak. Links are never
// followed, only regular files up to kMaxBytes are read, and a file that could not be read is never
// written over. POSIX; logs via Log. Safe to call from more than one thread.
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
    // The temp file is made afresh (never through a link left at its name); a <file> that is a link or
    // anything but a regular file, or that could not be read when last tried, is refused and left as is.
    static bool Write(const std::filesystem::path& file, std::string_view contents);
    // The names one write of <file> uses, worked out once by a writer that writes the same file often.
    struct Names {
        std::filesystem::path file, temp, backup, backupTemp, folder;
        static Names For(const std::filesystem::path& file);
    };
    static bool Write(const Names& names, std::string_view contents);

    // Far above any real save: a bigger file is not one of ours.
    static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;

    enum class ReadError {
        None,
        Missing,     // no such file
        NotRegular,  // a link, a folder, a FIFO, a device: reported, treated as absent, never touched
        TooLarge,    // more than kMaxBytes
        Unreadable,  // there, but permission denied, an I/O error...: not damaged, only out of reach
    };
    // The whole file; nullopt when it is missing or cannot be read (`error` and `why` say why). A file
    // that exists but cannot be read is not written over until a later read of it succeeds.
    static std::optional<std::string> Read(const std::filesystem::path& file, std::string* error = nullptr,
                                           ReadError* why = nullptr);

    // Renames a bad file to <file>.corrupt-<n>, never replacing an earlier one, and logs it.
    // Returns the new path, or an empty path when the rename failed.
    static std::filesystem::path MoveAside(const std::filesystem::path& file);
    // Copies the file as it is now to <file>.corrupt-<n> (a value in it could not be used, the file
    // itself stays); the new path for the caller's own message, or empty on failure (logged).
    static std::filesystem::path CopyAside(const std::filesystem::path& file);

    static std::filesystem::path BackupPath(const std::filesystem::path& file);

    enum class LoadResult {
        Missing,    // no file and no usable backup: start from defaults
        Loaded,     // the file itself
        Recovered,  // the backup, because the file was missing or bad
        Defaults,   // the file was bad (logged, moved aside) and there was no usable backup
    };
    // Accepts the file's contents or says why not; a rejected file is treated like an unreadable one.
    using Parser = std::function<bool(const std::string& contents, std::string& error)>;
    // Hands the file to `parse`; a file that does not parse gets one error line naming it and is moved
    // aside, then the .bak is tried (a warning when it is used). A file that exists but cannot be read
    // (see ReadError) gets an error line and stays where it is; `leftInPlace` is set and the .bak is
    // tried all the same. Nothing else is touched.
    static LoadResult Load(const std::filesystem::path& file, const Parser& parse,
                           bool* leftInPlace = nullptr);
};

}  // namespace platform
