// A settings asset: one stored instance per settings class, found under the class's name
// (assets/GameSettings.json for GameSettings) and read once per process. A settings class lists its
// fields once, as the storage layer's records do:
//     template <class V> void Fields(V& v) { v("hoseAirSpeed", hoseAirSpeed); }
// Fields missing from the file keep the class's defaults; a field that cannot be read keeps its default
// and logs an error; a missing or malformed file gives the defaults. A class with an OnEnable() has it
// called each time the asset is loaded.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/events/SettingsAssets.h"
#include "platform/storage/SaveCodec.h"
#include "platform/storage/SaveValue.h"

namespace VorletGame::Events {

namespace settings_detail {

// Reads each field on its own, so one bad field costs only that field.
struct FieldReader {
    const platform::SaveValue& source;
    const std::filesystem::path& file;
    std::vector<std::string_view> known;

    template <class F>
    void operator()(std::string_view name, F& field) {
        known.push_back(name);
        const platform::SaveValue* v = source.Find(name);
        if (!v) return;
        F read = field;
        platform::SaveValueError error;
        if (platform::FromSaveValue(*v, read, error)) {
            field = std::move(read);
        } else {
            error.Prefix(name);
            SettingsAssets::ReportFieldError(file, error);
        }
    }
};

}  // namespace settings_detail

template <class T>
class BaseSettings {
public:
    // The stored asset named after T. Always the same object, so that edits made at run time are seen
    // by every reader; it is read from its file on first use and after the assets folder changes.
    static T& Current() {
        T& instance = Instance();
        if (!loaded_ || loadedGeneration_ != SettingsAssets::Generation()) Load(instance);
        return instance;
    }

    // Forgets what was read: the next Current() starts from the defaults and reads the file again.
    static void ResetCurrent() { loaded_ = false; }
    // The folder is the project's, shared by every settings class; all of them are read again from it.
    static void SetAssetsFolder(std::filesystem::path folder) {
        SettingsAssets::SetFolder(std::move(folder));
    }
    static std::string AssetName() { return SettingsAssets::AssetName(typeid(T)); }

private:
    static T& Instance() {
        static T instance;
        return instance;
    }

    static void Load(T& instance) {
        loaded_ = true;
        loadedGeneration_ = SettingsAssets::Generation();
        instance = T();
        const std::string name = AssetName();
        platform::SaveValue record;
        if (SettingsAssets::Read(name, record)) {
            if constexpr (platform::SaveRecord<T>) {
                const std::filesystem::path file = SettingsAssets::PathOf(name);
                settings_detail::FieldReader reader{record, file, {}};
                instance.Fields(reader);
                for (const auto& [field, value] : *record.IfRecord()) {
                    bool isKnown = false;
                    for (std::string_view k : reader.known) isKnown = isKnown || k == field;
                    if (!isKnown) SettingsAssets::ReportUnknownField(file, field);
                }
            }
        }
        if constexpr (requires(T & t) { t.OnEnable(); }) instance.OnEnable();
    }

    static inline bool loaded_ = false;
    static inline uint64_t loadedGeneration_ = 0;
};

}  // namespace VorletGame::Events
