/*
 * Reaches from an offer kind through its live-ops manager to the window manager and the activity
 * tables, and passes its purchases on to the store service.
 */
#include "game/store/offers/offer_kind.h"

#include "framework/analytics/revenue_param.h"
#include "framework/framework.h"
#include "game/liveops/inner_activity.h"
#include "game/liveops/inner_activity_manager.h"

namespace game {

vexa::UIManager* OfferWindowManager(const InnerActivity& kind) {
    InnerActivityManager* manager = kind.ActivityManager();
    // Each link is tested before the next is followed, so a kind without a manager, or a manager
    // without a framework, yields null.
    vexa::Framework* framework = manager ? manager->Framework() : nullptr;
    return framework ? framework->UIManager() : nullptr;
}

const vexa::InneractivityConfigGroup* OfferTables(const InnerActivity& kind) {
    InnerActivityManager* manager = kind.ActivityManager();
    return manager ? manager->InneractivityConfigGroup() : nullptr;
}

bool BuyOffer(InnerActivity& kind, RevenuePlacement placement, int shop_config_id) {
    const vexa::ActivityParam activity(kind.ActivityName(), false, "", 0);
    return kind.Services().Get<StoreService>().Purchase(
        shop_config_id, MakeRevenueParam(placement, shop_config_id, &activity));
}

}  // namespace game
