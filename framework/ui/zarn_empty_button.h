#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/component_fields.h"
#include "engine/ui_graphic.h"

namespace vexa {

// An invisible touch area with a click callback (bound to a click event by its template); a scroll
// view above it can click it from a tap that the list took for scrolling.
class ZarnEmptyButton : public engine::Graphic {
public:
    using Callback = std::function<void()>;
    using Id = std::uint64_t;

    // Safe against subscribing and unsubscribing from other threads and from inside a callback.
    Id SubscribePointClick(Callback callback);
    bool UnsubscribePointClick(Id id);
    bool HasSubscribers() const;
    // Raises the click callbacks when there are any.
    void OnClick();

    // Subscribers are code, wired after a copy is made.
    static void VisitFields(engine::FieldVisitor<ZarnEmptyButton> auto& v) {
        engine::InheritFields<engine::Graphic>(v);
    }

private:
    struct Entry {
        Id id;
        std::shared_ptr<Callback> callback;
    };
    using List = std::vector<Entry>;
    // Replaced whole on each change (compare-and-swap), so a raise walks a list no one changes.
    std::atomic<std::shared_ptr<const List>> _list{std::make_shared<const List>()};
    std::atomic<std::uint64_t> _next_id{1};
};

}  // namespace vexa
