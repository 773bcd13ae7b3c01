// The save-file store: typed values by key in named JSON files under <data>/saves/ (see SaveCodec for the
// kinds). Each save rewrites its file through AtomicFile; files are read once and kept in memory.
// Depends on SaveCodec, JsonText, AtomicFile and Log. Main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/storage/SaveCodec.h"
#include "platform/storage/SaveValue.h"

namespace platform {

class SaveFileStore {
public:
    // In memory only: nothing is read or written.
    SaveFileStore() = default;
    explicit SaveFileStore(std::filesystem::path savesFolder);

    // False when the file could not be written (logged); the value is kept in memory all the same.
    template <class T>
    bool Save(std::string_view key, const T& value, std::string_view file) {
        return Put(key, ToSaveValue(value), file);
    }

    // `defaultValue` when the key is absent; also, with an error naming the file and key, when the saved
    // value has another type. Fields missing from a saved record keep their values from `defaultValue`.
    template <class T>
    T Load(std::string_view key, std::string_view file, T defaultValue = T{}) {
        const SaveValue* saved = Find(key, file);
        if (!saved) return defaultValue;
        T out = defaultValue;
        SaveValueError error;
        if (!FromSaveValue(*saved, out, error)) {
            ReportMismatch(key, file, error);
            return defaultValue;
        }
        return out;
    }

    bool KeyExists(std::string_view key, std::string_view file) { return Find(key, file) != nullptr; }
    bool FileExists(std::string_view file);
    // Each returns whether there was something to delete; a failed write or removal is logged.
    bool DeleteKey(std::string_view key, std::string_view file);
    bool DeleteFile(std::string_view file);

    // The untyped core of Save and Load.
    bool Put(std::string_view key, SaveValue value, std::string_view file);
    const SaveValue* Find(std::string_view key, std::string_view file);

    // "IdleInventoryData" is kept as <saves>/IdleInventoryData.json; a name ending in .json is used as is.
    std::filesystem::path PathOf(std::string_view file) const;
    bool InMemory() const { return folder_.empty(); }

private:
    struct File {
        std::map<std::string, SaveValue, std::less<>> keys;
        bool exists = false;
    };

    File* Get(std::string_view file);
    bool Write(std::string_view file, const File& f);
    void ReportMismatch(std::string_view key, std::string_view file, const SaveValueError& error) const;

    std::filesystem::path folder_;
    std::map<std::string, File, std::less<>> files_;
    mutable std::set<std::string, std::less<>> keptAside_;  // files copied aside for a mismatch
};

}  // namespace platform
