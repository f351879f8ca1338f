#pragma once
#include "game/model/services/monetisation_services.h"

namespace vexa {
class UIManager;
}

namespace game {

class InnerActivity;

// The window manager the offer kind's windows open on; null before the framework is there.
vexa::UIManager* OfferWindowManager(const InnerActivity& kind);

// Buys the shop row `shop_config_id` through the store for the offer `kind`: its revenue record
// carries the placement and the kind's activity part (its name, not automatic). False when the
// store could not start the purchase.
bool BuyOffer(InnerActivity& kind, RevenuePlacement placement, int shop_config_id);

}  // namespace game
