#include "game/model/services/guide_services.h"

#include <utility>

namespace game {

LevelFailGuides::~LevelFailGuides() = default;

engine::Task LevelFailGuides::StartGuiderOnLevelFailedUI(ZarnRestaurant*, engine::Object*,
                                                         std::function<void()>) {
    co_return;
}

engine::Task LevelFailGuides::StartGuiderOnLevelRetryUI(ZarnRestaurant*,
                                                        std::function<engine::Task()> follow_up,
                                                        engine::Object*, std::function<void()>, int) {
    if (!follow_up) co_return;
    // Made before it is awaited: a temporary inside the co_await expression would be destroyed twice
    // by this compiler.
    engine::Task task = follow_up();
    co_await std::move(task);
}

void LevelFailGuides::SetWorldGuideStep(int) {}

}  // namespace game
