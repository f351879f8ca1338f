#pragma once
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/json_fields.h"

namespace vexa {

namespace storage_detail {
// Marks the live save dirty (Framework::SetStorageDirty); kept out of line so that the container
// templates need not see the framework.
void set_dirty(bool force_save);

// Every change of a saved record, list or dictionary takes the next number of one count, so a text
// written when the count stood at N still holds for a record in which nothing carries a later number.
std::uint64_t next_change();
std::uint64_t last_change();

// The number of the last change of whatever holds it. A copy, made or assigned, counts as a change:
// it may stand where an older value stood in a record whose text is kept.
class ChangeMark {
public:
    ChangeMark() : _at(next_change()) {}
    ChangeMark(const ChangeMark&) : _at(next_change()) {}
    ChangeMark& operator=(const ChangeMark&) {
        _at = next_change();
        return *this;
    }
    void Renew() const { _at = next_change(); }
    std::uint64_t At() const { return _at; }

private:
    mutable std::uint64_t _at;
};

// A record's text as it was last written, with the count of changes at that moment. A copy keeps no
// text: the copy has a change mark of its own.
struct KeptText {
    KeptText() = default;
    KeptText(const KeptText&) {}
    KeptText& operator=(const KeptText&) {
        held = false;
        return *this;
    }
    std::string text;
    std::uint64_t at = 0;
    bool held = false;
};

struct RecordAccess;
}  // namespace storage_detail

// The base of every saved record, root or nested. Setters store a changed value and mark the save
// dirty through dirty(); the saved fields are listed once by each record's VisitFields, which the
// JSON writer and reader walk.
//
// A record keeps the text it was last written as and writes it again while nothing in it, its lists,
// dictionaries and nested records included, has changed since: most of a save is the same from one
// save to the next. Every change goes through dirty() or a list's or dictionary's own operations, all
// of which take a new change number; so does reading into a record (and a list or dictionary).
class Storage {
public:
    virtual ~Storage() = default;

    // Marks the save dirty; with force_save it is written on the save store's next tick.
    void dirty(bool force_save) const {
        _changed.Renew();
        storage_detail::set_dirty(force_save);
    }

    // The record's saved fields as one JSON object, in their declared order, and back: reading
    // writes the fields directly and marks nothing.
    virtual void WriteJson(engine::JsonWriter& writer) const = 0;
    virtual bool ReadJson(engine::JsonValue json, engine::JsonReadContext& context) = 0;

protected:
    Storage() = default;
    Storage(const Storage&) = default;
    Storage& operator=(const Storage&) = default;

private:
    friend struct storage_detail::RecordAccess;

    storage_detail::ChangeMark _changed;  // of the record's own plain fields
    mutable storage_detail::KeptText _kept;
};

namespace storage_detail {
struct RecordAccess {
    static const ChangeMark& changed(const Storage& record) { return record._changed; }
    static KeptText& kept(const Storage& record) { return record._kept; }
};
}  // namespace storage_detail

template <class K, class V>
class StorageDictionary;
template <class T>
class StorageList;

namespace storage_detail {
template <class F>
struct IsStorageList : std::false_type {};
template <class T>
struct IsStorageList<StorageList<T>> : std::true_type {};
template <class F>
struct IsStorageDictionary : std::false_type {};
template <class K, class V>
struct IsStorageDictionary<StorageDictionary<K, V>> : std::true_type {};
template <class F>
struct IsRecordPointer : std::false_type {};
template <class R>
struct IsRecordPointer<std::shared_ptr<R>> : std::bool_constant<std::derived_from<R, Storage>> {};

// Values that change only through their record's setters, which mark the record itself.
template <class F>
inline constexpr bool kPlainValue =
    std::is_arithmetic_v<F> || std::same_as<F, std::string> || std::same_as<F, std::optional<std::string>>;
}  // namespace storage_detail

// Whether nothing in `record` has changed since the count of changes stood at `at`.
template <class T>
bool unchanged_since(const T& record, std::uint64_t at);

namespace storage_detail {
template <class F>
bool field_unchanged_since(const F& field, std::uint64_t at) {
    if constexpr (IsStorageList<F>::value) {
        static_assert(kPlainValue<typename F::value_type>, "a saved list holds plain values");
        return field.LastChange() <= at;
    } else if constexpr (IsStorageDictionary<F>::value) {
        using V = typename F::mapped_type;
        if (field.LastChange() > at) return false;
        if constexpr (IsRecordPointer<V>::value) {
            for (const auto& entry : field)
                if (entry.second && !unchanged_since(*entry.second, at)) return false;
        } else {
            static_assert(kPlainValue<V>, "a saved dictionary holds plain values or records");
        }
        return true;
    } else if constexpr (std::derived_from<F, Storage>) {
        return unchanged_since(field, at);
    } else {
        // Any other kind of field could change unseen, and its record's kept text with it.
        static_assert(kPlainValue<F>, "a saved field of a kind whose changes are not counted");
        return true;
    }
}

struct UnchangedSince {
    std::uint64_t at;
    bool unchanged = true;
    template <class F>
    void operator()(std::string_view, const F& field) {
        unchanged = unchanged && field_unchanged_since(field, at);
    }
};
}  // namespace storage_detail

template <class T>
bool unchanged_since(const T& record, std::uint64_t at) {
    if (storage_detail::RecordAccess::changed(record).At() > at) return false;
    storage_detail::UnchangedSince visit{at};
    T::VisitFields(record, visit);
    return visit.unchanged;
}

// How the JSON writer writes a record (engine::JsonKeepsText): the kept text while it holds, else the
// record anew, kept for the next time.
template <class T>
requires std::derived_from<T, Storage>
void JsonWriteKept(engine::JsonWriter& writer, const T& record) {
    storage_detail::KeptText& kept = storage_detail::RecordAccess::kept(record);
    if (kept.held && unchanged_since(record, kept.at)) {
        writer.Rendered(kept.text);
        return;
    }
    const std::uint64_t at = storage_detail::last_change();
    const std::size_t start = writer.View().size();
    engine::WriteJsonRecord(writer, record);
    std::string_view text = writer.View().substr(start);
    if (!text.empty() && text.front() == ',') text.remove_prefix(1);  // the separator before it
    kept.text.assign(text);
    kept.at = at;
    kept.held = true;
}

template <class T>
requires std::derived_from<T, Storage>
void JsonForgetKept(T& record) {
    storage_detail::RecordAccess::changed(record).Renew();
    storage_detail::RecordAccess::kept(record).held = false;
}

}  // namespace vexa
