// The shipped rows of the lobby's offers hold what their kinds and windows read.
#include <gtest/gtest.h>

#include <string>

#include "framework/gamedata/config_extension.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "game/store/offers/offer_one_plus_one_activity.h"
#include "game/store/offers/tests/offer_test_fixture.h"

namespace game::testing {
namespace {

// What the store grants by a shop row's ProductType: a bundle, the bundle twice, a piggy bank's savings.
constexpr int kBundle = 4;
constexpr int kDoubledBundle = 6;
constexpr int kPiggyBank = 5;

// Nothing is put into `overrides` here, so StartOffers works on the tables the game ships. An edit
// to the game data alone can therefore fail this suite.
class ShippedOfferTables : public OfferTest {
protected:
    // The product's shop row of that kind, with its bundle when it grants one; failures otherwise.
    void ExpectProduct(const std::string& where, int shop_id, int product_type, std::size_t least_items = 1) {
        SCOPED_TRACE(where);
        const vexa::GameConfigGroup& game = *manager->GameConfigGroup();
        const vexa::ShopConfig* shop = vexa::ConfigExtension::GetShopConfig(game, shop_id);
        // The helper returns void, so a failed ASSERT leaves only this call: the test goes on to
        // its next product, and SCOPED_TRACE names the row that failed.
        ASSERT_NE(shop, nullptr) << "no Shop row " << shop_id;
        EXPECT_EQ(shop->ProductType, product_type);
        EXPECT_EQ(shop->PurchaseType, 0) << "sold as a consumable";
        // A piggy bank pays out its own savings, so its product is not required to have a Bundle
        // row.
        if (product_type == kPiggyBank) return;
        const vexa::BundleConfig* bundle = vexa::ConfigExtension::GetBundleConfigByShopId(game, shop_id);
        ASSERT_NE(bundle, nullptr) << "no Bundle row for " << shop_id;
        EXPECT_GE(bundle->BundleItemList.size(), least_items);
        EXPECT_EQ(bundle->BundleItemList.size(), bundle->BundleItemCountList.size());
        // Discount is the percentage still paid, not the percentage taken off: with 20, a product
        // at $4.99 shows "-80%" and a former price of 4.99 / 0.20 = $24.95. Zero would leave
        // nothing to divide by.
        EXPECT_GT(bundle->Discount, 0);
        EXPECT_LE(bundle->Discount, 100);
    }
};

TEST_F(ShippedOfferTables, EveryOffersRowsProductsAndBundlesAreThere) {
    StartOffers();
    const vexa::InneractivityConfigGroup& tables = *manager->InneractivityConfigGroup();

    ASSERT_TRUE(tables.StarterPackActivityConfigList && !tables.StarterPackActivityConfigList->empty());
    const vexa::StarterPackActivityConfig& starter = tables.StarterPackActivityConfigList->front();
    ASSERT_EQ(starter.ShopConfigID.size(), 2u) << "the left and the right product";
    for (int shop_id : starter.ShopConfigID) ExpectProduct("starter pack", shop_id, kBundle);

    ASSERT_TRUE(tables.TimePackActivityConfigList && !tables.TimePackActivityConfigList->empty());
    const auto& time_rows = *tables.TimePackActivityConfigList;
    const vexa::TimePackActivityConfig& first = time_rows.front();
    EXPECT_EQ(first.OpenTypeList.size(), first.OpenParamList.size());
    EXPECT_GT(first.OpenDuration, 0u);
    // The rows come in threes, one three per entry of the first row's OpenParamList: 4 entries
    // need 12 rows. It is an ASSERT because the index arithmetic below rests on it.
    ASSERT_EQ(time_rows.size(), 3 * first.OpenParamList.size()) << "a three for every listed level";
    for (std::size_t i = 0; i < time_rows.size(); ++i) {
        ExpectProduct("time pack row " + std::to_string(i), time_rows[i].ShopConfigID, kBundle);
        // Index 1 within a three carries the threshold, so rows 1, 4, 7 and so on are checked.
        if (i % 3 == 1) {
            EXPECT_GT(time_rows[i].money, 0) << "a payer's threshold in row " << i;
        }
    }

    ASSERT_TRUE(tables.OfferOnePlusOneActivityConfigList);
    ASSERT_GE(tables.OfferOnePlusOneActivityConfigList->size(), 2u) << "the smaller and the bigger bundle";
    for (const vexa::OfferOnePlusOneActivityConfig& row : *tables.OfferOnePlusOneActivityConfigList) {
        EXPECT_GT(row.Duration, 0u);
        ExpectProduct("buy-one-get-one row " + std::to_string(row.Id), row.ShopConfigID, kDoubledBundle,
                      OfferOnePlusOneActivity::kShownItems);
    }

    ASSERT_TRUE(tables.PiggyBankActivityConfigList && !tables.PiggyBankActivityConfigList->empty());
    // Starting at 0 lets the first row pass with a level that is not negative; neighbours with
    // equal levels pass too, since the check is >=.
    int previous_level = 0;
    for (const vexa::PiggyBankActivityConfig& row : *tables.PiggyBankActivityConfigList) {
        SCOPED_TRACE("piggy bank row " + std::to_string(row.Id));
        ExpectProduct("its product", row.ShopConfigID, kPiggyBank);
        ASSERT_TRUE(row.DropDiamond.has_value());
        EXPECT_GT(row.DropDiamond->V1, 0);
        // Equal bounds are allowed and mean a fixed drop; V1 above V2 would make the bank drop
        // nothing at all.
        EXPECT_LE(row.DropDiamond->V1, row.DropDiamond->V2);
        EXPECT_LT(row.RewardBegan, row.RewardEnd);
        EXPECT_GT(row.PriceOff, 0);
        EXPECT_LE(row.PriceOff, 100);
        EXPECT_GE(row.UnlockLevel, previous_level) << "the chain's banks unlock in order";
        previous_level = row.UnlockLevel;
    }
}

}  // namespace
}  // namespace game::testing
