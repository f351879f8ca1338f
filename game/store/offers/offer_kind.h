#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "game/liveops/inner_activity_config.h"
#include "game/model/services/monetisation_services.h"

namespace vexa {
struct InneractivityConfigGroup;
class UIManager;
}  // namespace vexa

namespace game {

class InnerActivity;

// The window manager the offer kind's windows open on; null before the framework is there.
vexa::UIManager* OfferWindowManager(const InnerActivity& kind);
// The activity tables the offer kind's engine loaded; null before it has them.
const vexa::InneractivityConfigGroup* OfferTables(const InnerActivity& kind);

// The open rule of an offer's row that opens once the highest passed sublevel has reached the row's
// UnlockLevel (condition 1): runs of its Duration, reopened after its OpenInterval under the same
// condition, up to its CompletedTimesLimit; the row is its origin.
template <class Row>
InnerActivityConfig PassedSublevelRule(const Row& row) {
    InnerActivityConfig rule;
    rule.Id = row.Id;
    rule.OpenTypeList = std::vector<std::int32_t>{1};
    rule.OpenParamList = {row.UnlockLevel};
    rule.OpenDuration = row.Duration;
    rule.OpenInterval = row.OpenInterval;
    rule.EnableReopen = true;
    rule.CompletedTimesLimit = row.CompletedTimesLimit;
    rule.SetOriginConfig(&row);
    return rule;
}

// A PassedSublevelRule for each of the offer's rows, in table order; none without the table.
template <class Row>
std::vector<InnerActivityConfig> PassedSublevelRules(const std::optional<std::vector<Row>>& rows) {
    std::vector<InnerActivityConfig> rules;
    if (rows)
        for (const Row& row : *rows) rules.push_back(PassedSublevelRule(row));
    return rules;
}

// Buys the shop row `shop_config_id` through the store for the offer `kind`: its revenue record
// carries the placement and the kind's activity part (its name, not automatic). False when the
// store could not start the purchase.
bool BuyOffer(InnerActivity& kind, RevenuePlacement placement, int shop_config_id);

}  // namespace game
