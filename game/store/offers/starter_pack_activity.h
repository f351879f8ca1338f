#pragma once
#include <vector>

#include "game/liveops/inner_activity.h"

namespace vexa {
struct StarterPackActivityConfig;
}

namespace game {

// The starter pack: an early offer of two products side by side, open once the player has passed its
// row's sublevel, with one window. Buying either product completes the run. Whichever row a run
// belongs to, the two products are those of the first row. While a run is open the store shows this
// offer in place of its window from most places (StoreService::OpenStoreWindow).
class StarterPackActivity final : public InnerActivity {
public:
    StarterPackActivity();

    // The first row's left and right products (ShopConfig ids); 0 when the row lists none.
    int GetShopConfigIdLeft() const;
    int GetShopConfigIdRight() const;

    bool TryPopupMainWindow(ActivityWindow*& window, bool ignoreInterval) override;
    ActivityWindow* OpenMainWindow() override;
    void OnPurchaseSuccess(const VerifiedPurchase& purchase) override;

    // A buy button: the product through the store, tagged as the starter pack's.
    void Purchase(int shop_config_id);

protected:
    std::vector<InnerActivityConfig> create_config_list() override;

private:
    const vexa::StarterPackActivityConfig* first_row() const;
    int product(std::size_t side) const;
};

}  // namespace game
