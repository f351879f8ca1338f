/*
 * Wires the window once, on creation: each buy button sends its product through the activity, each
 * side gets its price line, and the last calls set when the window may close. The activity holds
 * the product ids and makes the purchase, while this code holds only the node paths. It is looked
 * up again at each tap, so a pack that is not found leaves the buttons without effect and the
 * price lines unfilled.
 */
#include "game/store/offers/starter_pack_window.h"

#include "engine/object.h"
#include "framework/gamedata/config_extension.h"
#include "framework/gamedata/game_config_group.h"
#include "game/model/services/activity_names.h"
#include "game/store/offers/starter_pack_activity.h"

namespace game {

namespace {

const OfferPriceNodes kLeftPrices{"Root/goods/pack/Discount/Text", "Root/PurchaseButton1/Flag/Text",
                                  "Root/PurchaseButton1/Text"};
const OfferPriceNodes kRightPrices{"Root/goods/pack2/Discount/Text", "Root/PurchaseButton2/Flag/Text",
                                   "Root/PurchaseButton2/Text"};

}  // namespace

// Null when no starter pack is found, since the cast passes a null through; callers test the
// result before using it.
StarterPackActivity* StarterPackWindow::pack() {
    return dynamic_cast<StarterPackActivity*>(find_kind(activity_names::kStarterPack));
}

void StarterPackWindow::on_create() {
    Property().PlayOpenCloseSound = false;
    AnimateAndCloseOutside(*this);
    register_button("Root/PurchaseButton1", [this] {
        if (StarterPackActivity* offer = pack()) offer->Purchase(offer->GetShopConfigIdLeft());
    });
    register_button("Root/PurchaseButton2", [this] {
        if (StarterPackActivity* offer = pack()) offer->Purchase(offer->GetShopConfigIdRight());
    });
    register_button("Root/close", [this] { Close(); });
    if (StarterPackActivity* offer = pack()) {
        show_product(offer->GetShopConfigIdLeft(), kLeftPrices);
        show_product(offer->GetShopConfigIdRight(), kRightPrices);
    }
    play_sound("sfx_open_starterpack", /*force_play=*/true, /*loop=*/false);
    close_on_any_purchase();
    keep_open_while_buying();
}

// Needs both the Shop and the Bundle row. When either is absent it logs and returns, so one bad
// product does not keep the other side from being filled.
void StarterPackWindow::show_product(int shop_config_id, const OfferPriceNodes& nodes) {
    const vexa::GameConfigGroup* game = game_tables();
    const vexa::ShopConfig* shop =
        game ? vexa::ConfigExtension::GetShopConfig(*game, shop_config_id) : nullptr;
    const vexa::BundleConfig* bundle =
        game ? vexa::ConfigExtension::GetBundleConfigByShopId(*game, shop_config_id) : nullptr;
    if (!shop || !bundle) {
        error("no Shop or Bundle row for starter pack product {0}: its price line stays empty",
              shop_config_id);
        return;
    }
    show_price_line(*shop, *bundle, nodes);
}

}  // namespace game
