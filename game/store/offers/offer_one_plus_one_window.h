#pragma once
#include <cstdint>
#include <string_view>

#include "game/store/offers/offer_window.h"

namespace game {

class OfferOnePlusOneActivity;

// The buy-one-get-one window: the first three items of the run's bundle twice, as the paid half and
// the free half, the price line, a title naming the price and the undiscounted one, the run's
// countdown with the clock's second hand, and the buy button. A tap outside it while a purchase is on
// its way is ignored; any purchase the store reports closes it.
class OfferOnePlusOneWindow final : public OfferWindow {
public:
    static constexpr std::string_view DefaultPrefabPath = "Activity/OfferOnePlusOne/OfferOnePlusOneWindow";

    // Shows the offer's current run; the opener calls it right after opening.
    void Refresh();

protected:
    void on_create() override;
    void on_tick(float dt) override;

private:
    OfferOnePlusOneActivity* offer();
    std::int32_t remaining_seconds();
};

}  // namespace game
