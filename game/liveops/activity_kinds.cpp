/*
 * Fills a creation-order place with base activity behaviour driven by its slot.
 */
#include "game/liveops/activity_kinds.h"

#include <string>

#include "game/liveops/inner_activity_manager.h"

namespace game {

// Only the slot's address is kept, so the slot must outlive the activity; kActivityKindOrder's
// entries do.
StandInActivity::StandInActivity(const ActivityKindSlot& slot) : _slot(&slot) {
    _activity_name = std::string(slot.ActivityName);
    ActivityDebugDisplayName = std::string(slot.DisplayName);
    _max_open_times = slot.MaxOpenTimes;
}

bool StandInActivity::CheckOpen(bool print_log) {
    return _slot->OpensOnWeekdays ? CheckOpenWithWeek(print_log) : InnerActivity::CheckOpen(print_log);
}

void StandInActivity::on_closed(const InnerActivityData&) { close_companions(); }

}  // namespace game
