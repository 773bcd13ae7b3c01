/*
 * Holds typed values in a sorted map and mirrors them to one JSON file. Changes go into the map
 * and set dirty_; a flush or Save() then renders the whole map into text_ and either writes it on
 * the spot or submits it to the background writer. Each submission gets a ticket: submitted_ is
 * the newest handed over, collected_ the newest whose outcome has been taken up. Handing over
 * clears dirty_ early, so CollectBackground() must run afterwards to set it again if that write
 * failed. Failed writes also start a growing pause that only FlushIfDirty() observes.
 */
#include "platform/storage/PreferenceStore.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/BackgroundWriter.h"
#include "platform/storage/JsonText.h"
#include "platform/storage/JsonTextWriter.h"
#include "platform/storage/SaveValue.h"

namespace platform {
namespace {

// Each key is stored as {"i": 250}, {"f": 0.5} or {"s": "text"} so that its type survives the file.
constexpr std::string_view kIntTag = "i";
constexpr std::string_view kFloatTag = "f";
constexpr std::string_view kStringTag = "s";

// Bit for bit, so that -0 replaces 0 and a NaN set every frame does not write every frame.
template <class V>
bool Same(const V& a, const V& b) {
    // A change of type counts as a change even when the numbers agree: int 1 set over float 1.0 is
    // stored and written.
    if (a.index() != b.index()) return false;
    // Plain == would call NaN different from itself and 0 equal to -0.
    if (const float* fa = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

}  // namespace

PreferenceStore::PreferenceStore() { spare_.reserve(kSpareEntries); }

PreferenceStore::~PreferenceStore() {
    if (dirty_ && !file_.empty()) Save();
    writer_.reset();  // the last background write lands first
}

// Switching off waits for the last submitted contents and takes in their outcome, so a failed
// write leaves the store dirty and the next flush repeats it on the calling thread. Switching on
// only sets the flag; FlushIfDirty() makes the writer when it first needs one.
void PreferenceStore::WriteInBackground(bool on) {
    if (!on && writer_) {
        writer_->WaitFor(submitted_);
        CollectBackground();
        writer_.reset();
    }
    background_ = on;
}

void PreferenceStore::WaitForWrites() {
    if (!writer_) return;
    writer_->WaitFor(submitted_);
    CollectBackground();
}

void PreferenceStore::CollectBackground() {
    if (!writer_) return;
    const BackgroundWriter::Outcome o = writer_->Last();
    // An outcome counts once. With submitted_ at 5, a failure of ticket 4 is recorded but not
    // retried, because ticket 5 carries newer contents; a failure of ticket 5 makes the store
    // dirty again.
    if (o.ticket <= collected_) return;
    collected_ = o.ticket;
    Log::DeliverDeferred();
    if (o.ok) {
        ++writeCount_;
        retryDelay_ = retryWait_ = 0;
    } else if (o.ticket == submitted_) {
        // The newest contents did not land: write them again, after the usual wait.
        dirty_ = true;
        Failed();
    }
}

void PreferenceStore::Failed() {
    // The delay starts at 0, so the first failure gives max(0, 1) = 1, the next 2, then 4, up to
    // 512, where it stays. retryDelay_ remembers the length while retryWait_ counts it down; a
    // successful write resets both.
    retryDelay_ = std::clamp(retryDelay_ * 2, 1, kMaxRetryFrames);
    retryWait_ = retryDelay_;
}

bool PreferenceStore::Open(const std::filesystem::path& file) {
    // Must come before file_ changes, or the old values would be written to the new path.
    if (dirty_ && !file_.empty()) Save();
    if (writer_) {
        writer_->WaitFor(submitted_);
        CollectBackground();
        writer_.reset();
        // CollectBackground() skips tickets up to collected_, so the counters start over together
        // with the next writer.
        submitted_ = collected_ = 0;
    }
    file_ = file;
    values_.clear();
    reported_.clear();
    keptAside_ = false;
    dirty_ = false;
    retryDelay_ = retryWait_ = 0;
    // Parses into a local map and moves it in only on success, so a file rejected halfway leaves
    // none of its entries in values_.
    auto result = AtomicFile::Load(file_, [this](const std::string& text, std::string& error) {
        Map loaded;
        if (!FromText(text, loaded, error)) return false;
        values_ = std::move(loaded);
        return true;
    });
    return result == AtomicFile::LoadResult::Loaded || result == AtomicFile::LoadResult::Missing;
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const int* v = std::get_if<int>(&it->second)) return *v;
    // A whole float in range: an older or hand-edited file wrote the number another way.
    if (const float* f = std::get_if<float>(&it->second);
        f && std::isfinite(*f) && std::trunc(*f) == *f && *f >= -2147483648.f && *f < 2147483648.f) {
        // The bounds keep the cast below defined. The upper one is exclusive because 2147483647
        // has no float of its own; the nearest is 2147483648, one more than an int holds. So 250.0
        // is read as 250, while 0.5 or 3e9 falls through to the default.
        ReportType(key, it->second, "int", true);
        return static_cast<int>(*f);
    }
    ReportType(key, it->second, "int", false);
    return defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const float* v = std::get_if<float>(&it->second)) return *v;
    if (const int* i = std::get_if<int>(&it->second)) {
        ReportType(key, it->second, "float", true);
        // Ints of more than 24 significant bits are rounded: 16777217 reads as 16777216.
        return static_cast<float>(*i);
    }
    ReportType(key, it->second, "float", false);
    return defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    ReportType(key, it->second, "string", false);
    return std::string(defaultValue);
}

// Called from the const getters, which is why reported_ and keptAside_ are mutable. Reading never
// alters the stored value.
void PreferenceStore::ReportType(std::string_view key, const Value& stored, const char* wanted,
                                 bool used) const {
    // The zero byte marks where the key ends. A key misread both as int and as string is reported
    // twice, once for each; Open() clears the list.
    std::string seen = std::string(key) + '\0' + wanted;  // once per key and type asked for
    if (reported_.find(seen) != reported_.end()) return;
    reported_.emplace(std::move(seen), used);
    std::string shown;
    if (const int* i = std::get_if<int>(&stored))
        shown = "the int " + std::to_string(*i);
    else if (const float* f = std::get_if<float>(&stored))
        shown = "the float " + std::to_string(*f);
    else
        shown = "the string \"" + std::get<std::string>(stored).substr(0, 40) + "\"";
    const std::string where =
        "Storage: '" + file_.string() + "' key '" + std::string(key) + "' holds " + shown;
    if (used) {
        Log::Warning(where + "; read as " + (std::string(wanted) == "int" ? "an int" : "a float"));
        return;
    }
    // Kept once per file, before a save can replace the value.
    std::string kept;
    std::error_code ec;
    // The error_code overload makes a failed check count as no file instead of throwing. While
    // there is no file, keptAside_ stays false, so a later report can still make the copy.
    if (!keptAside_ && !file_.empty() && std::filesystem::exists(file_, ec)) {
        // Set before copying, so a copy that fails is not tried again on every further report.
        keptAside_ = true;
        if (std::filesystem::path copy = AtomicFile::CopyAside(file_); !copy.empty())
            kept = " (the file is kept as '" + copy.string() + "')";
    }
    Log::Error(where + " where " + (std::string(wanted) == "int" ? "an int" : std::string("a ") + wanted) +
               " is read; the default is used" + kept);
}

void PreferenceStore::SetInt(std::string_view key, int value) { Set(key, value); }
void PreferenceStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

void PreferenceStore::Set(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        if (spare_.empty()) {
            values_.emplace(std::string(key), std::move(value));
        } else {
            // A node taken out of the map is the one place where its key may be changed. Assigning
            // reuses the key string's buffer, and inserting relinks the node without a new one.
            // The find() above has shown the key to be absent, so the insert cannot collide.
            Map::node_type entry = std::move(spare_.back());
            spare_.pop_back();
            entry.key().assign(key);
            entry.mapped() = std::move(value);
            values_.insert(std::move(entry));
        }
    } else {
        // Setting what is already there costs no write.
        if (Same(it->second, value)) return;
        it->second = std::move(value);
    }
    dirty_ = true;
}

bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    // Deleting an absent key leaves the store as it was and causes no write.
    if (it == values_.end()) return;
    if (spare_.size() < kSpareEntries)
        spare_.push_back(values_.extract(it));
    else
        values_.erase(it);
    dirty_ = true;
}

// Frees the nodes instead of moving them to spare_.
void PreferenceStore::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

// Ignores a running retry pause, so an explicit save always tries at once.
bool PreferenceStore::Save() {
    if (file_.empty()) {
        // Without a file there is nothing to write, and this counts as success.
        dirty_ = false;
        return true;
    }
    if (writer_) {
        // In order after what the writer already has, and waited for.
        WriteText(text_);
        submitted_ = writer_->Submit(text_);
        const BackgroundWriter::Outcome o = writer_->WaitFor(submitted_);
        // Has to precede CollectBackground(), which sets dirty_ again if this very write failed.
        dirty_ = false;
        CollectBackground();
        return o.ok;
    }
    WriteText(text_);
    if (!AtomicFile::Write(file_, text_)) {
        Failed();
        return false;
    }
    ++writeCount_;
    dirty_ = false;
    retryDelay_ = retryWait_ = 0;
    return true;
}

void PreferenceStore::FlushIfDirty() {
    // Comes first because a failed background write is what may make the store dirty here.
    CollectBackground();
    if (!dirty_) return;
    // Counts calls made while dirty. After a first failure the wait is 1: the next call only
    // lowers it to 0, and the one after that writes.
    if (retryWait_ > 0) {
        --retryWait_;
        return;
    }
    if (!background_ || file_.empty()) {
        Save();
        return;
    }
    if (!writer_) writer_ = std::make_unique<BackgroundWriter>(file_);
    WriteText(text_);
    submitted_ = writer_->Submit(text_);
    // Cleared at hand-over, not on landing, so that sets made while the thread is writing mark the
    // store dirty anew.
    dirty_ = false;
}

// Has to match ToText() in key order, tags and layout; change the two together. A float key
// "volume" of 0.5 comes out as "volume" holding an object with the single field "f": 0.5.
void PreferenceStore::WriteText(std::string& out) const {
    JsonTextWriter w(out, 2);
    w.BeginObject();
    for (const auto& [key, value] : values_) {
        w.Key(key);
        w.BeginObject();
        if (const int* i = std::get_if<int>(&value)) {
            w.Key(kIntTag);
            w.Int(*i);
        } else if (const float* f = std::get_if<float>(&value)) {
            w.Key(kFloatTag);
            // Float() would write null for these and lose which of them it was.
            if (std::string_view word = SaveValue::NonFiniteWord(*f); !word.empty())
                w.String(word);
            else
                w.Float(*f);
        } else {
            w.Key(kStringTag);
            w.String(std::get<2>(value));
        }
        w.EndObject();
    }
    w.EndObject();
    out.push_back('\n');
    // Text outside ASCII goes through the tree printer, which mends bad UTF-8.
    if (!w.exact()) out = ToText();
}

// Builds the same records as a SaveValue tree and lets JsonText::Write print them. It allocates
// for each entry, so WriteText() turns to it only when its own result is not exact.
std::string PreferenceStore::ToText() const {
    SaveValue::Record root;
    root.reserve(values_.size());
    for (const auto& [key, value] : values_) {
        SaveValue typed;
        if (const int* i = std::get_if<int>(&value))
            typed = SaveValue::MakeRecord({{std::string(kIntTag), SaveValue::MakeInt(*i)}});
        else if (const float* f = std::get_if<float>(&value))
            typed = SaveValue::MakeRecord({{std::string(kFloatTag), SaveValue::MakeFloat(*f)}});
        else
            typed =
                SaveValue::MakeRecord({{std::string(kStringTag), SaveValue::MakeString(std::get<2>(value))}});
        root.emplace_back(key, std::move(typed));
    }
    return JsonText::Write(SaveValue::MakeRecord(std::move(root)));
}

// One bad entry rejects the whole text, and `out` may then already hold the entries before it.
// Open() therefore passes a scratch map.
bool PreferenceStore::FromText(const std::string& text, Map& out, std::string& error) {
    SaveValue root;
    if (!JsonText::Parse(text, root, error)) return false;
    const SaveValue::Record* entries = root.IfRecord();
    if (!entries) {
        error = std::string("expected a JSON object, found ") + root.KindName();
        return false;
    }
    for (const auto& [key, typed] : *entries) {
        const SaveValue::Record* r = typed.IfRecord();
        // The init-capture names an ordinary reference, since a C++17 lambda cannot capture a
        // structured binding directly.
        auto bad = [&, &key = key](std::string_view why) {
            error = "key '" + key + "': " + std::string(why);
            return false;
        };
        // Exactly one field is required, so an entry carrying both "i" and "f" is refused instead
        // of one being picked.
        if (!r || r->size() != 1) return bad(R"(expected {"i": int}, {"f": float} or {"s": string})");
        const auto& [tag, v] = r->front();
        if (tag == kIntTag) {
            // The tree holds 64-bit integers while the store holds int, so 3000000000 is refused
            // here, not truncated.
            const std::int64_t* i = v.IfInt();
            if (!i || *i < std::numeric_limits<int>::min() || *i > std::numeric_limits<int>::max())
                return bad("not an int");
            out.insert_or_assign(key, static_cast<int>(*i));
        } else if (tag == kFloatTag) {
            // WriteText() puts a word under this tag for a non-finite float, so the value may be a
            // string as well as a number.
            auto f = v.AsFloat();
            if (!f) return bad("not a float");
            out.insert_or_assign(key, *f);
        } else if (tag == kStringTag) {
            const std::string* s = v.IfString();
            if (!s) return bad("not a string");
            out.insert_or_assign(key, *s);
        } else {
            return bad("unknown type tag '" + tag + "'");
        }
    }
    return true;
}

}  // namespace platform
