// Preloaded into the game by the unreadable-file tests: opening a path that ends with
// $BD_FAIL_OPEN fails with $BD_FAIL_ERRNO (EACCES when unset), as a file without read permission or
// on a failing disk would. Everything else goes through.
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

bool Refused(const char* path) {
    const char* suffix = std::getenv("BD_FAIL_OPEN");
    if (!suffix || !*suffix || !path) return false;
    size_t n = std::strlen(path), m = std::strlen(suffix);
    if (n < m || std::strcmp(path + n - m, suffix) != 0) return false;
    const char* err = std::getenv("BD_FAIL_ERRNO");
    errno = err ? std::atoi(err) : EACCES;
    return true;
}

using OpenFn = int (*)(const char*, int, ...);

int Forward(const char* name, const char* path, int flags, va_list args) {
    static OpenFn real[2] = {reinterpret_cast<OpenFn>(::dlsym(RTLD_NEXT, "open")),
                             reinterpret_cast<OpenFn>(::dlsym(RTLD_NEXT, "open64"))};
    OpenFn fn = real[std::strcmp(name, "open") == 0 ? 0 : 1];
    mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(args, int)) : 0;
    return fn(path, flags, mode);
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
    // Only reads are refused: a write would be a different failure.
    if ((flags & O_ACCMODE) == O_RDONLY && Refused(path)) return -1;
    va_list args;
    va_start(args, flags);
    int fd = Forward("open", path, flags, args);
    va_end(args);
    return fd;
}

extern "C" int open64(const char* path, int flags, ...) {
    if ((flags & O_ACCMODE) == O_RDONLY && Refused(path)) return -1;
    va_list args;
    va_start(args, flags);
    int fd = Forward("open64", path, flags, args);
    va_end(args);
    return fd;
}
