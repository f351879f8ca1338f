#include "engine/animation_clock.h"

#include <algorithm>

namespace engine {

void AnimationClock::Join(Animated& item, const LifeToken& life) { _items.push_back({&item, life}); }

void AnimationClock::Leave(Animated& item) {
    for (auto& entry : _items)
        if (entry.item == &item) entry.item = nullptr;
    _stale = true;
    if (!_advancing) compact();
}

int AnimationClock::Count() const {
    return static_cast<int>(std::count_if(_items.begin(), _items.end(),
                                          [](const Entry& e) { return e.item && !e.life.expired(); }));
}

void AnimationClock::Advance(const TimeState& time) {
    if (_items.empty()) return;
    struct Walk {
        AnimationClock& clock;
        explicit Walk(AnimationClock& c) : clock(c) { clock._advancing = true; }
        ~Walk() {
            clock._advancing = false;
            if (clock._stale) clock.compact();
        }
    } walk(*this);
    // By index over the entries there were: one that joins meanwhile waits for the next frame.
    const size_t count = _items.size();
    for (size_t i = 0; i < count; ++i) {
        Animated* item = _items[i].item;
        if (!item || _items[i].life.expired()) {
            _stale = true;
            continue;
        }
        item->Advance(time);
    }
    // One that joined meanwhile may have gone meanwhile too.
    if (_items.size() != count) _stale = true;
}

void AnimationClock::compact() {
    std::erase_if(_items, [](const Entry& e) { return !e.item || e.life.expired(); });
    _stale = false;
}

}  // namespace engine
