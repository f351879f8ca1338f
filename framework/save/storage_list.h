#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/json_fields.h"
#include "framework/core/logger.h"
#include "framework/save/storage.h"

namespace vexa {

// A list inside a save record: every change of content marks the save dirty (forcing when the list
// was made with force_save). An index out of range is refused with an error line before anything is
// marked. Elements can only be changed through the operations below, so iteration is read-only.
template <class T>
class StorageList {
public:
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_iterator;

    explicit StorageList(bool force_save = false) : _force_save(force_save) {}

    void Add(T item) {
        _items.push_back(std::move(item));
        dirty();
    }
    void AddRange(const std::vector<T>& items) {
        _items.insert(_items.end(), items.begin(), items.end());
        dirty();
    }
    void AddRange(std::initializer_list<T> items) { AddRange(std::vector<T>(items)); }
    bool Insert(int index, T item) {
        if (!check_insert(index)) return false;
        _items.insert(_items.begin() + index, std::move(item));
        dirty();
        return true;
    }
    bool InsertRange(int index, const std::vector<T>& items) {
        if (!check_insert(index)) return false;
        _items.insert(_items.begin() + index, items.begin(), items.end());
        dirty();
        return true;
    }
    bool RemoveAt(int index) {
        if (!check_index(index)) return false;
        _items.erase(_items.begin() + index);
        dirty();
        return true;
    }
    bool RemoveRange(int index, int count) {
        if (index < 0 || count < 0 || index + count > Count()) {
            Logger::Error("StorageList: range {0}+{1} is out of range (count {2})", index, count, Count());
            return false;
        }
        _items.erase(_items.begin() + index, _items.begin() + index + count);
        dirty();
        return true;
    }
    void Reverse() {
        std::reverse(_items.begin(), _items.end());
        dirty();
    }
    void Sort() { Sort(std::less<T>()); }
    void Sort(const std::function<bool(const T&, const T&)>& less) {
        std::sort(_items.begin(), _items.end(), less);
        dirty();
    }
    void Clear() {
        _items.clear();
        dirty();
    }
    // Marks dirty first, whether or not an element is removed; answers whether one was.
    bool Remove(const T& item) {
        dirty();
        const auto it = std::find(_items.begin(), _items.end(), item);
        if (it == _items.end()) return false;
        _items.erase(it);
        return true;
    }
    // Marks dirty first; answers how many elements were removed.
    int RemoveAll(const std::function<bool(const T&)>& match) {
        dirty();
        return static_cast<int>(std::erase_if(_items, [&](const T& item) { return match && match(item); }));
    }
    // The indexer write: nothing when the element equals the value (floats exactly), else store and
    // mark dirty.
    bool Set(int index, T value) {
        if (!check_index(index)) return false;
        if (_items[static_cast<std::size_t>(index)] == value) return true;
        _items[static_cast<std::size_t>(index)] = std::move(value);
        dirty();
        return true;
    }
    // A new ordinary list of converted elements; marks nothing.
    template <class F>
    auto ConvertAll(F&& converter) const {
        std::vector<std::decay_t<std::invoke_result_t<F&, const T&>>> out;
        out.reserve(_items.size());
        for (const T& item : _items) out.push_back(converter(item));
        return out;
    }

    // The indexer read; out of range gives an error line and the type's default.
    T operator[](int index) const {
        if (!check_index(index)) return T{};
        return _items[static_cast<std::size_t>(index)];
    }
    int Count() const { return static_cast<int>(_items.size()); }
    bool Empty() const { return _items.empty(); }
    bool Contains(const T& item) const { return IndexOf(item) >= 0; }
    int IndexOf(const T& item) const {
        const auto it = std::find(_items.begin(), _items.end(), item);
        return it == _items.end() ? -1 : static_cast<int>(it - _items.begin());
    }
    // The first element that matches, or the type's default.
    T Find(const std::function<bool(const T&)>& match) const {
        for (const T& item : _items)
            if (match && match(item)) return item;
        return T{};
    }
    const std::vector<T>& Items() const { return _items; }
    // The number of the list's last change (storage_detail::next_change), for the kept texts.
    std::uint64_t LastChange() const { return _changed.At(); }
    const_iterator begin() const { return _items.begin(); }
    const_iterator end() const { return _items.end(); }

private:
    friend struct engine::JsonAdapter<StorageList>;

    void dirty() const {
        _changed.Renew();
        storage_detail::set_dirty(_force_save);
    }
    bool check_index(int index) const {
        if (index >= 0 && index < Count()) return true;
        Logger::Error("StorageList: index {0} is out of range (count {1})", index, Count());
        return false;
    }
    bool check_insert(int index) const {
        if (index >= 0 && index <= Count()) return true;
        Logger::Error("StorageList: index {0} is out of range (count {1})", index, Count());
        return false;
    }

    std::vector<T> _items;
    bool _force_save;
    storage_detail::ChangeMark _changed;
};

}  // namespace vexa

template <class T>
struct engine::JsonAdapter<vexa::StorageList<T>> {
    static void Write(JsonWriter& writer, const vexa::StorageList<T>& list) {
        writer.BeginArray();
        for (const T& item : list) WriteJson(writer, item);
        writer.EndArray();
    }
    // Loading replaces the elements by plain insertion, marking nothing.
    static bool Read(JsonValue json, vexa::StorageList<T>& list, JsonReadContext& context) {
        std::vector<T> items;
        if (!ReadJson(json, items, context)) return false;
        list._items = std::move(items);
        list._changed.Renew();
        return true;
    }
};
