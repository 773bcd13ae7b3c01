// Reads and writes the worker layout file "cell.json" in the data folder: one compact JSON object,
// rewritten in full and atomically each time. Main thread only: a save reuses one text buffer.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "game/balloons/SaveClassWorker.h"

namespace Game::Scripts {

class JsonSave {
public:
    static constexpr const char* kFileName = "cell.json";

    // The file in the current world's data folder; empty while the store lives in memory only.
    static std::filesystem::path Path();

    // False (logged) when the file cannot be written or there is no data folder.
    static bool Save(const SaveClassWorker& cell);
    // None when the file is missing or unreadable; `error` then says which.
    static std::optional<SaveClassWorker> Read(std::string* error = nullptr);

    // The file's text: no whitespace, keys in their fixed order.
    static std::string ToText(const SaveClassWorker& cell);
    // The same text into `out`, reusing its buffer.
    static void WriteText(const SaveClassWorker& cell, std::string& out);
    // Keys are matched by name; a missing key reads as its default, a key of the wrong kind fails.
    static bool FromText(std::string_view text, SaveClassWorker& out, std::string& error);
};

}  // namespace Game::Scripts
