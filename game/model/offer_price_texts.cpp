#include "game/model/offer_price_texts.h"

#include <cmath>

#include "framework/localize/localize_manager.h"
#include "platform/format.h"

namespace game {

OfferPriceTexts MakeOfferPriceTexts(const std::string& store_price, int paid_percent) {
    const auto [currency, amount] = vexa::LocalizeManager::GetCurrencyInfo(store_price);
    // A bundle without a paid percentage is shown at its store price: there is nothing to divide by.
    const float full = paid_percent != 0 ? amount / (static_cast<float>(paid_percent) / 100.f) : amount;
    // nearbyint rounds in the current mode, to nearest with halves to even.
    const double rounded = std::nearbyint(static_cast<double>(full) * 100.0) / 100.0;
    return {platform::Format("-{0}%", 100 - paid_percent), platform::Format("{0} {1}", currency, rounded),
            store_price};
}

}  // namespace game
