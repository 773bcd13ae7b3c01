// The layout file's text form (nlohmann-json kept to this file) and its atomic write.
#include "game/balloons/JsonSave.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/JsonTextWriter.h"
#include "platform/storage/StorageSystem.h"

namespace Game::Scripts {
namespace {

// Floats as floats, so that 0.1f is written 0.1; keys in insertion order.
using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                  std::uint64_t, float>;

// A missing key counts as success and leaves `out` as it was, so the default of SaveWorker stands.
// A number in place of a bool, such as 1 for true, is an error that names the key.
bool ReadBool(const Json& obj, const char* key, bool& out, std::string& error) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_boolean()) {
        error = std::string("\"") + key + "\" is not true or false";
        return false;
    }
    out = it->get<bool>();
    return true;
}

bool ReadFloat(const Json& obj, const char* key, float& out, std::string& error) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_number()) {
        error = std::string("\"") + key + "\" is not a number";
        return false;
    }
    out = it->get<float>();
    return true;
}

// The value passes through a double, which takes signed, unsigned and float numbers alike, so that
// one range check serves them all before the cast to int.
bool ReadInt(const Json& obj, const char* key, int& out, std::string& error) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    double v = 0;
    if (it->is_number_integer()) {
        v = it->is_number_unsigned() ? static_cast<double>(it->get<std::uint64_t>())
                                     : static_cast<double>(it->get<std::int64_t>());
    } else if (it->is_number_float()) {
        // 1.0 is the number 1 written another way; 1.5 is no level at all.
        v = static_cast<double>(it->get<float>());
        if (!std::isfinite(v) || std::trunc(v) != v) {
            error = std::string("\"") + key + "\" is not a whole number";
            return false;
        }
        platform::Log::Warning(std::string("Worker layout: \"") + key + "\" written " + it->dump() +
                               " is read as " + std::to_string(static_cast<long long>(v)));
    } else {
        error = std::string("\"") + key + "\" is not a whole number";
        return false;
    }
    // A double holds both int limits exactly, so 2147483647 passes and 2147483648 fails here
    // instead of being cast to an int that cannot hold it.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        error = std::string("\"") + key + "\" is out of range";
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

}  // namespace

std::filesystem::path JsonSave::Path() {
    const std::filesystem::path& folder = platform::StorageSystem::Current().dataFolder();
    // Joining an empty folder with the name would give a bare "cell.json", which resolves against
    // the working directory. Callers test for the empty path instead.
    if (folder.empty()) return {};
    return folder / kFileName;
}

// The key names must stay the same as those FromText looks up. A name changed on one side only
// raises no error: the reader takes the key as missing and silently uses its default.
void JsonSave::WriteText(const SaveClassWorker& cell, std::string& out) {
    platform::JsonTextWriter w(out);
    w.BeginObject();
    w.Key("saveWorkers");
    w.BeginArray();
    for (const SaveWorker& s : cell.saveWorkers) {
        w.BeginObject();
        w.Key("isLocked");
        w.Bool(s.isLocked);
        w.Key("isFull");
        w.Bool(s.isFull);
        w.Key("workerLevel");
        w.Int(s.workerLevel);
        w.Key("v3Worker");
        w.BeginObject();
        w.Key("x");
        w.Float(s.v3Worker.x);
        w.Key("y");
        w.Float(s.v3Worker.y);
        w.Key("z");
        w.Float(s.v3Worker.z);
        w.EndObject();
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
}

std::string JsonSave::ToText(const SaveClassWorker& cell) {
    std::string text;
    WriteText(cell, text);
    return text;
}

// The text is read into a local record that is moved to `out` at the very end, so a failure at any
// point leaves `out` untouched and `error` set.
bool JsonSave::FromText(std::string_view text, SaveClassWorker& out, std::string& error) {
    // The last argument turns exceptions off: broken text gives a discarded value, which is tested
    // next, rather than a throw.
    Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) {
        error = "not JSON";
        return false;
    }
    // A lookup in an array or a plain number finds no key, so without this test a text such as []
    // would pass as a valid, empty layout.
    if (!root.is_object()) {
        error = "not a JSON object";
        return false;
    }
    SaveClassWorker read;
    auto list = root.find("saveWorkers");
    if (list != root.end()) {
        if (!list->is_array()) {
            error = "\"saveWorkers\" is not a list";
            return false;
        }
        // An entry's position is its platform's number. A bad entry therefore fails the whole
        // text; skipping it would move all later workers one platform down.
        for (const Json& e : *list) {
            if (!e.is_object()) {
                error = "an entry of \"saveWorkers\" is not an object";
                return false;
            }
            SaveWorker w;
            if (!ReadBool(e, "isLocked", w.isLocked, error) || !ReadBool(e, "isFull", w.isFull, error) ||
                !ReadInt(e, "workerLevel", w.workerLevel, error))
                return false;
            auto v3 = e.find("v3Worker");
            if (v3 != e.end()) {
                if (!v3->is_object()) {
                    error = "\"v3Worker\" is not an object";
                    return false;
                }
                if (!ReadFloat(*v3, "x", w.v3Worker.x, error) || !ReadFloat(*v3, "y", w.v3Worker.y, error) ||
                    !ReadFloat(*v3, "z", w.v3Worker.z, error))
                    return false;
            }
            read.saveWorkers.push_back(w);
        }
    }
    out = std::move(read);
    return true;
}

bool JsonSave::Save(const SaveClassWorker& cell) {
    // Saved at every merge and purchase: the names and the text buffer are kept between saves.
    static std::filesystem::path namesFolder;
    static platform::AtomicFile::Names names;
    static std::string text;
    const std::filesystem::path& folder = platform::StorageSystem::Current().dataFolder();
    if (folder.empty()) return false;  // nothing is kept on disk in a memory-only store
    // The names are built on the first save and again whenever the data folder has changed, so a
    // save never goes to the folder of an earlier store.
    if (names.file.empty() || namesFolder.native() != folder.native()) {
        namesFolder = folder;
        names = platform::AtomicFile::Names::For(folder / kFileName);
    }
    WriteText(cell, text);
    return platform::AtomicFile::Write(names, text);
}

std::optional<SaveClassWorker> JsonSave::Read(std::string* error) {
    const std::filesystem::path file = Path();
    if (file.empty()) {
        if (error) *error = "missing";
        return std::nullopt;
    }
    // A damaged file is logged and moved aside and its backup is tried, so that one bad write
    // never costs the player the workers the backup still holds.
    SaveClassWorker cell;
    // This stays "missing" unless the check below gets a text and refuses it, which is how the
    // caller can tell an absent file from a damaged one.
    std::string why = "missing";
    auto result = platform::AtomicFile::Load(file, [&](const std::string& text, std::string& reason) {
        SaveClassWorker parsed;
        if (!FromText(text, parsed, reason)) {
            why = "unreadable (" + reason + ")";
            return false;
        }
        // Only a text that parsed in full reaches `cell`, so it holds the accepted layout whether
        // that came from the file or from its backup.
        cell = std::move(parsed);
        return true;
    });
    // A layout recovered from the backup counts as a success: it is returned like any other and
    // `error` is not written.
    if (result == platform::AtomicFile::LoadResult::Loaded ||
        result == platform::AtomicFile::LoadResult::Recovered)
        return cell;
    if (error) *error = why;
    return std::nullopt;
}

}  // namespace Game::Scripts
