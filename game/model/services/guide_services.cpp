#include "game/model/services/guide_services.h"

namespace game {

LevelFailGuides::~LevelFailGuides() = default;

engine::Task LevelFailGuides::StartGuiderOnLevelFailedUI(ZarnRestaurant*, engine::Object*,
                                                         std::function<void()>) {
    co_return;
}

engine::Task LevelFailGuides::StartGuiderOnLevelRetryUI(ZarnRestaurant*,
                                                        std::function<engine::Task()> follow_up,
                                                        engine::Object*, std::function<void()>, int) {
    if (follow_up) co_await follow_up();
}

void LevelFailGuides::SetWorldGuideStep(int) {}

}  // namespace game
