/*
 * Supplies the base behaviour for A/B groups, bundle downloads and the weekly-rank report when no
 * real service overrides it. Download requests with someone waiting on them end in an immediate
 * failure report; the others do nothing.
 */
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
    // The restaurant is already marked Downloading: without this report it would stay so for good.
    restaurant.OnDownloadResourceFailed();
}
// Stays silent, unlike the restaurant request: the signature has no callback through which to
// report a failure.
void ResourceUpdater::CheckUpdateWorldResource(ZarnWorld&) {}
void ResourceUpdater::DownloadAssetBundleList(const std::vector<vexa::AssetBundleInfo>& list,
                                              std::function<void(float)>, std::function<void()>,
                                              std::function<void()> fail) {
    vexa::Logger::Error("ResourceUpdater: no resource updater to fetch {0} bundles", static_cast<int>(list.size()));
    // Runs before this method returns, so the caller's state must be ready beforehand. The test
    // matters because calling an empty std::function throws.
    if (fail) fail();
}

WeeklyRankReporter::~WeeklyRankReporter() = default;
void WeeklyRankReporter::SendWeeklyRankPlayerInfo() {}

}  // namespace game
