#include "platform/storage/PreferenceStore.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <utility>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/JsonText.h"
#include "platform/storage/SaveValue.h"

namespace platform {
namespace {

// Each key is stored as {"i": 250}, {"f": 0.5} or {"s": "text"} so that its type survives the file.
constexpr std::string_view kIntTag = "i";
constexpr std::string_view kFloatTag = "f";
constexpr std::string_view kStringTag = "s";

template <class T>
const T* Lookup(const auto& values, std::string_view key) {
    auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

// Bit for bit, so that -0 replaces 0 and a NaN set every frame does not write every frame.
template <class V>
bool Same(const V& a, const V& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

}  // namespace

PreferenceStore::~PreferenceStore() {
    if (dirty_ && !file_.empty()) Save();
}

bool PreferenceStore::Open(const std::filesystem::path& file) {
    if (dirty_ && !file_.empty()) Save();
    file_ = file;
    values_.clear();
    dirty_ = false;
    retryDelay_ = retryWait_ = 0;
    auto result = AtomicFile::Load(file_, [this](const std::string& text, std::string& error) {
        Map loaded;
        if (!FromText(text, loaded, error)) return false;
        values_ = std::move(loaded);
        return true;
    });
    return result == AtomicFile::LoadResult::Loaded || result == AtomicFile::LoadResult::Missing;
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    const int* v = Lookup<int>(values_, key);
    return v ? *v : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    const float* v = Lookup<float>(values_, key);
    return v ? *v : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const std::string* v = Lookup<std::string>(values_, key);
    return v ? *v : std::string(defaultValue);
}

void PreferenceStore::SetInt(std::string_view key, int value) { Set(key, value); }
void PreferenceStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

void PreferenceStore::Set(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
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
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void PreferenceStore::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

bool PreferenceStore::Save() {
    if (file_.empty()) {
        dirty_ = false;
        return true;
    }
    if (!AtomicFile::Write(file_, ToText())) {
        retryDelay_ = std::clamp(retryDelay_ * 2, 1, kMaxRetryFrames);
        retryWait_ = retryDelay_;
        return false;
    }
    ++writeCount_;
    dirty_ = false;
    retryDelay_ = retryWait_ = 0;
    return true;
}

void PreferenceStore::FlushIfDirty() {
    if (!dirty_) return;
    if (retryWait_ > 0) {
        --retryWait_;
        return;
    }
    Save();
}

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
        auto bad = [&, &key = key](std::string_view why) {
            error = "key '" + key + "': " + std::string(why);
            return false;
        };
        if (!r || r->size() != 1) return bad(R"(expected {"i": int}, {"f": float} or {"s": string})");
        const auto& [tag, v] = r->front();
        if (tag == kIntTag) {
            const std::int64_t* i = v.IfInt();
            if (!i || *i < std::numeric_limits<int>::min() || *i > std::numeric_limits<int>::max())
                return bad("not an int");
            out.insert_or_assign(key, static_cast<int>(*i));
        } else if (tag == kFloatTag) {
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
