#pragma once
#include <string_view>

#include "game/store/offers/offer_window.h"

namespace game {

class StarterPackActivity;

// The starter pack's window: its two products side by side, each with its price line and buy
// button. It opens and closes without sounds of its own but plays its opening tune; a tap outside
// it while a purchase is on its way is ignored, and any purchase the store reports closes it.
class StarterPackWindow final : public OfferWindow {
public:
    static constexpr std::string_view DefaultPrefabPath = "Activity/StarterPack/StarterPack";

protected:
    void on_create() override;

private:
    StarterPackActivity* pack();
    void show_product(int shop_config_id, const OfferPriceNodes& nodes);
};

}  // namespace game
