// A key-value map stored as an ordered list of (key, value) records, duplicates included; its hash map
// and key-to-position index are rebuilt from the list after loading (SaveFileStore: {"list": [...]}).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/storage/SaveCodec.h"

namespace VorletGame::Utilities::CustomSerializable {

template <class TKey, class TValue, class Hash = std::hash<TKey>, class KeyEqual = std::equal_to<TKey>>
class GenericDictionary {
public:
    // One stored entry.
    struct KeyValuePair {
        TKey key{};
        TValue value{};

        KeyValuePair() = default;
        KeyValuePair(TKey key, TValue value) : key(std::move(key)), value(std::move(value)) {}
        template <class V>
        void Fields(V& v) {
            v("key", key);
            v("value", value);
        }
        bool operator==(const KeyValuePair&) const = default;
    };
    using Pair = std::pair<TKey, TValue>;
    using Map = std::unordered_map<TKey, TValue, Hash, KeyEqual>;
    using IndexMap = std::unordered_map<TKey, int, Hash, KeyEqual>;
    using const_iterator = typename Map::const_iterator;

    // What `dictionary[key]` gives on a writable dictionary: reading needs the key present, writing
    // adds or replaces. Use it within the expression that made it.
    class Entry {
    public:
        operator const TValue&() const { return dictionary_.At(key_); }
        Entry& operator=(TValue value) {
            dictionary_.Set(key_, std::move(value));
            return *this;
        }
        friend bool operator==(const Entry& e, const TValue& v) { return static_cast<const TValue&>(e) == v; }

    private:
        friend class GenericDictionary;
        Entry(GenericDictionary& d, TKey key) : dictionary_(d), key_(std::move(key)) {}
        GenericDictionary& dictionary_;
        TKey key_;
    };

    Entry operator[](const TKey& key) { return Entry(*this, key); }
    const TValue& operator[](const TKey& key) const { return At(key); }
    // Throws std::out_of_range when the key is absent.
    const TValue& At(const TKey& key) const {
        auto it = _dict.find(key);
        if (it == _dict.end()) throw std::out_of_range("The key is not in the dictionary.");
        return it->second;
    }

    std::vector<TKey> Keys() const {
        std::vector<TKey> out;
        out.reserve(_dict.size());
        for (const auto& [k, v] : _dict) out.push_back(k);
        return out;
    }
    std::vector<TValue> Values() const {
        std::vector<TValue> out;
        out.reserve(_dict.size());
        for (const auto& [k, v] : _dict) out.push_back(v);
        return out;
    }
    bool ContainsKey(const TKey& key) const { return _dict.contains(key); }

    // Throws std::invalid_argument, changing nothing, when the key is present or missing.
    void Add(const TKey& key, const TValue& value) {
        RequireKey(key);
        if (!_dict.emplace(key, value).second)
            throw std::invalid_argument("The key is already in the dictionary.");
        list.emplace_back(key, value);
        _indexByKey.insert_or_assign(key, static_cast<int>(list.size()) - 1);
    }

    bool Remove(const TKey& key) {
        auto it = _dict.find(key);
        if (it == _dict.end()) return false;
        _dict.erase(it);
        auto pos = _indexByKey.find(key);
        if (pos == _indexByKey.end()) return true;
        const std::size_t at = static_cast<std::size_t>(pos->second);
        _indexByKey.erase(pos);
        if (at >= list.size()) return true;
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
        // Only positions that pointed at a moved record shift; records skipped by a colliding load
        // have no position of their own.
        for (std::size_t i = at; i < list.size(); ++i) {
            auto f = _indexByKey.find(list[i].key);
            if (f != _indexByKey.end() && f->second == static_cast<int>(i) + 1)
                f->second = static_cast<int>(i);
        }
        return true;
    }

    // Absent: false, and value becomes TValue{}.
    bool TryGetValue(const TKey& key, TValue& value) const {
        auto it = _dict.find(key);
        if (it == _dict.end()) {
            value = TValue{};
            return false;
        }
        value = it->second;
        return true;
    }

    int Count() const { return static_cast<int>(_dict.size()); }
    // Nothing checks it.
    bool IsReadOnly() const { return isReadOnly_; }
    void SetIsReadOnly(bool readOnly) { isReadOnly_ = readOnly; }

    void Add(const Pair& pair) { Add(pair.first, pair.second); }
    void Clear() {
        _dict.clear();
        list.clear();
        _indexByKey.clear();
    }
    bool Contains(const Pair& pair) const {
        auto it = _dict.find(pair.first);
        return it != _dict.end() && it->second == pair.second;
    }
    // Copies the entries, in enumeration order, into (*array)[arrayIndex...]; the array keeps its size.
    void CopyTo(std::vector<Pair>* array, int arrayIndex) const {
        if (!array) throw std::invalid_argument("The array cannot be null.");
        if (arrayIndex < 0) throw std::out_of_range("The starting array index cannot be negative.");
        if (static_cast<std::int64_t>(array->size()) - arrayIndex < Count())
            throw std::invalid_argument("The destination array has fewer elements than the collection.");
        std::size_t i = static_cast<std::size_t>(arrayIndex);
        for (const auto& [k, v] : _dict) (*array)[i++] = Pair(k, v);
    }
    bool Remove(const Pair& pair) { return Contains(pair) && Remove(pair.first); }

    const_iterator begin() const { return _dict.begin(); }
    const_iterator end() const { return _dict.end(); }

    // Storage callbacks: every change keeps the list current, so storing needs nothing.
    void OnBeforeSerialize() const {}
    // Rebuilds the maps from the list; a record with a missing or repeated key is skipped (it stays in
    // the list) and sets keyCollision.
    void OnAfterDeserialize() {
        _dict.clear();
        _indexByKey.clear();
        keyCollision = false;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const KeyValuePair& r = list[i];
            if (IsMissing(r.key) || _dict.contains(r.key)) {
                keyCollision = true;
                continue;
            }
            _dict.emplace(r.key, r.value);
            _indexByKey.emplace(r.key, static_cast<int>(i));
        }
    }
    // Replaces the stored form, as a load does, and rebuilds.
    void LoadList(std::vector<KeyValuePair> stored) {
        list = std::move(stored);
        OnAfterDeserialize();
    }

    const std::vector<KeyValuePair>& List() const { return list; }
    const IndexMap& IndexByKey() const { return _indexByKey; }
    bool KeyCollision() const { return keyCollision; }

private:
    friend struct platform::SaveCodec<GenericDictionary>;

    // Null-like keys (null pointers, empty optionals, Refs to destroyed objects) count as missing.
    static bool IsMissing(const TKey& key) {
        if constexpr (std::is_pointer_v<TKey>)
            return key == nullptr;
        else if constexpr (std::is_class_v<TKey> && std::is_constructible_v<bool, const TKey&>)
            return !static_cast<bool>(key);
        else
            return false;
    }
    static void RequireKey(const TKey& key) {
        if (IsMissing(key)) throw std::invalid_argument("The key cannot be missing.");
    }
    void Set(const TKey& key, TValue value) {
        RequireKey(key);
        _dict.insert_or_assign(key, value);
        if (auto pos = _indexByKey.find(key); pos != _indexByKey.end()) {
            list[static_cast<std::size_t>(pos->second)] = KeyValuePair(key, std::move(value));
        } else {
            list.emplace_back(key, std::move(value));
            _indexByKey.emplace(key, static_cast<int>(list.size()) - 1);
        }
    }

    std::vector<KeyValuePair> list;
    IndexMap _indexByKey;
    Map _dict;
    bool keyCollision = false;
    bool isReadOnly_ = false;
};

}  // namespace VorletGame::Utilities::CustomSerializable

namespace platform {

template <class K, class V, class H, class E>
struct SaveCodec<VorletGame::Utilities::CustomSerializable::GenericDictionary<K, V, H, E>> {
    using Dictionary = VorletGame::Utilities::CustomSerializable::GenericDictionary<K, V, H, E>;

    static SaveValue To(const Dictionary& d) {
        d.OnBeforeSerialize();
        SaveValue::Record r;
        r.emplace_back("list", ToSaveValue(d.list));
        r.emplace_back("keyCollision", SaveValue::MakeBool(d.keyCollision));
        return SaveValue::MakeRecord(std::move(r));
    }
    // keyCollision is recomputed by the rebuild, not read.
    static bool From(const SaveValue& v, Dictionary& out, SaveValueError& error) {
        if (!v.IfRecord()) return error.Mismatch(v, "record");
        if (const SaveValue* stored = v.Find("list")) {
            std::vector<typename Dictionary::KeyValuePair> list;
            if (!FromSaveValue(*stored, list, error)) {
                error.Prefix("list");
                return false;
            }
            out.list = std::move(list);
        }
        out.OnAfterDeserialize();
        return true;
    }
};

}  // namespace platform
