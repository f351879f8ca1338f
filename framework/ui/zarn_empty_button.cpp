/*
 * Keeps click subscribers in an immutable list behind an atomic pointer. Each change copies the
 * list and swaps the copy in, while OnClick walks the list it loaded at the start.
 */
#include "framework/ui/zarn_empty_button.h"

#include <algorithm>

#include "engine/object.h"

namespace vexa {

ZarnEmptyButton::Id ZarnEmptyButton::SubscribePointClick(Callback callback) {
    const Id id = _next_id.fetch_add(1);
    auto entry = std::make_shared<Callback>(std::move(callback));
    std::shared_ptr<const List> current = _list.load();
    for (;;) {
        auto next = std::make_shared<List>(*current);
        next->push_back({id, entry});
        // A failed swap loads the newer list into current, so the next pass copies that one and no
        // other thread's change is lost.
        if (_list.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)))) return id;
    }
}

bool ZarnEmptyButton::UnsubscribePointClick(Id id) {
    std::shared_ptr<const List> current = _list.load();
    for (;;) {
        auto found =
            std::find_if(current->begin(), current->end(), [id](const Entry& e) { return e.id == id; });
        if (found == current->end()) return false;
        auto next = std::make_shared<List>(*current);
        next->erase(next->begin() + (found - current->begin()));
        if (_list.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)))) return true;
    }
}

bool ZarnEmptyButton::HasSubscribers() const { return !_list.load()->empty(); }

void ZarnEmptyButton::OnClick() {
    // A callback removed during the raise is still called this time, and one added waits for the
    // next click.
    const std::shared_ptr<const List> list = _list.load();
    for (const Entry& entry : *list)
        if (entry.callback && *entry.callback) (*entry.callback)();
}

}  // namespace vexa
