#include "engine/animation_clock.h"

#include <algorithm>

#include "engine/component.h"

namespace engine {

void AnimationClock::Join(Animated& item, Behaviour& owner) {
    owner._notice_listeners |= Behaviour::kAnimationClock;
    // Awake as the behaviour's last notice left it: one joining from Awake is woken by its first OnEnable.
    _items.push_back({&item, &owner, owner.Life(), owner._enable_notified});
}

void AnimationClock::Leave(Animated& item) {
    for (auto& entry : _items)
        if (entry.item == &item) {
            entry.item = nullptr;
            entry.awake = false;
        }
    _stale = true;
    if (!_advancing) compact();
}

void AnimationClock::set_awake(const Behaviour& owner, bool awake) {
    // From the back: a notice comes most often for a component that has just joined, as its copy
    // is switched on.
    for (auto entry = _items.rbegin(); entry != _items.rend(); ++entry)
        if (entry->owner == &owner && entry->item) entry->awake = awake;
}

int AnimationClock::Count() const {
    return static_cast<int>(std::count_if(_items.begin(), _items.end(),
                                          [](const Entry& e) { return e.item && !e.life.expired(); }));
}

int AnimationClock::AwakeCount() const {
    return static_cast<int>(std::count_if(
        _items.begin(), _items.end(), [](const Entry& e) { return e.item && e.awake && !e.life.expired(); }));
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
    // By index over the entries there were: one that joins meanwhile waits for the next frame. An
    // entry woken or put to sleep by an earlier one's advance is taken as it now stands.
    const size_t count = _items.size();
    for (size_t i = 0; i < count; ++i) {
        const Entry& entry = _items[i];
        if (!entry.awake) continue;
        if (!entry.item || entry.life.expired()) {
            _stale = true;
            continue;
        }
        entry.item->Advance(time);
    }
    // One that joined meanwhile may have gone meanwhile too.
    if (_items.size() != count) _stale = true;
}

void AnimationClock::compact() {
    std::erase_if(_items, [](const Entry& e) { return !e.item || e.life.expired(); });
    _stale = false;
}

}  // namespace engine
