/*
 * Runs the starter pack, an offer of two products of which buying either one completes the run.
 * The schedule is built from the whole config table, while the products on sale come from its
 * first row alone. Purchase sends the chosen product to the store, and OnPurchaseSuccess later
 * matches the confirmed id against the same two.
 */
#include "game/store/offers/starter_pack_activity.h"

#include "framework/analytics/analytics_events.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "framework/ui/ui_manager.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/services/activity_names.h"
#include "game/store/offers/offer_kind.h"
#include "game/store/offers/starter_pack_window.h"

namespace game {

StarterPackActivity::StarterPackActivity() {
    _activity_name = activity_names::kStarterPack;
    ActivityDebugDisplayName = "新手礼包";
    // A cap on the kind's openings, which still lets a second run open: the sum must exceed it.
    _max_open_times = 1;
}

// Without tables the list is empty, so no run can be scheduled from it.
std::vector<InnerActivityConfig> StarterPackActivity::create_config_list() {
    const vexa::InneractivityConfigGroup* tables = OfferTables(*this);
    return tables ? PassedSublevelRules(tables->StarterPackActivityConfigList)
                  : std::vector<InnerActivityConfig>{};
}

// Null when the tables or the list are absent or the list is empty, which product turns into an id
// of 0.
const vexa::StarterPackActivityConfig* StarterPackActivity::first_row() const {
    const vexa::InneractivityConfigGroup* tables = OfferTables(*this);
    if (!tables || !tables->StarterPackActivityConfigList || tables->StarterPackActivityConfigList->empty())
        return nullptr;
    return &tables->StarterPackActivityConfigList->front();
}

int StarterPackActivity::product(std::size_t side) const {
    const vexa::StarterPackActivityConfig* row = first_row();
    // The size is checked before indexing: a row listing one product answers side 0, while side 1
    // logs an error and gives 0.
    if (!row || row->ShopConfigID.size() <= side) {
        error("the first starter pack row lists no product {0}", side);
        return 0;
    }
    return row->ShopConfigID[side];
}

int StarterPackActivity::GetShopConfigIdLeft() const { return product(0); }
int StarterPackActivity::GetShopConfigIdRight() const { return product(1); }

bool StarterPackActivity::TryPopupMainWindow(ActivityWindow*& window, bool ignoreInterval) {
    // The analytics event is sent only once the base class has really shown the window, so refused
    // popups are not counted.
    if (!InnerActivity::TryPopupMainWindow(window, ignoreInterval)) return false;
    vexa::AnalyticsEvents::AddFTEEvent(vexa::FTEEvent::FTE_EVENT_STARTER_PACK_POP);
    return true;
}

ActivityWindow* StarterPackActivity::OpenMainWindow() {
    vexa::UIManager* ui = OfferWindowManager(*this);
    return ui ? ui->OpenWindow<StarterPackWindow>(vexa::UILayer::Common) : nullptr;
}

void StarterPackActivity::OnPurchaseSuccess(const VerifiedPurchase& purchase) {
    // Checked first, so purchases made without a run do not look up products or log errors about
    // missing ones.
    if (!CurrentActivity()) return;
    const int id = purchase.shop_config.Id;
    // The test for 0 matters because a missing product is also 0 and would otherwise match a
    // purchase without an id.
    if (id != 0 && (id == GetShopConfigIdLeft() || id == GetShopConfigIdRight()))
        CompleteCurrentActivity(true);
}

void StarterPackActivity::Purchase(int shop_config_id) {
    // 0 is what the product getters return when nothing is configured, so no purchase is started
    // for it.
    if (shop_config_id == 0) return;
    BuyOffer(*this, RevenuePlacement::StarterPack, shop_config_id);
}

}  // namespace game
