/*
 * Picks the data folder from an explicit path, the environment or the home folder, in that order,
 * then makes it absolute and creates it. A failure is logged and the path is returned anyway, so
 * callers cannot take the folder's existence for granted.
 */
#include "platform/storage/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/core/Log.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

std::optional<fs::path> Env(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return std::nullopt;
    return fs::path(v);
}

fs::path Home() {
    if (auto home = Env("HOME")) return *home;
    // A service account may run without HOME.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    // Last resort, when neither HOME nor the password database names a folder.
    return fs::current_path();
}

fs::path Choose(const std::optional<fs::path>& explicitDir) {
    if (explicitDir && !explicitDir->empty()) return *explicitDir;
    if (auto dir = Env("BALLOON_DOOR_DATA")) return *dir;
    if (auto xdg = Env("XDG_DATA_HOME"); xdg && xdg->is_absolute()) return *xdg / "balloon-door";
    return Home() / ".local" / "share" / "balloon-door";
}

}  // namespace

fs::path DataFolder::Resolve(const std::optional<fs::path>& explicitDir) {
    std::error_code ec;
    // Absolute, so that a later change of working folder cannot move the player's data.
    fs::path dir = fs::absolute(Choose(explicitDir), ec).lexically_normal();
    if (ec) dir = Choose(explicitDir);
    // A path such as /data/ has an empty last part, so its parent /data is used; the root has no
    // relative part and stays.
    if (!dir.has_filename() && dir.has_relative_path()) dir = dir.parent_path();  // drop a trailing '/'
    // Creating the saves folder creates its missing parents too, the data folder among them.
    fs::create_directories(Saves(dir), ec);
    if (ec) Log::Error("Storage: cannot create the data folder '" + dir.string() + "': " + ec.message());
    return dir;
}

}  // namespace platform
