// The whole game buying an event pack from the desktop store against the local game server: the pack
// window's buy button starts the purchase, the server verifies it, the store grants the bundle and
// reports it, the pack completes its run and its window closes, and the ladder moves between the runs.
#include <gtest/gtest.h>

#include <cstdint>

#include "app/tests/account_startup_test.h"
#include "app/tests/run_windows.h"
#include "framework/gamedata/cook_storage.h"
#include "game/events/restaurant_modes/event_restaurant_manager.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/zarn_currency_manager.h"
#include "game/store/offers/event_pack_activity.h"
#include "game/store/offers/event_pack_window.h"
#include "game/store/store_manager.h"
#include "platform/desktop_purchase_store.h"

namespace game::testing {
namespace {

using Answer = platform::PurchaseDialogueAnswer;

class EventPackPurchaseRun : public AccountStartUpTest {
protected:
    static StoreManager* Store(GameProcess& run) { return run.Subsystem<StoreManager>(); }
    static SpecialPackActivity* Pack(GameProcess& run) {
        auto* manager = run.Subsystem<InnerActivityManager>();
        return manager ? manager->GetActivity<SpecialPackActivity>() : nullptr;
    }
    static int Diamonds(GameProcess& run) { return Zarn(run)->Currency()->Diamond(); }
    static vexa::CookStorage& Cook(GameProcess& run) { return *Zarn(run)->Storage(); }
    static const vexa::ActivityDataStorage& Record(SpecialPackActivity& pack) {
        return **pack.GroupStorage->ActivityDataDict().Find(1);
    }
    bool Ready(GameProcess& run) {
        return Started(run) && Until(run, [&] { return Store(run) && Store(run)->IsInitialized(); });
    }
    // A new run of the pack, its window opened and shown; null when a step failed (reported).
    SpecialPackWindow* OpenRun(GameProcess& run) {
        SpecialPackActivity& pack = *Pack(run);
        pack.OpenByActivity();
        if (!pack.IsOpen()) {
            ADD_FAILURE() << "the run did not open in the special mode";
            return nullptr;
        }
        auto* window = dynamic_cast<SpecialPackWindow*>(pack.OpenMainWindow());
        if (!window ||
            !run.RunUntil([&] { return window->State() == vexa::WindowUI::WindowState::Opened; }, 300)) {
            ADD_FAILURE() << "the pack's window did not open";
            return nullptr;
        }
        return window;
    }
    // The buy button of the run's window tapped, and the purchase carried to its fulfilment.
    void Buy(GameProcess& run, SpecialPackWindow& window) {
        const int fulfilled = Requests("/api/game/payment/fullfill");
        taps.TapAt(run, window, "Root/PurchaseButton");
        ASSERT_TRUE(Until(run, [&] {
            return Requests("/api/game/payment/fullfill") == fulfilled + 1 && !run.WaitsOnNetwork();
        }));
    }
    static bool Gone(GameProcess& run) {
        return run.RunUntil([&] { return RunWindow<SpecialPackWindow>(run) == nullptr; }, 300);
    }

    PlayerTaps taps{&clock, 1000};
};

TEST_F(EventPackPurchaseRun, ThePacksLadderMovesUpAfterBoughtRunsAndDownAfterOthersThroughTheStore) {
    auto run = Start("device");
    ASSERT_TRUE(Ready(*run));
    ASSERT_NE(Pack(*run), nullptr);
    run->Subsystem<SpecialRestaurantManager>()->SetSpecialMode(true);
    SpecialPackActivity& pack = *Pack(*run);

    // A new player's first run offers the first rung: its bundle (60 diamonds and two boosts) is
    // granted once the server verified the purchase, the report completes the run and closes the window.
    const int before = Diamonds(*run);
    SpecialPackWindow* window = OpenRun(*run);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(pack.ShownRung(), nullptr);
    EXPECT_EQ(pack.ShownRung()->ShopConfigID, 81);
    Buy(*run, *window);
    EXPECT_EQ(Diamonds(*run), before + 60);
    EXPECT_EQ(pack.CurrentActivity(), nullptr) << "the verified purchase completed the run";
    EXPECT_EQ(Record(pack).Status(), static_cast<int>(InnerActivity::ActivityStatus::Completed));
    EXPECT_TRUE(Gone(*run)) << "the reported purchase closed the pack's window";
    EXPECT_EQ(Cook(*run).SpecialPackConfigChooseId(), 1) << "the first close always saves 1";

    // Rung 1 is the first row again; bought, the ladder moves up to rung 2.
    window = OpenRun(*run);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(pack.ShownRung()->ShopConfigID, 81);
    Buy(*run, *window);
    EXPECT_EQ(Diamonds(*run), before + 120);
    EXPECT_EQ(Cook(*run).SpecialPackConfigChooseId(), 2);
    EXPECT_EQ(Account(*run)->Storage()->GrantedPurchases().Count(), 2) << "each purchase granted once";

    // Rung 2 offers the second row's product. The player presses buy and cancels the store's
    // dialogue: nothing is granted, the run stays open, and yet it counts as bought-into.
    window = OpenRun(*run);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(pack.ShownRung()->ShopConfigID, 82);
    run->Purchases().Store().GetSettings().answer.kind = Answer::Kind::Cancel;
    taps.TapAt(*run, *window, "Root/PurchaseButton");
    run->RunFrames(30);
    EXPECT_EQ(Diamonds(*run), before + 120);
    ASSERT_NE(pack.CurrentActivity(), nullptr) << "a cancelled purchase leaves the run open";
    EXPECT_TRUE(Record(pack).IsPurchase());
    window->Close();
    pack.CloseActiviy(InnerActivity::ActivityStatus::TimeEnd);
    EXPECT_EQ(Cook(*run).SpecialPackConfigChooseId(), 3) << "the pressed button moved it up";

    // A run left to end, its button never pressed, moves it down.
    ASSERT_TRUE(Gone(*run));
    window = OpenRun(*run);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(pack.ShownRung()->ShopConfigID, 83);
    EXPECT_FALSE(Record(pack).IsPurchase()) << "a new run starts not bought-into";
    pack.CloseActiviy(InnerActivity::ActivityStatus::TimeEnd);
    EXPECT_EQ(Cook(*run).SpecialPackConfigChooseId(), 2);
    EXPECT_EQ(Account(*run)->Storage()->GrantedPurchases().Count(), 2);
}

}  // namespace
}  // namespace game::testing
