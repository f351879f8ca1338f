// The whole game buying the lobby's offers from the desktop store against the local game server: an
// offer's buy button starts the purchase, the server verifies it, the store grants the product once
// and reports it, the offer completes its run and its window closes.
#include <gtest/gtest.h>

#include "app/tests/account_startup_test.h"
#include "app/tests/run_windows.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "game/liveops/activity_kind_order.h"
#include "game/liveops/activity_kinds.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/zarn_currency_manager.h"
#include "game/store/offers/offer_one_plus_one_activity.h"
#include "game/store/offers/offer_one_plus_one_window.h"
#include "game/store/offers/piggy_bank_activity.h"
#include "game/store/offers/piggy_bank_small_windows.h"
#include "game/store/offers/piggy_bank_window.h"
#include "game/store/offers/starter_pack_activity.h"
#include "game/store/offers/starter_pack_window.h"
#include "game/store/offers/time_pack_activity.h"
#include "game/store/offers/time_pack_window.h"
#include "game/store/store_manager.h"

namespace game::testing {
namespace {

// Each test starts its own run, so the balances and grant counts it compares belong to that run
// alone. The static helpers need only the run they are given, while Ready and Buy also use the
// base fixture's waiting and request counting.
class OfferPurchaseRun : public AccountStartUpTest {
protected:
    static StoreManager* Store(GameProcess& run) { return run.Subsystem<StoreManager>(); }
    template <class Kind>
    static Kind* Offer(GameProcess& run) {
        // Gives null both when the manager is absent and when it holds no activity of this kind,
        // so tests assert the result before using it.
        auto* manager = run.Subsystem<InnerActivityManager>();
        return manager ? manager->GetActivity<Kind>() : nullptr;
    }
    // The pointers are followed unchecked, so tests call this only after Ready has held.
    static int Diamonds(GameProcess& run) { return Zarn(run)->Currency()->Diamond(); }
    // Counts purchases, not rewards: the bundle delivered twice adds 200 diamonds but still counts
    // as one.
    static int Granted(GameProcess& run) { return Account(run)->Storage()->GrantedPurchases().Count(); }
    // The store is waited for only once the start-up has succeeded. The null check lets the wait
    // go on while the run has no store yet.
    bool Ready(GameProcess& run) {
        return Started(run) && Until(run, [&] { return Store(run) && Store(run)->IsInitialized(); });
    }
    template <class Window>
    static Window* Shown(GameProcess& run) {
        // The window is looked up afresh on each poll, and existing is not enough: it must have
        // reached Opened. The wait's own result is ignored, so the state is tested again at the
        // end and a timeout gives null.
        Window* window = nullptr;
        run.RunUntil(
            [&] {
                window = RunWindow<Window>(run);
                return window && window->State() == vexa::WindowUI::WindowState::Opened;
            },
            300);
        return window && window->State() == vexa::WindowUI::WindowState::Opened ? window : nullptr;
    }
    template <class Window>
    static bool Gone(GameProcess& run) {
        // Waits until the lookup finds no window at all, not merely one that is closing. Tests
        // leave their earlier window pointer alone after this.
        return run.RunUntil([&] { return RunWindow<Window>(run) == nullptr; }, 300);
    }
    // The button tapped, and the purchase it starts carried to its fulfilment.
    void Buy(GameProcess& run, const vexa::WindowUI& window, const std::string& button) {
        // Read before the tap, because the count covers the whole run and only the increase
        // belongs to this purchase.
        const int fulfilled = Requests("/api/game/payment/fullfill");
        taps.TapAt(run, window, button);
        // Exactly one more fulfilment is accepted, so a second one sent before the network falls
        // idle makes the wait fail. Waiting for idle also lets the answer arrive before the caller
        // reads the balance. A failed assertion leaves only this helper, and the test itself
        // carries on.
        ASSERT_TRUE(Until(run, [&] {
            return Requests("/api/game/payment/fullfill") == fulfilled + 1 && !run.WaitsOnNetwork();
        }));
    }

    PlayerTaps taps{&clock, 1000};
};

TEST_F(OfferPurchaseRun, TheStarterPackTakesTheStoresPlaceAndItsPurchaseIsGrantedOnceAndEndsTheRun) {
    auto run = Start("device");
    ASSERT_TRUE(Ready(*run));
    StarterPackActivity* pack = Offer<StarterPackActivity>(*run);
    ASSERT_NE(pack, nullptr);
    EXPECT_FALSE(pack->CheckOpen(false)) << "below the shipped row's sublevel 2-3";
    Store(*run)->OpenStoreWindow(RevenuePlacement::BuyEnergy, StorePageType::Whole, StoreFocusType::Diamond);
    // An absence can't be waited for, so a few frames are run in which the window could have
    // appeared.
    run->RunFrames(10);
    EXPECT_EQ(RunWindow<StarterPackWindow>(*run), nullptr) << "no run: the store has its own place";

    // Levels are packed as restaurant * 1000 + level * 10 + sublevel: 1023 is restaurant 1, level
    // 2, sublevel 3.
    Zarn(*run)->Storage()->SetRealMaxLevel(1023);
    ASSERT_TRUE(pack->CheckOpen(false));
    // Two placements are tried in a row and checked together: if either led to the pack, its
    // window would be found below.
    Store(*run)->OpenStoreWindow(RevenuePlacement::Lobby, StorePageType::Breviary, StoreFocusType::None);
    Store(*run)->OpenStoreWindow(RevenuePlacement::BattlePass, StorePageType::Whole, StoreFocusType::Diamond);
    run->RunFrames(10);
    EXPECT_EQ(RunWindow<StarterPackWindow>(*run), nullptr) << "the lobby and the battle pass open the store";
    // The same call as the first one in this test, so the open run is what makes the pack appear
    // now.
    Store(*run)->OpenStoreWindow(RevenuePlacement::BuyEnergy, StorePageType::Whole, StoreFocusType::Diamond);
    StarterPackWindow* window = Shown<StarterPackWindow>(*run);
    ASSERT_NE(window, nullptr) << "from anywhere else the open starter pack is offered";

    // The right product: 600 diamonds among its rewards, granted once the server verified it.
    const int before = Diamonds(*run);
    Buy(*run, *window, "Root/PurchaseButton2");
    EXPECT_EQ(Diamonds(*run), before + 600);
    EXPECT_EQ(Granted(*run), 1);
    EXPECT_EQ(pack->CurrentActivity(), nullptr) << "the verified purchase completed the run";
    EXPECT_TRUE(Gone<StarterPackWindow>(*run)) << "the reported purchase closed the window";
    // Restoring goes over the purchases again after the grant is recorded. The network wait and
    // the extra frames give a repeated grant time to show in the balance.
    Store(*run)->RestorePurchase();
    ASSERT_TRUE(Until(*run, [&] { return !run->WaitsOnNetwork(); }));
    run->RunFrames(30);
    EXPECT_EQ(Diamonds(*run), before + 600) << "granted once";
    Store(*run)->OpenStoreWindow(RevenuePlacement::BuyEnergy, StorePageType::Whole, StoreFocusType::Diamond);
    run->RunFrames(10);
    EXPECT_EQ(RunWindow<StarterPackWindow>(*run), nullptr) << "the pack ended: the store has its place back";
}

TEST_F(OfferPurchaseRun, TheTimePackOffersTheRowOfThePlayersPurchasesAndItsPurchaseEndsTheRun) {
    auto run = Start("device");
    ASSERT_TRUE(Ready(*run));
    TimePackActivity* pack = Offer<TimePackActivity>(*run);
    ASSERT_NE(pack, nullptr);
    // At the shipped rows' first sublevel, 1-3-1, a player who never paid is offered the first row.
    Zarn(*run)->Storage()->SetRealMaxLevel(1031);
    Zarn(*run)->Storage()->SetMaxLevel(1031);
    ASSERT_TRUE(pack->CheckOpen(false));
    ASSERT_NE(pack->OfferedRow(), nullptr);
    EXPECT_EQ(pack->OfferedRow()->ShopConfigID, 93);
    pack->OpenMainWindow();
    TimePackWindow* window = Shown<TimePackWindow>(*run);
    ASSERT_NE(window, nullptr);
    const int before = Diamonds(*run);
    Buy(*run, *window, "Root/PurchaseButton");
    EXPECT_EQ(Diamonds(*run), before + 150);
    EXPECT_EQ(Granted(*run), 1);
    EXPECT_EQ(pack->CurrentActivity(), nullptr);
    EXPECT_TRUE(Gone<TimePackWindow>(*run));
    // The level is still 1031 here, so the refusal comes from the purchase and not from the level.
    EXPECT_FALSE(pack->CheckOpen(false)) << "bought, the level is used up";

    // Now a payer ($1.99 paid, below the second three's $10 threshold), at the next listed sublevel.
    EXPECT_EQ(Account(*run)->Storage()->RevenueUSDCents(), 199u);
    Zarn(*run)->Storage()->SetRealMaxLevel(2031);
    Zarn(*run)->Storage()->SetMaxLevel(2031);
    ASSERT_TRUE(pack->CheckOpen(false));
    // The row follows what the player has paid: 93 was offered at nothing paid, 97 at 199 cents.
    EXPECT_EQ(pack->OfferedRow()->ShopConfigID, 97);
}

TEST_F(OfferPurchaseRun, TheBuyOneGetOneBundleIsDeliveredTwiceOnceAndEndsTheRun) {
    auto run = Start("device");
    ASSERT_TRUE(Ready(*run));
    OfferOnePlusOneActivity* offer = Offer<OfferOnePlusOneActivity>(*run);
    ASSERT_NE(offer, nullptr);
    EXPECT_FALSE(offer->CanOpen()) << "below the shipped rows' sublevel 1-3-3";
    Zarn(*run)->Storage()->SetRealMaxLevel(1033);
    ASSERT_TRUE(offer->CanOpen());
    // CanOpen only answers whether a run may start, so the run is opened explicitly, with the
    // bundle size chosen here.
    offer->Open(/*bigger_bundle=*/false);
    offer->OpenMainWindow();
    OfferOnePlusOneWindow* window = Shown<OfferOnePlusOneWindow>(*run);
    ASSERT_NE(window, nullptr);
    // The smaller bundle holds 100 diamonds, delivered twice.
    const int before = Diamonds(*run);
    Buy(*run, *window, "Root/BuyButton");
    EXPECT_EQ(Diamonds(*run), before + 200);
    EXPECT_EQ(Granted(*run), 1);
    EXPECT_EQ(offer->CurrentActivity(), nullptr) << "the verified purchase completed the run";
    EXPECT_TRUE(Gone<OfferOnePlusOneWindow>(*run));
}

TEST_F(OfferPurchaseRun, AFullPiggyBankBoughtPaysOutItsDiamondsOnceAndTheNextBankOpens) {
    auto run = Start("device");
    ASSERT_TRUE(Ready(*run));
    PiggyBankActivity* bank = Offer<PiggyBankActivity>(*run);
    ASSERT_NE(bank, nullptr);
    Zarn(*run)->Storage()->SetRealMaxLevel(1033);
    ASSERT_TRUE(bank->CheckOpen(false));
    // Asserted because the 500 used below is this bank's full amount.
    ASSERT_EQ(bank->CurrentActivity()->Config.Id, 1);
    bank->CurrentActivity()->Storage->SetProgress(500);  // the shipped first bank, full
    bank->OpenMainWindow();
    PiggyBankWindow* window = Shown<PiggyBankWindow>(*run);
    ASSERT_NE(window, nullptr);
    const int before = Diamonds(*run);
    Buy(*run, *window, "Root/PurchaseButton");
    // The diamonds are already in the balance before the pay-out window is tapped, so that window
    // must not add them again.
    EXPECT_EQ(Diamonds(*run), before + 500);
    EXPECT_EQ(Granted(*run), 1);
    EXPECT_EQ(bank->CurrentActivity(), nullptr) << "the verified purchase completed the run";
    PiggyBankRewardWindow* payout = Shown<PiggyBankRewardWindow>(*run);
    ASSERT_NE(payout, nullptr) << "the bank's own pay-out window";
    EXPECT_EQ(payout->Reward().Count, 500);
    EXPECT_NE(RunWindow<PiggyBankWindow>(*run), nullptr) << "the bank stays until the pay-out is collected";
    taps.TapAt(*run, *payout, "Root/Button");
    EXPECT_TRUE(Gone<PiggyBankRewardWindow>(*run));
    EXPECT_TRUE(Gone<PiggyBankWindow>(*run));
    EXPECT_EQ(Diamonds(*run), before + 500) << "the flight only shows them";

    ASSERT_TRUE(bank->CheckOpen(false));
    EXPECT_EQ(bank->CurrentActivity()->Config.Id, 2) << "the chain's next bank";
    // The new bank starts from its own 200, with nothing left of the 500 just paid out.
    EXPECT_EQ(bank->Savings(), 200);
}

// With the lobby's offers the program builds every kind of the engine: none of its places is left to
// a stand-in.
TEST_F(OfferPurchaseRun, EveryPlaceOfTheEngineHoldsTheKindBuiltForIt) {
    auto run = Start("device");
    // Only the start-up is needed, since nothing is bought here.
    ASSERT_TRUE(Started(*run));
    const std::vector<InnerActivity*>& kinds = run->Subsystem<InnerActivityManager>()->ActivityList();
    ASSERT_EQ(kinds.size(), kActivityKindOrder.size());
    for (const InnerActivity* kind : kinds) {
        // Must come before the cast: a null entry would also cast to null and pass as a real kind.
        ASSERT_NE(kind, nullptr);
        EXPECT_EQ(dynamic_cast<const StandInActivity*>(kind), nullptr) << kind->ActivityName();
    }
}

}  // namespace
}  // namespace game::testing
