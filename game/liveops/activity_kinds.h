#pragma once
#include <cstddef>

#include "game/liveops/activity_kind_order.h"
#include "game/liveops/inner_activity.h"

namespace game {

// Holds a place of the creation order that no library has built a kind for: it takes its names, cap
// and mode from the place, opens and closes by the base rules alone (with the weekday rule where the
// place asks for it), and ends the kinds that end with it. The kinds themselves, with their offers,
// events, passes and tournament, come with their own libraries and take the place over.
class StandInActivity : public InnerActivity {
public:
    explicit StandInActivity(const ActivityKindSlot& slot);

    const ActivityKindSlot& Slot() const { return *_slot; }
    bool IsFestivalActivity() override { return _slot->Gate == ActivityModeGate::Festival; }
    bool IsChristmasActivity() override { return _slot->Gate == ActivityModeGate::Christmas; }
    bool IsSpecialActivity() override { return _slot->Gate == ActivityModeGate::Special; }
    bool CheckOpen(bool print_log) override;

protected:
    void on_closed(const InnerActivityData& data) override;

private:
    const ActivityKindSlot* _slot;
};

// The stand-in of place `Place`: every place's is a class of its own, as every kind is, so the
// manager's sub-modules (one per class) hold them all.
template <std::size_t Place>
class PlaceStandIn final : public StandInActivity {
    static_assert(Place < kActivityKindCount);

public:
    PlaceStandIn() : StandInActivity(kActivityKindOrder[Place]) {}
};

}  // namespace game
