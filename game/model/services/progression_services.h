#pragma once
#include <functional>
#include <string>
#include <vector>

#include "framework/assets/asset_version_file.h"

namespace game {

class ZarnRestaurant;
class ZarnWorld;

// The player's A/B test groups. Default: no group.
class ABTestService {
public:
    virtual ~ABTestService();
    // The group of the map 2 and 3 test ("" without one); group "B" plays other map tables.
    virtual std::string Map23ABTestGroup();
};

// Fetches the bundles of restaurants and worlds that are not in the package. Default: nothing is
// fetched; a restaurant's request and a list are logged as errors and reported failed at once, so
// nobody waits for a download that never starts.
class ResourceUpdater {
public:
    virtual ~ResourceUpdater();
    // Fetches a restaurant's bundles; the restaurant hears the progress and the end.
    virtual void UpdateRestaurantResource(ZarnRestaurant& restaurant);
    // Fetches a world's own bundles when they are missing.
    virtual void CheckUpdateWorldResource(ZarnWorld& world);
    // Fetches the listed bundles: `progress` (0..1) while they arrive, then exactly one of `success`
    // and `fail`.
    virtual void DownloadAssetBundleList(const std::vector<vexa::AssetBundleInfo>& list,
                                         std::function<void(float)> progress, std::function<void()> success,
                                         std::function<void()> fail);
};

// The weekly-rank activity's server report. Default: nothing is sent.
class WeeklyRankReporter {
public:
    virtual ~WeeklyRankReporter();
    // Sends the player's tournament record.
    virtual void SendWeeklyRankPlayerInfo();
};

}  // namespace game
