#include "game/model/services/progression_services.h"

#include "framework/core/logger.h"
#include "game/model/zarn_restaurant.h"

namespace game {

ABTestService::~ABTestService() = default;
std::string ABTestService::Map23ABTestGroup() { return {}; }

ResourceUpdater::~ResourceUpdater() = default;
void ResourceUpdater::UpdateRestaurantResource(ZarnRestaurant& restaurant) {
    vexa::Logger::Error("ZarnRestaurant: map {0} has no resource updater to fetch its bundles",
                        restaurant.ID());
}
void ResourceUpdater::CheckUpdateWorldResource(ZarnWorld&) {}

WeeklyRankReporter::~WeeklyRankReporter() = default;
void WeeklyRankReporter::SendWeeklyRankPlayerInfo() {}

}  // namespace game
