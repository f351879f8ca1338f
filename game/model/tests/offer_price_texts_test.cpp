#include "game/model/offer_price_texts.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(OfferPriceTexts, TheDiscountTheUndiscountedPriceToTheNearestHundredthAndTheStorePrice) {
    struct Case {
        const char* price;
        int paid;  // the percentage of the undiscounted price that is charged
        const char* discount;
        const char* undiscounted;
    };
    const Case cases[] = {
        {"$4.99", 50, "-50%", "$ 9.98"},
        {"$4.99", 100, "-0%", "$ 4.99"},
        {"$0.99", 100, "-0%", "$ 0.99"},
        // 0.99 / 0.40 is 2.475 in single precision, a little below the half: 2.47.
        {"$0.99", 40, "-60%", "$ 2.47"},
        // 9.99 / 0.40 is 24.974998 in single precision.
        {"$9.99", 40, "-60%", "$ 24.97"},
        {"US$0.99", 30, "-70%", "US$ 3.3"},
        {"€1.99", 80, "-20%", "€ 2.49"},
        // Nothing charged is nothing to divide by: the store price stands.
        {"$1.25", 0, "-100%", "$ 1.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price + std::string(" at ") + std::to_string(c.paid));
        const OfferPriceTexts texts = MakeOfferPriceTexts(c.price, c.paid);
        EXPECT_EQ(texts.Discount, c.discount);
        EXPECT_EQ(texts.Undiscounted, c.undiscounted);
        EXPECT_EQ(texts.Price, c.price);
    }
}

}  // namespace
}  // namespace game
