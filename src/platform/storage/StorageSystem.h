// The world's stores: the preference store (flushed at the end of each frame that changed it) and
// the save-file store, both in memory until Open() points them at a data folder.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/core/WorldSystem.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SaveFileStore.h"

namespace platform {

class StorageSystem : public WorldSystem {
public:
    explicit StorageSystem(World&) {}
    ~StorageSystem() override;

    // prefs.json and saves/ in `dataFolder` (created if missing).
    void Open(const std::filesystem::path& dataFolder);
    const std::filesystem::path& dataFolder() const { return dataFolder_; }
    PreferenceStore& prefs() { return prefs_; }
    SaveFileStore& saves() { return *saves_; }
    // Writes what is pending now (quit, pause, hide). False when something is left unsaved.
    bool SaveAll();

    void OnEndOfFrame(World&) override { prefs_.FlushIfDirty(); }
    // The game's frames hand the preference file to a writer thread instead of waiting on its fsync
    // (SaveAll still waits). Tests that read the file after a frame leave it off.
    void WriteInBackground(bool on) { prefs_.WriteInBackground(on); }

    // The current world's stores.
    static StorageSystem& Current();

private:
    std::filesystem::path dataFolder_;
    PreferenceStore prefs_;
    std::unique_ptr<SaveFileStore> saves_ = std::make_unique<SaveFileStore>();
};

// Short access to the current world's preference store, as gameplay code reads it.
class PlayerPrefs {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static void Save();
};

}  // namespace platform
