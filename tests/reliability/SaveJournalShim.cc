// Preloaded into the game by the kill-loop test: every rename that puts a save file in place first
// appends "<target> <hash> <size>" of the renamed file to $BD_SAVE_JOURNAL, so the test knows each
// version the game itself made. Backups and moved-aside files are not versions and are skipped.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool EndsWith(const char* s, const char* suffix) {
    size_t n = std::strlen(s), m = std::strlen(suffix);
    return n >= m && std::strcmp(s + n - m, suffix) == 0;
}

// FNV-1a over the whole file; the test hashes the same way (ReliabilitySupport.h).
bool HashFile(const char* path, uint64_t& hash, uint64_t& size) {
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    hash = 1469598103934665603ull;
    size = 0;
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        for (ssize_t i = 0; i < n; ++i) hash = (hash ^ static_cast<unsigned char>(buf[i])) * 1099511628211ull;
        size += static_cast<uint64_t>(n);
    }
    ::close(fd);
    return true;
}

void Record(const char* journal, const char* from, const char* to) {
    uint64_t hash = 0, size = 0;
    if (!HashFile(from, hash, size)) return;
    char line[4352];
    int len = std::snprintf(line, sizeof line, "%s %016llx %llu\n", to, static_cast<unsigned long long>(hash),
                            static_cast<unsigned long long>(size));
    if (len <= 0 || len >= static_cast<int>(sizeof line)) return;
    int fd = ::open(journal, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    // One short append: it lands whole before the rename, whatever kills the process after it.
    ssize_t ignored = ::write(fd, line, static_cast<size_t>(len));
    (void)ignored;
    ::close(fd);
}

}  // namespace

extern "C" int rename(const char* from, const char* to) {
    using RenameFn = int (*)(const char*, const char*);
    static RenameFn real = reinterpret_cast<RenameFn>(::dlsym(RTLD_NEXT, "rename"));
    const char* journal = std::getenv("BD_SAVE_JOURNAL");
    if (journal && from && to && !EndsWith(to, ".bak") && !std::strstr(to, ".corrupt-"))
        Record(journal, from, to);
    return real(from, to);
}
