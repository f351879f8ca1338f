#pragma once
#include <cstddef>
#include <functional>
#include <iterator>

namespace vexa {

// Bounds-safe element access: out of range answers the element type's default.
struct ListExtension {
    template <class List>
    static auto EnsureGet(const List& list, long long index) -> typename List::value_type {
        if (index < 0 || static_cast<size_t>(index) >= list.size()) return {};
        return list[static_cast<size_t>(index)];
    }
    template <class List>
    static auto FirstElement(const List& list) -> typename List::value_type {
        return list.empty() ? typename List::value_type{} : list.front();
    }
    template <class List>
    static auto LastElement(const List& list) -> typename List::value_type {
        return list.empty() ? typename List::value_type{} : list.back();
    }
};

struct IEnumerableExtension {
    // The position of the first element equal to `element`, else -1.
    template <class Collection, class T>
    requires requires(const T& a, const typename Collection::value_type& b) { a == b; }
    static int IndexOf(const Collection& collection, const T& element) {
        int index = 0;
        for (const auto& item : collection) {
            if (element == item) return index;
            ++index;
        }
        return -1;
    }
    // The position of the first element for which `condition` holds; -1 when none does or no condition.
    template <class Collection>
    static int IndexOf(const Collection& collection,
                       const std::function<bool(const typename Collection::value_type&)>& condition) {
        if (!condition) return -1;
        int index = 0;
        for (const auto& item : collection) {
            if (condition(item)) return index;
            ++index;
        }
        return -1;
    }
};

}  // namespace vexa
