#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/json_fields.h"
#include "framework/core/logger.h"
#include "framework/save/storage.h"

namespace vexa {

// A dictionary inside a save record: unique keys, iteration in insertion order, and every change of
// content marks the save dirty (forcing when the dictionary was made with force_save). Records are
// held as std::shared_ptr values and compare by identity. Entries can only be changed through the
// operations below, so iteration is read-only.
template <class K, class V>
class StorageDictionary {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<K, V>;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    explicit StorageDictionary(bool force_save = false) : _force_save(force_save) {}

    // Adds and marks dirty; a key already present is refused with an error line and marks nothing.
    bool Add(const K& key, V value) {
        if (_index.contains(key)) {
            Logger::Error("StorageDictionary: an item with the same key has already been added. Key: {0}",
                          key);
            return false;
        }
        append(key, std::move(value));
        dirty();
        return true;
    }
    // Empties and marks dirty, also when already empty.
    void Clear() {
        _entries.clear();
        _index.clear();
        dirty();
    }
    // Removes and marks dirty whether or not the key was there; answers whether it was.
    bool Remove(const K& key) {
        const bool removed = erase(key);
        dirty();
        return removed;
    }
    // The indexer write: nothing when the key holds an equal value (records: the same object);
    // otherwise stores the value, adding the key when missing, and marks dirty.
    void Set(const K& key, V value) {
        if (const auto it = _index.find(key); it != _index.end()) {
            V& held = _entries[it->second].second;
            if (held == value) return;
            held = std::move(value);
        } else {
            append(key, std::move(value));
        }
        dirty();
    }
    // The key's value; a missing key gets one, from `constructor` or the value type's default (0,
    // false, empty text, a new record), stored without marking the save dirty.
    V EnsureGetValue(const K& key, const std::function<V()>& constructor = nullptr) {
        if (const auto it = _index.find(key); it != _index.end()) return _entries[it->second].second;
        append(key, constructor ? constructor() : engine::JsonNewValue<V>());
        return _entries.back().second;
    }

    // The indexer read. A missing key is a caller's fault: an error line and the value type's
    // default (a new record that is not stored).
    V operator[](const K& key) const {
        if (const V* value = Find(key)) return *value;
        Logger::Error("StorageDictionary: the given key '{0}' was not present in the dictionary", key);
        return engine::JsonNewValue<V>();
    }
    const V* Find(const K& key) const {
        const auto it = _index.find(key);
        return it == _index.end() ? nullptr : &_entries[it->second].second;
    }
    bool TryGetValue(const K& key, V& value) const {
        const V* found = Find(key);
        if (found) value = *found;
        return found != nullptr;
    }
    bool ContainsKey(const K& key) const { return _index.contains(key); }
    int Count() const { return static_cast<int>(_entries.size()); }
    bool Empty() const { return _entries.empty(); }
    std::vector<K> Keys() const {
        std::vector<K> keys;
        keys.reserve(_entries.size());
        for (const auto& entry : _entries) keys.push_back(entry.first);
        return keys;
    }
    std::vector<V> Values() const {
        std::vector<V> values;
        values.reserve(_entries.size());
        for (const auto& entry : _entries) values.push_back(entry.second);
        return values;
    }
    const_iterator begin() const { return _entries.begin(); }
    const_iterator end() const { return _entries.end(); }
    // The number of the dictionary's last change (storage_detail::next_change), for the kept texts;
    // an entry added without marking the save (EnsureGetValue, loading) counts too.
    std::uint64_t LastChange() const { return _changed.At(); }

private:
    friend struct engine::JsonAdapter<StorageDictionary>;

    void dirty() const {
        _changed.Renew();
        storage_detail::set_dirty(_force_save);
    }
    void append(const K& key, V value) {
        _index.emplace(key, _entries.size());
        _entries.emplace_back(key, std::move(value));
        _changed.Renew();
    }
    bool erase(const K& key) {
        const auto it = _index.find(key);
        if (it == _index.end()) return false;
        const std::size_t at = it->second;
        _index.erase(it);
        _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(at));
        for (auto& [_, index] : _index)
            if (index > at) --index;
        return true;
    }
    // Loading: plain insertion, marking nothing; a repeated key keeps its last value.
    void load(K key, V value) {
        if (const auto it = _index.find(key); it != _index.end())
            _entries[it->second].second = std::move(value);
        else
            append(key, std::move(value));
        _changed.Renew();
    }

    std::vector<value_type> _entries;           // insertion order
    std::unordered_map<K, std::size_t> _index;  // key to its place in _entries
    bool _force_save;
    storage_detail::ChangeMark _changed;
};

}  // namespace vexa

template <class K, class V>
struct engine::JsonAdapter<vexa::StorageDictionary<K, V>> {
    static void Write(JsonWriter& writer, const vexa::StorageDictionary<K, V>& dictionary) {
        writer.BeginObject();
        for (const auto& [key, value] : dictionary) {
            WriteJsonKey(writer, key);
            WriteJson(writer, value);
        }
        writer.EndObject();
    }
    static bool Read(JsonValue json, vexa::StorageDictionary<K, V>& dictionary, JsonReadContext& context) {
        if (!json.IsObject()) {
            context.FailKind(json, "an object");
            return false;
        }
        const std::size_t size = json.Size();
        for (std::size_t i = 0; i < size; ++i) {
            const std::string_view name = json.MemberName(i);
            K key{};
            if (!JsonKeyParse(name, key)) {
                context.FailKey(name);
                return false;
            }
            V value = JsonNewValue<V>();
            if (!ReadJson(json.MemberValue(i), value, context)) {
                context.Enclose(name);
                return false;
            }
            dictionary.load(std::move(key), std::move(value));
        }
        return true;
    }
};
