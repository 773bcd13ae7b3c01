// Where settings assets are stored and how one is read: assets/<ClassName>.json under the project's
// assets folder. The non-generic half of BaseSettings; depends on the storage layer's JSON reader and Log.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/storage/SaveCodec.h"
#include "platform/storage/SaveValue.h"

namespace VorletGame::Events {

class SettingsAssets {
public:
    // The first that is given: $BALLOON_DOOR_ASSETS, <folder of the running program>/assets,
    // <program's folder>/../share/balloon-door (installed), <source folder>/assets (programs of the
    // build tree only), ./assets. Resolved once, until the folder is set or reset.
    static const std::filesystem::path& Folder();
    // Both drop every loaded settings asset, so the next read comes from the new folder.
    static void SetFolder(std::filesystem::path folder);
    static void UseDefaultFolder();
    // Bumped whenever loaded assets must be read again.
    static uint64_t Generation();

    // "Game::Settings::GameSettings" -> "GameSettings".
    static std::string AssetName(const std::type_info& type);
    static std::filesystem::path PathOf(std::string_view assetName);

    // Reads the asset's record. False when it is missing (one warning) or unreadable, malformed or not
    // a JSON object (one error naming the file); the caller then keeps its defaults.
    static bool Read(std::string_view assetName, platform::SaveValue& record);

    static void ReportFieldError(const std::filesystem::path& file, const platform::SaveValueError& error);
    static void ReportUnknownField(const std::filesystem::path& file, std::string_view field);
};

}  // namespace VorletGame::Events
