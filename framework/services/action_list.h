#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vexa {

// A listener handle: the same handle added twice is two entries, and removing it removes both.
template <class T>
using Action = std::shared_ptr<const std::function<void(T)>>;

template <class T, class F>
Action<T> MakeAction(F&& callable) {
    return std::make_shared<const std::function<void(T)>>(std::forward<F>(callable));
}

// An ordered list of listeners taking a T, invoked from the last added to the first.
template <class T>
class ActionList {
public:
    ActionList() = default;
    ActionList(ActionList&&) noexcept = default;
    ActionList& operator=(ActionList&&) noexcept = default;
    ActionList(const ActionList&) = delete;  // entries share their removal marks with running invokes
    ActionList& operator=(const ActionList&) = delete;

    int Count() const { return static_cast<int>(_action_list.size()); }

    void Add(Action<T> action) {
        if (action) _action_list.push_back({std::move(action), std::make_shared<bool>(false)});
    }
    // Removes every entry that is this handle, scanning from the last to the first.
    void Remove(const Action<T>& action) {
        for (size_t i = _action_list.size(); i-- > 0;) {
            if (_action_list[i].action != action) continue;
            *_action_list[i].removed = true;
            _action_list.erase(_action_list.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    void Invoke(T t) const {
        // Walk a copy, so a listener may add or remove entries: one removed meanwhile is skipped
        // instead of shifting the others under the walk, one added meanwhile waits for the next call.
        const std::vector<Entry> entries = _action_list;
        for (size_t i = entries.size(); i-- > 0;)
            if (!*entries[i].removed && *entries[i].action) (*entries[i].action)(t);
    }

private:
    struct Entry {
        Action<T> action;
        std::shared_ptr<bool> removed;
    };
    std::vector<Entry> _action_list;
};

}  // namespace vexa
