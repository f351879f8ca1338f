#pragma once
#include <string>

namespace game {

// The price line of an offer window, from the store's price text and the bundle's paid percentage:
// the discount "-{0}%" (100 minus the paid percentage), the undiscounted price "{0} {1}" (the
// currency text and the amount divided by the paid fraction, to the hundredth, halves to even) and
// the store's price as it came.
struct OfferPriceTexts {
    std::string Discount;
    std::string Undiscounted;
    std::string Price;
};

OfferPriceTexts MakeOfferPriceTexts(const std::string& store_price, int paid_percent);

}  // namespace game
