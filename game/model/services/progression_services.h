#pragma once
#include <string>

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
// fetched (a restaurant's request is logged as an error: it would wait for good).
class ResourceUpdater {
public:
    virtual ~ResourceUpdater();
    // Fetches a restaurant's bundles; the restaurant hears the progress and the end.
    virtual void UpdateRestaurantResource(ZarnRestaurant& restaurant);
    // Fetches a world's own bundles when they are missing.
    virtual void CheckUpdateWorldResource(ZarnWorld& world);
};

// The weekly-rank activity's server report. Default: nothing is sent.
class WeeklyRankReporter {
public:
    virtual ~WeeklyRankReporter();
    // Sends the player's tournament record.
    virtual void SendWeeklyRankPlayerInfo();
};

}  // namespace game
