/*
 * Keeps a list of activity makers by name, accepting a name only if the creation order has it and
 * no maker holds it yet.
 */
#include "game/liveops/activity_kind_makers.h"

#include "framework/core/logger.h"
#include "game/liveops/activity_kind_order.h"

namespace game {

bool ActivityKindMakers::add(std::string_view activity_name, Maker maker) {
    if (!FindActivityKindSlot(activity_name)) {
        vexa::Logger::Error(
            "ActivityKindMakers: no place of the activity order is named {0}; the kind is not made",
            activity_name);
        return false;
    }
    if (Find(activity_name)) {
        vexa::Logger::Error("ActivityKindMakers: {0} was handed a kind already; the second is not made",
                            activity_name);
        return false;
    }
    _makers.emplace_back(std::string(activity_name), std::move(maker));
    return true;
}

// The pointer leads into the vector: a later successful add may reallocate it, so look the maker
// up again after adding.
const ActivityKindMakers::Maker* ActivityKindMakers::Find(std::string_view activity_name) const {
    for (const auto& [name, maker] : _makers)
        if (name == activity_name) return &maker;
    return nullptr;
}

}  // namespace game
