// Finds the assets folder and reads settings assets from it, logging what cannot be read.
#include "framework/events/SettingsAssets.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "framework/managers/Singleton.h"
#include "platform/core/Log.h"
#include "platform/storage/JsonText.h"

namespace VorletGame::Events {
namespace fs = std::filesystem;
namespace {

// Locates the folder that holds settings assets and loads one JSON record from it by asset name.
// One process-wide state keeps the folder, worked out on first use and then reused, and a
// generation counter. Read builds its path through PathOf and Folder, so the first read settles
// the folder unless SetFolder has already named one. Changing or resetting the folder raises the
// counter, which tells holders of loaded records that these are stale. Failures are logged and
// returned as false, leaving the defaults to the caller.
struct State {
    std::optional<fs::path> folder;
    uint64_t generation = 1;
};

State& Shared() {
    // Built on the first call, so code that runs during static initialization can use it too.
    static State state;
    return state;
}

// Whether `path` lies inside `folder` (both made absolute, symlinks resolved where they exist).
bool Inside(const fs::path& path, const fs::path& folder) {
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(path, ec);
    // A path that cannot be resolved counts as outside.
    if (ec) return false;
    const fs::path f = fs::weakly_canonical(folder, ec);
    if (ec) return false;
    // Compares whole path components, not characters: /a/build holds /a/build/bin/game but not
    // /a/build2/game. The folder itself counts as inside.
    return std::mismatch(f.begin(), f.end(), p.begin(), p.end()).first == f.end();
}

fs::path ResolveDefaultFolder() {
    // An empty variable counts as unset. A set one is taken without checking that the folder
    // exists, so a wrong value shows up as missing assets in Read, not as a fall back to the next
    // place.
    if (const char* env = std::getenv("BALLOON_DOOR_ASSETS"); env && *env) return env;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Saved now because the directory checks below reuse ec and overwrite it.
    const bool exeKnown = !ec;
    fs::path installed;
    if (exeKnown) {
        fs::path beside = exe.parent_path() / "assets";
        if (fs::is_directory(beside, ec)) return beside;
        // An installed game: <prefix>/bin/balloon-door and <prefix>/share/balloon-door.
        installed = (exe.parent_path().parent_path() / "share" / "balloon-door").lexically_normal();
        // When this check fails, installed keeps its path for the last return of the function.
        if (fs::is_directory(installed, ec)) return installed;
    }
#if defined(BD_SOURCE_DIR) && defined(BD_BINARY_DIR)
    // Only programs of this build tree (the game, the tests) use the source tree's assets: a copy
    // elsewhere must not quietly play on whatever a source tree happens to hold.
    if (!exeKnown || Inside(exe, BD_BINARY_DIR)) {
        fs::path source = fs::path(BD_SOURCE_DIR) / "assets";
        if (fs::is_directory(source, ec)) return source;
    }
#endif
    // Stays relative, so file lookups follow the working directory of the moment.
    if (fs::is_directory("assets", ec)) return "assets";
    // Nothing found: name the installed place, where the game looks first.
    return installed.empty() ? fs::path("assets") : installed;
}

}  // namespace

const fs::path& SettingsAssets::Folder() {
    State& s = Shared();
    if (!s.folder) s.folder = ResolveDefaultFolder();
    // The reference points into the shared state: SetFolder changes what it reads and
    // UseDefaultFolder ends its life. Copy the path to keep it across either call.
    return *s.folder;
}

void SettingsAssets::SetFolder(fs::path folder) {
    State& s = Shared();
    s.folder = std::move(folder);
    ++s.generation;
}

void SettingsAssets::UseDefaultFolder() {
    State& s = Shared();
    // Only forgets the folder; the next Folder call searches again and reads the environment
    // variable anew.
    s.folder.reset();
    ++s.generation;
}

uint64_t SettingsAssets::Generation() { return Shared().generation; }

std::string SettingsAssets::AssetName(const std::type_info& type) { return Utilities::SimpleTypeName(type); }

fs::path SettingsAssets::PathOf(std::string_view assetName) {
    return Folder() / (std::string(assetName) + ".json");
}

bool SettingsAssets::Read(std::string_view assetName, platform::SaveValue& record) {
    const fs::path file = PathOf(assetName);
    const std::string name(assetName);
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        platform::Log::Warning("Settings asset " + name + " not found at " + file.string() +
                               "; using its defaults");
        return false;
    }
    std::ifstream in;
    // Opening a directory as a stream can succeed on Linux and fail only on reading. Leaving the
    // stream closed sends a directory into the error branch below.
    if (!fs::is_directory(file, ec)) in.open(file, std::ios::binary);
    if (!in.is_open()) {
        platform::Log::Error("Settings asset " + file.string() + " cannot be read; using the defaults of " +
                             name);
        return false;
    }
    std::stringstream text;
    // An empty file sets the fail bit on text, which does no harm: str() still gives the empty
    // string for the parser to judge.
    text << in.rdbuf();
    std::string reason;
    if (!platform::JsonText::Parse(text.str(), record, reason)) {
        platform::Log::Error("Settings asset " + file.string() + " is malformed (" + reason +
                             "); using the defaults of " + name);
        return false;
    }
    // By now record already holds the parsed value, for instance an array, so callers must go by
    // the returned result and not by what record contains.
    if (!record.IfRecord()) {
        platform::Log::Error("Settings asset " + file.string() + " must hold a JSON object, found " +
                             record.KindName() + "; using the defaults of " + name);
        return false;
    }
    return true;
}

void SettingsAssets::ReportFieldError(const fs::path& file, const platform::SaveValueError& error) {
    platform::Log::Error("Settings asset " + file.string() + ": field '" + error.where + "' " +
                         error.message + "; keeping its default");
}

void SettingsAssets::ReportUnknownField(const fs::path& file, std::string_view field) {
    platform::Log::Warning("Settings asset " + file.string() + ": unknown field '" + std::string(field) +
                           "' is ignored");
}

}  // namespace VorletGame::Events
