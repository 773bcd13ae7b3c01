/*
 * Ties the preference and save-file stores to a data folder and flushes preferences on request and
 * at destruction. The PlayerPrefs functions look up the current world's StorageSystem on each
 * call, so they need a world to be current.
 */
#include "platform/storage/StorageSystem.h"

#include <cassert>

#include "platform/core/World.h"
#include "platform/storage/DataFolder.h"

namespace platform {

StorageSystem::~StorageSystem() { SaveAll(); }

void StorageSystem::Open(const std::filesystem::path& dataFolder) {
    dataFolder_ = DataFolder::Resolve(dataFolder);  // creates it and saves/
    prefs_.Open(dataFolder_ / "prefs.json");
    // This replaces the in-memory store: values put there before Open are not carried over, and
    // references taken from saves() become invalid.
    saves_ = std::make_unique<SaveFileStore>(DataFolder::Saves(dataFolder_));
}

// Only preferences can be pending here, since the save-file store writes during each Put and
// DeleteKey.
bool StorageSystem::SaveAll() {
    prefs_.WaitForWrites();  // a write still on the writer thread may yet fail
    if (prefs_.Dirty()) prefs_.Save();
    // Dirty is read again so that the result reflects the Save just attempted.
    return !prefs_.Dirty();
}

StorageSystem& StorageSystem::Current() {
    World* w = World::Current();
    assert(w && "no world");
    return w->System<StorageSystem>();
}

int PlayerPrefs::GetInt(std::string_view key, int d) {
    return StorageSystem::Current().prefs().GetInt(key, d);
}
float PlayerPrefs::GetFloat(std::string_view key, float d) {
    return StorageSystem::Current().prefs().GetFloat(key, d);
}
std::string PlayerPrefs::GetString(std::string_view key, std::string_view d) {
    return StorageSystem::Current().prefs().GetString(key, d);
}
void PlayerPrefs::SetInt(std::string_view key, int v) { StorageSystem::Current().prefs().SetInt(key, v); }
void PlayerPrefs::SetFloat(std::string_view key, float v) {
    StorageSystem::Current().prefs().SetFloat(key, v);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view v) {
    StorageSystem::Current().prefs().SetString(key, v);
}
bool PlayerPrefs::HasKey(std::string_view key) { return StorageSystem::Current().prefs().HasKey(key); }
void PlayerPrefs::DeleteKey(std::string_view key) { StorageSystem::Current().prefs().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { StorageSystem::Current().prefs().DeleteAll(); }
void PlayerPrefs::Save() { StorageSystem::Current().prefs().Save(); }

}  // namespace platform
