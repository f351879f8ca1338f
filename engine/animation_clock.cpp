#include "engine/animation_clock.h"

#include <algorithm>
#include <cassert>

#include "engine/component.h"

namespace engine {

void AnimationClock::mark(std::uint32_t index, bool is_awake) {
    const auto at =
        std::lower_bound(_awake.begin(), _awake.end(), index,
                         [](const AwakeEntry& awake, std::uint32_t i) { return awake.index < i; });
    if (is_awake)
        _awake.insert(at, {_items[index].item, index});
    else
        _awake.erase(at);
    ++_awake_changes;
}

void AnimationClock::Join(Animated& item, Behaviour& owner) {
    if (owner._notice_listeners & Behaviour::kAnimationClock) _joined_twice = true;
    owner._notice_listeners |= Behaviour::kAnimationClock;
    // Awake as the behaviour's last notice left it: one joining from Awake is woken by its first OnEnable.
    _items.push_back({&item, &owner, owner.Life(), owner._enable_notified});
    item._clock_entry = static_cast<std::uint32_t>(_items.size() - 1);
    if (owner._enable_notified) {
        _awake.push_back({&item, static_cast<std::uint32_t>(_items.size() - 1)});
        ++_awake_changes;
    }
}

void AnimationClock::Leave(Animated& item) {
    // From the back, and only the first match: a component joins once, from its Awake, and most of
    // those that leave joined lately (a played sound's source, a window's parts). An earlier entry at
    // the same address can only be a component that went without leaving, whose place a new one took:
    // its life has run out, so nothing counts or advances it, and the next compaction takes it out.
    for (size_t i = _items.size(); i-- > 0;) {
        Entry& entry = _items[i];
        if (entry.item != &item) continue;
        if (entry.awake && !entry.resting) mark(static_cast<std::uint32_t>(i), false);
        entry.item = nullptr;
        entry.awake = false;
        item._clock_entry = Animated::kNotJoined;
        ++_left;
        break;
    }
    // Taken out with a later walk, once they are an eighth of the list: a window going takes many at
    // once, each of which would otherwise walk the whole list to close its gap, and a played sound's
    // source leaves every few frames. An entry that left is in no walk's way meanwhile: the walk steps
    // only through the awake ones.
    if (_left * 8 >= _items.size()) _stale = true;
}

void AnimationClock::set_awake(const Behaviour& owner, bool awake) {
    // From the back: a notice comes most often for a component that has just joined, as its copy
    // is switched on. While every behaviour has joined once, the first entry met is its only one in
    // the list: an earlier one at its address is one that went before it was made.
    for (size_t i = _items.size(); i-- > 0;) {
        Entry& entry = _items[i];
        if (entry.owner != &owner || !entry.item) continue;
        if (entry.awake != awake) {
            // A component that went without leaving, whose behaviour's place a new one took, stays
            // asleep: the walk reads no life token, so nothing may list an item that is gone.
            if (awake && entry.life.expired()) {
                _stale = true;
            } else {
                entry.awake = awake;
                if (!entry.resting) mark(static_cast<std::uint32_t>(i), awake);
            }
        }
        if (!_joined_twice) return;
    }
}

void AnimationClock::SetResting(Animated& item, bool resting) {
    const std::uint32_t index = item._clock_entry;
    if (index >= _items.size()) return;
    Entry& entry = _items[index];
    assert(entry.item == &item);
    if (entry.resting == resting) return;
    entry.resting = resting;
    if (entry.awake) mark(index, !resting);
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
        explicit Walk(AnimationClock& c) : clock(c) {}
        ~Walk() {
            if (clock._stale) clock.compact();
        }
    } walk(*this);
    // By index over the entries there were: one that joins meanwhile waits for the next frame. An
    // entry woken or put to sleep by an earlier one's advance is taken as it now stands.
    // The awake entries are taken from their list in order; after an advance that changed the list,
    // the walk goes on from the first awake entry after the one it advanced.
    // The list is read where it lies until an advance changes it. Every entry it holds at the start
    // is one of the `count` there were, so the bound of those is looked for only after a change, and
    // an unchanged walk steps from entry to entry with nothing else to ask.
    const size_t count = _items.size();
    std::uint64_t changes = _awake_changes;
    const AwakeEntry* at = _awake.data();
    const AwakeEntry* end = at + _awake.size();
    while (at != end) {
        const AwakeEntry next = *at;
        assert(next.index < count);
        assert(!_items[next.index].life.expired() && "a component went without being told it is disabled");
        next.item->Advance(time);
        if (_awake_changes == changes) {
            ++at;
            continue;
        }
        changes = _awake_changes;
        const auto after =
            std::upper_bound(_awake.begin(), _awake.end(), next.index,
                             [](std::uint32_t i, const AwakeEntry& entry) { return i < entry.index; });
        const auto joined =
            std::lower_bound(after, _awake.end(), count,
                             [](const AwakeEntry& entry, size_t bound) { return entry.index < bound; });
        at = _awake.data() + (after - _awake.begin());
        end = _awake.data() + (joined - _awake.begin());
    }
    // One that joined meanwhile may have gone meanwhile too.
    if (_items.size() != count) _stale = true;
}

void AnimationClock::compact() {
    _awake.clear();
    size_t kept = 0;
    for (size_t i = 0; i < _items.size(); ++i) {
        if (!_items[i].item || _items[i].life.expired()) continue;
        if (kept != i) _items[kept] = std::move(_items[i]);
        Entry& entry = _items[kept];
        entry.item->_clock_entry = static_cast<std::uint32_t>(kept);
        if (entry.awake && !entry.resting) _awake.push_back({entry.item, static_cast<std::uint32_t>(kept)});
        ++kept;
    }
    _items.erase(_items.begin() + static_cast<std::ptrdiff_t>(kept), _items.end());
    ++_awake_changes;
    _stale = false;
    _left = 0;
}

}  // namespace engine
