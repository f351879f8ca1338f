#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/task.h"

namespace game {

class InnerActivityManager;

// The activity kinds that libraries above the live-ops engine build, handed to the engine's start.
// Each kind's library hands its kind in with one call, naming the place it takes in the engine's
// fixed creation order (activity_kind_order.h):
//     makers.Add<FoodRushActivity>(activity_names::kFoodRush);
// The manager then makes that kind at that place instead of its stand-in, so the order is the same
// whoever builds a kind; game_subsystems.cpp gathers the libraries' calls for the engine's row.
class ActivityKindMakers {
public:
    // Registers the kind under the manager and waits for its start.
    using Maker = std::function<engine::Task(InnerActivityManager&)>;

    // Hands in `Kind` for the place of `activity_name`; the kind must name itself so. False, with an
    // error logged, when no place has that name or the place was handed a kind already (the first
    // stays).
    template <class Kind, class Manager = InnerActivityManager>
    bool Add(std::string_view activity_name) {
        return add(activity_name, [](Manager& manager) { return manager.template CreateActivity<Kind>(); });
    }
    // The maker of the place with that activity name, or null.
    const Maker* Find(std::string_view activity_name) const;

private:
    bool add(std::string_view activity_name, Maker maker);

    std::vector<std::pair<std::string, Maker>> _makers;
};

}  // namespace game
