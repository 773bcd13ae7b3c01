#include "platform/storage/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <system_error>

#include "platform/core/Log.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Reads errno before anything can allocate and disturb it.
bool Fail(std::string& error, const char* what, const fs::path& p) {
    int err = errno;
    error = std::string(what) + " " + Quoted(p) + ": " + std::strerror(err);
    return false;
}

// Closes on scope exit; Close() reports the error that a late write-back can surface.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    bool Close() {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Files that exist but could not be read: they are not written over, so that what they hold survives
// until they can be read again.
class Unreadable {
public:
    void Mark(const fs::path& p, bool unreadable) {
        std::lock_guard lock(mutex_);
        if (unreadable)
            paths_.insert(p.lexically_normal().string());
        else
            paths_.erase(p.lexically_normal().string());
    }
    bool Has(const fs::path& p) {
        std::lock_guard lock(mutex_);
        return !paths_.empty() && paths_.count(p.lexically_normal().string()) > 0;
    }

private:
    std::mutex mutex_;
    std::set<std::string> paths_;
};

Unreadable& UnreadableFiles() {
    static Unreadable files;
    return files;
}

// Our own scratch name: whatever sits there (a stale temp, a planted link) goes, and the new file is
// made exclusively, so a link put there in between makes the create fail instead of being followed.
int CreateFresh(const fs::path& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode))
            Log::Warning("Storage: removed the link " + Quoted(path) +
                         "; the file it points at is untouched");
        if (!S_ISDIR(st.st_mode)) ::unlink(path.c_str());
    }
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

// Writes `data` to a fresh `path` and makes it durable; says which step failed.
bool WriteDurable(const fs::path& path, std::string_view data, std::string& error) {
    Fd fd(CreateFresh(path));
    if (!fd.Valid()) return Fail(error, "cannot create", path);
    if (!WriteAll(fd.Get(), data)) return Fail(error, "cannot write", path);
    if (::fsync(fd.Get()) != 0) return Fail(error, "cannot sync", path);
    if (!fd.Close()) return Fail(error, "cannot close", path);
    return true;
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path p = file;
    p += std::string(suffix);
    return p;
}

// Points <file>.bak at the current <file> in one rename, so a .bak that exists is always whole.
bool RefreshBackup(const AtomicFile::Names& names, std::string& error) {
    const fs::path& file = names.file;
    const fs::path& bak = names.backup;
    const fs::path& bakTmp = names.backupTemp;
    ::unlink(bakTmp.c_str());  // a link there is removed, never followed: link() makes a new name
    if (::link(file.c_str(), bakTmp.c_str()) != 0) {
        // Some file systems have no hard links: copy instead.
        auto contents = AtomicFile::Read(file, &error);
        if (!contents) return false;
        if (!WriteDurable(bakTmp, *contents, error)) return false;
    }
    if (::rename(bakTmp.c_str(), bak.c_str()) != 0) {
        Fail(error, "cannot rename", bakTmp);
        ::unlink(bakTmp.c_str());
        return false;
    }
    // rename() does nothing when both names already link the same file; drop the spare name.
    ::unlink(bakTmp.c_str());
    return true;
}

bool SyncDirectory(const fs::path& dir, std::string& error) {
    Fd fd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.Valid() || ::fsync(fd.Get()) != 0) return Fail(error, "cannot sync folder", dir);
    return true;
}

bool Exists(const fs::path& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

}  // namespace

fs::path AtomicFile::BackupPath(const fs::path& file) { return WithSuffix(file, ".bak"); }

AtomicFile::Names AtomicFile::Names::For(const fs::path& file) {
    Names n;
    n.file = file;
    n.temp = WithSuffix(file, ".tmp");
    n.backup = BackupPath(file);
    n.backupTemp = WithSuffix(n.backup, ".tmp");
    n.folder = file.parent_path();
    return n;
}

bool AtomicFile::Write(const fs::path& file, std::string_view contents) {
    return Write(Names::For(file), contents);
}

bool AtomicFile::Write(const Names& names, std::string_view contents) {
    const fs::path& file = names.file;
    struct stat st;
    if (::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        Log::Error("Storage: cannot save " + Quoted(file) + ": it is " +
                   (S_ISLNK(st.st_mode) ? "a link" : "not a regular file") +
                   ", which is refused; it is left as it is");
        return false;
    }
    if (UnreadableFiles().Has(file)) {
        Log::Error("Storage: not saving " + Quoted(file) +
                   ": it could not be read, and what it holds is kept until it can be");
        return false;
    }
    const fs::path& tmp = names.temp;
    std::string error;
    bool ok = WriteDurable(tmp, contents, error);
    if (ok && Exists(file)) ok = RefreshBackup(names, error);
    if (ok && ::rename(tmp.c_str(), file.c_str()) != 0) ok = Fail(error, "cannot rename", tmp);
    if (!ok) {
        ::unlink(tmp.c_str());
        Log::Error("Storage: cannot save " + Quoted(file) + ": " + error);
        return false;
    }
    // Without this the rename itself may be lost on power failure.
    if (!SyncDirectory(names.folder, error)) {
        Log::Error("Storage: saved " + Quoted(file) + " but " + error);
        return false;
    }
    return true;
}

std::optional<std::string> AtomicFile::Read(const fs::path& file, std::string* error, ReadError* why) {
    auto fail = [&](ReadError kind, const char* what, int err) -> std::optional<std::string> {
        if (error)
            *error =
                std::string(what) + " " + Quoted(file) + (err ? std::string(": ") + std::strerror(err) : "");
        if (why) *why = kind;
        // A file that is there but out of reach keeps its contents: nothing may replace it.
        UnreadableFiles().Mark(file, kind == ReadError::Unreadable || kind == ReadError::NotRegular ||
                                         kind == ReadError::TooLarge);
        return std::nullopt;
    };
    if (why) *why = ReadError::None;
    // Non-blocking, so that a FIFO in a file's place cannot stall the game; it is refused below.
    Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    if (!fd.Valid()) {
        int err = errno;
        if (err == ENOENT) return fail(ReadError::Missing, "cannot open", err);
        if (err == ELOOP) return fail(ReadError::NotRegular, "refusing the link", 0);
        if (err == ENOTDIR) return fail(ReadError::Missing, "cannot open", err);
        return fail(ReadError::Unreadable, "cannot open", err);
    }
    struct stat st;
    if (::fstat(fd.Get(), &st) != 0) return fail(ReadError::Unreadable, "cannot stat", errno);
    if (!S_ISREG(st.st_mode)) return fail(ReadError::NotRegular, "refusing the non-regular file", 0);
    if (static_cast<std::uint64_t>(st.st_size) > kMaxBytes)
        return fail(ReadError::TooLarge, "refusing the oversized file", 0);
    std::string out;
    if (st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd.Get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(ReadError::Unreadable, "cannot read", errno);
        }
        if (n == 0) break;
        // A file still growing while it is read is held to the same limit.
        if (out.size() + static_cast<std::size_t>(n) > kMaxBytes)
            return fail(ReadError::TooLarge, "refusing the oversized file", 0);
        out.append(buf, static_cast<std::size_t>(n));
    }
    UnreadableFiles().Mark(file, false);
    return out;
}

fs::path AtomicFile::MoveAside(const fs::path& file) {
    for (int n = 1; n < 100000; ++n) {
        const fs::path target = WithSuffix(file, ".corrupt-" + std::to_string(n));
        // RENAME_NOREPLACE makes "never overwrite" hold even against another process.
        int rc = ::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
        if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
            if (Exists(target)) continue;
            rc = ::rename(file.c_str(), target.c_str());
        }
        if (rc == 0) {
            Log::Warning("Storage: moved " + Quoted(file) + " aside to " + Quoted(target));
            return target;
        }
        if (errno == EEXIST) continue;
        std::string error;
        Fail(error, "cannot move aside", file);
        Log::Error("Storage: " + error);
        return {};
    }
    Log::Error("Storage: cannot move " + Quoted(file) + " aside: too many earlier copies");
    return {};
}

fs::path AtomicFile::CopyAside(const fs::path& file) {
    std::string error;
    auto contents = Read(file, &error);
    if (contents) {
        for (int n = 1; n < 100000; ++n) {
            const fs::path target = WithSuffix(file, ".corrupt-" + std::to_string(n));
            Fd fd(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
            if (!fd.Valid()) {
                if (errno == EEXIST) continue;
                Fail(error, "cannot create", target);
                break;
            }
            if (!WriteAll(fd.Get(), *contents) || ::fsync(fd.Get()) != 0 || !fd.Close()) {
                Fail(error, "cannot write", target);
                break;
            }
            return target;
        }
    }
    Log::Error("Storage: cannot keep a copy of " + Quoted(file) + ": " + error);
    return {};
}

AtomicFile::LoadResult AtomicFile::Load(const fs::path& file, const Parser& parse, bool* leftInPlace) {
    bool bad = false;
    if (leftInPlace) *leftInPlace = false;
    if (Exists(file)) {
        std::string error;
        ReadError why = ReadError::None;
        auto contents = Read(file, &error, &why);
        if (contents && parse(*contents, error)) return LoadResult::Loaded;
        if (why == ReadError::Missing) {
            // gone since the check: as if it had never been there
        } else if (!contents) {
            // Not damaged, only out of reach: moving it aside or writing over it could lose it.
            Log::Error("Storage: cannot load " + Quoted(file) + ": " + error +
                       "; it is left as it is and not written over, so progress made now is not saved to it");
            if (leftInPlace) *leftInPlace = true;
        } else if (contents) {
            Log::Error("Storage: cannot load " + Quoted(file) + ": " + error);
            MoveAside(file);
        }
        bad = why != ReadError::Missing;
    }
    const fs::path bak = BackupPath(file);
    if (Exists(bak)) {
        std::string error;
        auto contents = Read(bak, &error);
        if (contents && parse(*contents, error)) {
            Log::Warning("Storage: using the backup " + Quoted(bak) + " for " + Quoted(file));
            return LoadResult::Recovered;
        }
        Log::Warning("Storage: the backup " + Quoted(bak) + " is unusable too: " + error);
    }
    if (bad) Log::Info("Storage: starting " + Quoted(file) + " from defaults");
    return bad ? LoadResult::Defaults : LoadResult::Missing;
}

}  // namespace platform
