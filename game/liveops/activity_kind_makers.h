#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/task.h"

namespace game {

class InnerActivityManager;

// The activity kinds that libraries above the live-ops engine build. The manager makes each one at
// its own place in its fixed order, so the order stays the same whoever builds a kind; a kind
// without a maker is the engine's stand-in, which opens and closes by the base rules alone.
class ActivityKindMakers {
public:
    // Registers the kind under the manager and waits for its start (InnerActivityManager::CreateActivity).
    using Maker = std::function<engine::Task(InnerActivityManager&)>;

    void Add(std::string activity_name, Maker maker) {
        _makers.emplace_back(std::move(activity_name), std::move(maker));
    }
    // The maker of the kind with that activity name, or null.
    const Maker* Find(std::string_view activity_name) const {
        for (const auto& [name, maker] : _makers)
            if (name == activity_name) return &maker;
        return nullptr;
    }

private:
    std::vector<std::pair<std::string, Maker>> _makers;
};

}  // namespace game
