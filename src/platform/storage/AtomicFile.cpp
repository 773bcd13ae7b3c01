#include "platform/storage/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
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

// Writes `data` to `path` and makes it durable; says which step failed.
bool WriteDurable(const fs::path& path, std::string_view data, std::string& error) {
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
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
bool RefreshBackup(const fs::path& file, std::string& error) {
    const fs::path bak = AtomicFile::BackupPath(file);
    const fs::path bakTmp = WithSuffix(bak, ".tmp");
    ::unlink(bakTmp.c_str());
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

bool AtomicFile::Write(const fs::path& file, std::string_view contents) {
    const fs::path tmp = WithSuffix(file, ".tmp");
    std::string error;
    bool ok = WriteDurable(tmp, contents, error);
    if (ok && Exists(file)) ok = RefreshBackup(file, error);
    if (ok && ::rename(tmp.c_str(), file.c_str()) != 0) ok = Fail(error, "cannot rename", tmp);
    if (!ok) {
        ::unlink(tmp.c_str());
        Log::Error("Storage: cannot save " + Quoted(file) + ": " + error);
        return false;
    }
    // Without this the rename itself may be lost on power failure.
    if (!SyncDirectory(file.parent_path(), error)) {
        Log::Error("Storage: saved " + Quoted(file) + " but " + error);
        return false;
    }
    return true;
}

std::optional<std::string> AtomicFile::Read(const fs::path& file, std::string* error) {
    auto fail = [&](const char* what) -> std::optional<std::string> {
        std::string text;
        Fail(text, what, file);
        if (error) *error = text;
        return std::nullopt;
    };
    Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.Valid()) return fail("cannot open");
    struct stat st;
    if (::fstat(fd.Get(), &st) != 0) return fail("cannot stat");
    std::string out;
    if (st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd.Get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("cannot read");
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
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

AtomicFile::LoadResult AtomicFile::Load(const fs::path& file, const Parser& parse) {
    bool bad = false;
    if (Exists(file)) {
        std::string error;
        auto contents = Read(file, &error);
        if (contents && parse(*contents, error)) return LoadResult::Loaded;
        Log::Error("Storage: cannot load " + Quoted(file) + ": " + error);
        MoveAside(file);
        bad = true;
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
