/*
 * Keeps each named JSON file as an in-memory map of keys to values, filled on first use and
 * written back whole on each change. Lookups and changes go through Get, which checks the name and
 * returns the cached entry, loading it if needed. Put and DeleteKey then edit that entry and pass
 * it to Write. With an empty folder path the same steps run, but nothing touches the disk.
 */
#include "platform/storage/SaveFileStore.h"

#include <system_error>
#include <utility>

#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/JsonText.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kExtension = ".json";

// Names stay inside the saves folder.
bool ValidName(std::string_view name) {
    // An embedded null would cut the path short in system calls that take C strings, so the name
    // used would differ from the one checked.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// `out` is touched only after both checks pass, so text that fails to parse leaves it as it was.
bool ParseFile(const std::string& text, std::map<std::string, SaveValue, std::less<>>& out,
               std::string& error) {
    SaveValue root;
    if (!JsonText::Parse(text, root, error)) return false;
    const SaveValue::Record* r = root.IfRecord();
    if (!r) {
        error = std::string("expected a JSON object, found ") + root.KindName();
        return false;
    }
    out.clear();
    // The record is a list and may repeat a name; the last value for it wins.
    for (const auto& [key, value] : *r) out.insert_or_assign(key, value);
    return true;
}

}  // namespace

SaveFileStore::SaveFileStore(fs::path savesFolder) : folder_(std::move(savesFolder)) {}

fs::path SaveFileStore::PathOf(std::string_view file) const {
    std::string name(file);
    // "slot" and "slot.json" both give "slot.json".
    if (!name.ends_with(kExtension)) name += kExtension;
    return folder_.empty() ? fs::path(name) : folder_ / name;
}

SaveFileStore::File* SaveFileStore::Get(std::string_view file) {
    if (!ValidName(file)) {
        Log::Error("SaveFileStore: invalid file name '" + std::string(file) + "'");
        return nullptr;
    }
    // Keying the cache by the final file name lets "slot" and "slot.json" share one entry instead
    // of overwriting each other's changes.
    std::string name = PathOf(file).filename().string();
    auto it = files_.find(name);
    if (it != files_.end()) return &it->second;
    // The entry is added before loading, so a file that is absent or fails to load stays cached as
    // empty with `exists` false and is not read again. The reference stays valid because map nodes
    // do not move when others are added.
    File& f = files_[name];
    if (!InMemory()) {
        auto result = AtomicFile::Load(PathOf(file), [&f](const std::string& text, std::string& error) {
            return ParseFile(text, f.keys, error);
        });
        f.exists = result == AtomicFile::LoadResult::Loaded || result == AtomicFile::LoadResult::Recovered;
    }
    return &f;
}

bool SaveFileStore::Write(std::string_view file, const File& f) {
    if (InMemory()) return true;
    SaveValue::Record root;
    root.reserve(f.keys.size());
    for (const auto& [key, value] : f.keys) root.emplace_back(key, value);
    std::error_code ec;
    // A link in the folder's place would carry the saves somewhere else.
    if (fs::is_symlink(folder_, ec)) {
        Log::Error("SaveFileStore: cannot save '" + PathOf(file).string() + "': the folder '" +
                   folder_.string() + "' is a link, which is refused");
        return false;
    }
    // This must follow the link check, because it accepts a link to an existing directory as the
    // folder.
    fs::create_directories(folder_, ec);  // a failure shows up as the write's error
    return AtomicFile::Write(PathOf(file), JsonText::Write(SaveValue::MakeRecord(std::move(root))));
}

bool SaveFileStore::Put(std::string_view key, SaveValue value, std::string_view file) {
    File* f = Get(file);
    if (!f) return false;
    // Memory changes first, so after a failed write the next successful one still carries this
    // value.
    f->keys.insert_or_assign(std::string(key), std::move(value));
    f->exists = true;
    return Write(file, *f);
}

// The pointer leads into the cache: a later Put on the same key changes what it shows, and
// deleting the key or file leaves it dangling.
const SaveValue* SaveFileStore::Find(std::string_view key, std::string_view file) {
    File* f = Get(file);
    if (!f) return nullptr;
    auto it = f->keys.find(key);
    return it == f->keys.end() ? nullptr : &it->second;
}

bool SaveFileStore::FileExists(std::string_view file) {
    File* f = Get(file);
    return f && f->exists;
}

bool SaveFileStore::DeleteKey(std::string_view key, std::string_view file) {
    File* f = Get(file);
    if (!f) return false;
    auto it = f->keys.find(key);
    if (it == f->keys.end()) return false;
    f->keys.erase(it);
    // Removing the last key still writes the file, now with an empty record, and `exists` stays
    // true.
    Write(file, *f);
    return true;
}

bool SaveFileStore::DeleteFile(std::string_view file) {
    File* f = Get(file);
    if (!f) return false;
    bool existed = f->exists;
    // The entry is emptied rather than erased, so the next Get finds it and does not go back to
    // the disk.
    f->keys.clear();
    f->exists = false;
    if (InMemory()) return existed;
    const fs::path path = PathOf(file);
    // The backup goes too, or loading would bring the deleted file back.
    for (const fs::path& p : {path, AtomicFile::BackupPath(path)}) {
        std::error_code ec;
        // A path that is already absent sets no error, so a file without a backup logs nothing.
        fs::remove(p, ec);
        if (ec) Log::Error("SaveFileStore: cannot delete '" + p.string() + "': " + ec.message());
    }
    return existed;
}

void SaveFileStore::ReportMismatch(std::string_view key, std::string_view file,
                                   const SaveValueError& error) const {
    std::string where = error.where.empty() ? "" : " at '" + error.where + "'";
    // The value is kept: a copy of the file as it stands, once, before a save can replace it.
    std::string kept;
    std::error_code ec;
    // `second` is true only the first time a name is inserted, so later mismatches under it are
    // logged without another copy.
    if (!InMemory() && keptAside_.insert(std::string(file)).second && fs::exists(PathOf(file), ec))
        if (fs::path copy = AtomicFile::CopyAside(PathOf(file)); !copy.empty())
            kept = " (the file is kept as '" + copy.string() + "')";
    Log::Error("SaveFileStore: '" + PathOf(file).string() + "' key '" + std::string(key) + "'" + where +
               ": " + error.message + "; using the default" + kept);
}

}  // namespace platform
