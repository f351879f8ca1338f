// The whole game buying from the desktop store against the local game server, a run killed in the
// middle of a purchase, and what the membership bought gives the player.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/tests/account_startup_test.h"
#include "app/tests/run_windows.h"
#include "build_settings/game_server.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/save/storage_manager.h"
#include "framework/ui/ui_manager.h"
#include "game/features/minigames/tile_match_small_windows.h"
#include "game/features/minigames/tile_match_window.h"
#include "game/guide/world_guide_manager.h"
#include "game/lobby/lobby_hud_features.h"
#include "game/lobby/lobby_scene.h"
#include "game/lobby/top_ui.h"
#include "game/lobby/world_main_ui.h"
#include "game/lobby/world_ui.h"
#include "game/model/services/monetisation_services.h"
#include "game/model/services/scene_router.h"
#include "game/model/services/world_guide_types.h"
#include "game/model/zarn_currency_manager.h"
#include "game/rewards/claim_reward_window.h"
#include "game/rewards/common_reward_item_ui.h"
#include "game/store/membership_mgr.h"
#include "game/store/membership_windows.h"
#include "game/store/store_item_cells.h"
#include "game/store/store_manager.h"
#include "game/store/store_window.h"
#include "platform/desktop_purchase_store.h"

namespace game::testing {
namespace {

// The run's purchase store as the program has it, except that the confirmation of a purchase never
// reaches it: the program is killed at that instant.
class KilledAtTheConfirmation final : public platform::PurchaseStore,
                                      public platform::StoreListener,
                                      public platform::StoreController,
                                      public platform::StoreExtensions {
public:
    explicit KilledAtTheConfirmation(platform::PurchaseStore& store) : _store(store) {}
    bool killed = false;

    void Initialize(const platform::ProductCatalogue& catalogue, platform::StoreListener& listener) override {
        _game = &listener;
        _store.Initialize(catalogue, *this);
    }
    void RemoveListener(const platform::StoreListener& listener) override {
        if (_game != &listener) return;
        _game = nullptr;
        _store.RemoveListener(*this);
    }
    platform::SubscriptionInfo GetSubscriptionInfo(const platform::Product& product) const override {
        return _store.GetSubscriptionInfo(product);
    }
    void Poll() override { _store.Poll(); }

    void OnInitialized(platform::StoreController& controller,
                       platform::StoreExtensions& extensions) override {
        _controller = &controller;
        _extensions = &extensions;
        if (_game) _game->OnInitialized(*this, *this);
    }
    void OnInitializeFailed(platform::InitializationFailureReason reason,
                            const std::optional<std::string>& message) override {
        if (_game) _game->OnInitializeFailed(reason, message);
    }
    platform::PurchaseProcessingResult ProcessPurchase(const platform::Product& product) override {
        return _game ? _game->ProcessPurchase(product) : platform::PurchaseProcessingResult::Pending;
    }
    void OnPurchaseFailed(const platform::Product& product, platform::PurchaseFailureReason reason) override {
        if (_game) _game->OnPurchaseFailed(product, reason);
    }

    const platform::Product* FindProduct(std::string_view id) const override {
        return _controller->FindProduct(id);
    }
    void InitiatePurchase(const platform::Product& product) override {
        _controller->InitiatePurchase(product);
    }
    void ConfirmPendingPurchase(const platform::Product&) override { killed = true; }
    void RestoreTransactions(std::function<void(bool)> on_result) override {
        _extensions->RestoreTransactions(std::move(on_result));
    }

private:
    platform::PurchaseStore& _store;
    platform::StoreListener* _game = nullptr;
    platform::StoreController* _controller = nullptr;
    platform::StoreExtensions* _extensions = nullptr;
};

constexpr int kWeekly = 8;  // the weekly membership

class StorePurchaseRun : public AccountStartUpTest {
protected:
    static StoreManager* Store(GameProcess& run) { return run.Subsystem<StoreManager>(); }
    static int Diamonds(GameProcess& run) { return Zarn(run)->Currency()->Diamond(); }
    static int Unconfirmed(platform::DesktopPurchaseStore& store) {
        int count = 0;
        for (const auto& p : store.Purchases())
            count += p.state == platform::DesktopPurchaseStore::Purchase::State::Unconfirmed;
        return count;
    }
    // A started run whose store has initialised.
    bool Ready(GameProcess& run) {
        return Started(run) && Until(run, [&] { return Store(run) && Store(run)->IsInitialized(); });
    }
    // In a ready run in the first level: wins it, so the way out leads to the lobby.
    static bool WinTheFirstLevel(GameProcess& run) {
        auto* level = dynamic_cast<RestaurantScene*>(Scene(run));
        if (!level || !level->HasParam() || !level->LevelParam().Sublevel) return false;
        Zarn(run)->FinishLevel(level->LevelParam().Sublevel->Level());
        return true;
    }
    // The weekly membership bought, verified and fulfilled: the run's first purchase.
    bool BuyTheWeeklyMembership(GameProcess& run) {
        return Store(run)->Purchase(kWeekly, MakeRevenueParam(RevenuePlacement::Subscription, kWeekly)) &&
               Until(run,
                     [&] { return Requests("/api/game/payment/fullfill") == 1 && !run.WaitsOnNetwork(); });
    }
    // The map's walkthroughs behind the player, so none stands over the lobby.
    static void SkipMapWalkthroughs(GameProcess& run) {
        WorldGuideManager& guides = *run.Subsystem<GuideManager>()->WorldGuide();
        for (WorldGuideStepType step : {WorldGuideStepType::E_BoostStore, WorldGuideStepType::E_Select_1021,
                                        WorldGuideStepType::E_PlayLevel, WorldGuideStepType::E_HourlyBonus})
            guides.SaveStep(step);
    }
    // Into the lobby as a level's way out goes, and on until its chain is over: `answer` is shown each
    // open window over the map and says whether it dealt with it; the player closes the others.
    bool VisitLobby(GameProcess& run, const std::function<bool(vexa::WindowUI&)>& answer = {}) {
        run.GetGame().HostedServices().Get<SceneRouter>().EnterLobby(/*at_start=*/false);
        return Until(run, [&] {
            auto* lobby = dynamic_cast<LobbyScene*>(Scene(run));
            if (!lobby) return false;
            for (vexa::WindowUI* open : run.GetGame().Framework().UIManager()->AllWindow()) {
                if (open->State() != vexa::WindowUI::WindowState::Opened || dynamic_cast<WorldUI*>(open) ||
                    dynamic_cast<WorldMainUI*>(open))
                    continue;
                if (!answer || !answer(*open)) open->Close();
            }
            clock.Advance(16);
            return lobby->ChainOver() && !run.WaitsOnNetwork();
        });
    }
};

constexpr int kGems = 1;  // 60 diamonds

TEST_F(StorePurchaseRun, TheProgramSellsThroughTheGameServer) {
    auto run = Start("device");
    ASSERT_TRUE(Ready(*run));
    EXPECT_EQ(&run->GetGame().HostedServices().Get<StoreService>(), Store(*run));
    const int diamonds = Diamonds(*run);
    ASSERT_TRUE(Store(*run)->Purchase(kGems, MakeRevenueParam(RevenuePlacement::Lobby, kGems)));
    ASSERT_TRUE(
        Until(*run, [&] { return Requests("/api/game/payment/fullfill") == 1 && !run->WaitsOnNetwork(); }));
    EXPECT_EQ(Diamonds(*run), diamonds + 60);
    EXPECT_EQ(Unconfirmed(run->Purchases().Store()), 0);
}

// Killed after the grant and before the store heard of the confirmation: the next run finds the
// grant on disk, is handed the purchase again, verifies and confirms it, and grants nothing more.
TEST_F(StorePurchaseRun, AKillBetweenTheGrantAndTheConfirmationGrantsOnce) {
    std::unique_ptr<platform::DesktopPurchaseStore> desktop;
    std::unique_ptr<KilledAtTheConfirmation> killer;
    int diamonds = 0;
    {
        auto run = Start("device", [&](engine::Engine& engine) {
            platform::DesktopPurchaseStore::Settings settings;
            settings.folder = engine.GetApplication().persistent_data_path;
            settings.receipt_key = std::string(build_settings::StoreReceiptKey);
            desktop = std::make_unique<platform::DesktopPurchaseStore>(settings);
            killer = std::make_unique<KilledAtTheConfirmation>(*desktop);
            platform::SetCurrentPurchaseStore(killer.get());
        });
        ASSERT_TRUE(Ready(*run));
        diamonds = Diamonds(*run);
        ASSERT_TRUE(Store(*run)->Purchase(kGems, MakeRevenueParam(RevenuePlacement::Lobby, kGems)));
        ASSERT_TRUE(Until(*run, [&] { return killer->killed; }));
        EXPECT_EQ(Diamonds(*run), diamonds + 60) << "granted in this run";
    }  // the kill: nothing of this run is written after the confirmation was asked for
    ASSERT_EQ(Unconfirmed(*desktop), 1) << "the store never heard of the confirmation";
    const std::string transaction = desktop->Purchases()[0].transaction_id;
    killer.reset();
    platform::SetCurrentPurchaseStore(nullptr);
    desktop.reset();

    auto run = Start("device");
    ASSERT_TRUE(Until(*run, [&] { return Store(*run) != nullptr; }));
    EXPECT_EQ(Diamonds(*run), diamonds + 60) << "the grant was on disk before the confirmation";
    EXPECT_EQ(Account(*run)->Storage()->GrantedPurchases().Count(), 1);
    ASSERT_TRUE(Ready(*run));
    ASSERT_TRUE(
        Until(*run, [&] { return Unconfirmed(run->Purchases().Store()) == 0 && !run->WaitsOnNetwork(); }));
    run->RunFrames(30);
    EXPECT_EQ(Diamonds(*run), diamonds + 60) << "granted exactly once";
    EXPECT_EQ(Account(*run)->Storage()->GrantedPurchases().Count(), 1);
    const auto payment = server->Store().PaymentByTransaction(transaction);
    ASSERT_TRUE(payment);
    EXPECT_EQ(payment->status, tools::ServerStore::Payment::Status::Fulfilled);
}

// A player in the lobby taps the top bar's diamonds, the store window opens, a pack is bought by a tap
// on its button: the desktop store sells it, the game server verifies it, the wallet holds the
// diamonds and the reward window shows them.
TEST_F(StorePurchaseRun, APlayerBuysADiamondPackFromTheStoreWindowByTaps) {
    auto run = Start("device");
    ASSERT_TRUE(Ready(*run));
    auto* level = dynamic_cast<RestaurantScene*>(Scene(*run));
    ASSERT_NE(level, nullptr) << "a new player starts in the first level";
    Zarn(*run)->FinishLevel(level->LevelParam().Sublevel->Level());
    // The world map's walkthroughs are behind this player.
    WorldGuideManager& guides = *run->Subsystem<GuideManager>()->WorldGuide();
    for (WorldGuideStepType step : {WorldGuideStepType::E_BoostStore, WorldGuideStepType::E_Select_1021,
                                    WorldGuideStepType::E_PlayLevel, WorldGuideStepType::E_HourlyBonus})
        guides.SaveStep(step);
    run->GetGame().HostedServices().Get<SceneRouter>().EnterLobby(/*at_start=*/false);
    PlayerTaps taps(&clock, 300);
    // The chain's pop-ups closed as the player closes them.
    ASSERT_TRUE(Until(*run, [&] {
        auto* lobby = dynamic_cast<LobbyScene*>(Scene(*run));
        if (!lobby) return false;
        for (vexa::WindowUI* open : run->GetGame().Framework().UIManager()->AllWindow())
            if (!dynamic_cast<WorldUI*>(open) && !dynamic_cast<WorldMainUI*>(open) &&
                open->State() == vexa::WindowUI::WindowState::Opened)
                open->Close();
        clock.Advance(16);
        return lobby->ChainOver() && !run->WaitsOnNetwork();
    }));
    run->RunFrames(30);
    WorldMainUI* hud = RunWindow<WorldMainUI>(*run);
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->GetTopUI(), nullptr);
    const int diamonds = Diamonds(*run);
    taps.TapAt(*run, *hud->GetTopUI(), "TopUILayout/TopDiamondsUI/TopDiamondsBT");
    run->RunFrames(10);
    StoreWindow* window = RunWindow<StoreWindow>(*run);
    ASSERT_NE(window, nullptr) << "the diamonds of the top bar open the store";
    EXPECT_EQ(window->Placement(), RevenuePlacement::TopUI);
    ASSERT_FALSE(window->BreviaryDiamondCells().empty());
    StorePurchaseItemUI* pack = window->BreviaryDiamondCells().front().Get();
    ASSERT_EQ(pack->Config()->Id, kGems);
    taps.TapAt(*run, *pack, "__button");
    ASSERT_TRUE(
        Until(*run, [&] { return Requests("/api/game/payment/fullfill") == 1 && !run->WaitsOnNetwork(); }));
    EXPECT_EQ(Diamonds(*run), diamonds + 60) << "verified, then granted";
    EXPECT_EQ(Unconfirmed(run->Purchases().Store()), 0) << "confirmed with the store";
    ClaimRewardWindow* shown = RunWindow<ClaimRewardWindow>(*run);
    ASSERT_NE(shown, nullptr) << "the reward window shows the diamonds";
    run->RunFrames(30);
    ASSERT_EQ(shown->Items().size(), 1u);
    EXPECT_EQ(shown->Items().front().Get()->Count, 60);
    EXPECT_FALSE(window->CheckAdsWindowWhenClosed) << "bought here: no gift offered on leaving";
}

// A member who comes to the lobby is given the day's reward by the chain: claimed from the game
// server, granted, played by the reward window, whose claim hands the chain on; the next visit of the
// day asks nothing more.
TEST_F(StorePurchaseRun, AMembersLobbyVisitClaimsTheDaysRewardOnce) {
    auto run = Start("device");
    ASSERT_TRUE(Ready(*run));
    ASSERT_TRUE(WinTheFirstLevel(*run));
    // Past the membership's level, the map's walkthroughs behind the player.
    Zarn(*run)->SetMaxLevel(1100);
    SkipMapWalkthroughs(*run);
    ASSERT_TRUE(BuyTheWeeklyMembership(*run));
    MembershipMgr* membership = run->Subsystem<MembershipMgr>();
    ASSERT_NE(membership, nullptr);
    EXPECT_EQ(&run->GetGame().HostedServices().Get<MembershipService>(), membership);
    ASSERT_TRUE(membership->CanClaimedToday());
    const int diamonds = Diamonds(*run);
    PlayerTaps taps(&clock, 300);
    const auto visit = [&](bool claim) {
        return VisitLobby(*run, [&](vexa::WindowUI& open) {
            auto* reward = dynamic_cast<MembershipRewardWindow*>(&open);
            if (!reward) return false;
            if (claim) taps.TapAt(*run, *reward, "MembershipReward/ClaimButton");
            claim = false;
            return true;
        });
    };
    ASSERT_TRUE(visit(true));
    EXPECT_EQ(Diamonds(*run), diamonds + 100) << "the day's member reward";
    EXPECT_EQ(Requests("/api/game/subscription/claim"), 1);
    EXPECT_FALSE(membership->CanClaimedToday());
    ASSERT_TRUE(visit(false));
    EXPECT_EQ(Requests("/api/game/subscription/read"), 1) << "nothing more asked today";
    EXPECT_EQ(Diamonds(*run), diamonds + 100);
}

// A member away for hours finds the energy refilled up to the member's cap at the next start, not to
// the cap of a player without the membership: the refill of the time away waits until the membership
// can answer.
TEST_F(StorePurchaseRun, AMembersEnergyRefillsToTheMembersCapAfterATimeAway) {
    {
        auto run = Start("device");
        ASSERT_TRUE(Ready(*run));
        // The first level behind the player, so the next start goes to the lobby and spends no energy.
        ASSERT_TRUE(WinTheFirstLevel(*run));
        ASSERT_TRUE(BuyTheWeeklyMembership(*run));
        ZarnCurrencyManager& wallet = *Zarn(*run)->Currency();
        ASSERT_EQ(wallet.MaxEnergy(), 10) << "the member's cap";
        ASSERT_TRUE(wallet.SetEnergy(0, vexa::ItemReason::REASON_DEBUG));
        run->RunFrames(2);
        ASSERT_EQ(wallet.Energy(), 0);
    }
    clock.Advance(12ull * 1800 * 1000);  // twelve refill periods away
    auto run = Start("device");
    ASSERT_TRUE(Until(*run, [&] { return run->Subsystem<MembershipMgr>() != nullptr; }));
    ASSERT_TRUE(Ready(*run));
    run->RunFrames(5);
    EXPECT_TRUE(run->Subsystem<MembershipMgr>()->IsSubscribed());
    EXPECT_EQ(Zarn(*run)->Currency()->Energy(), 10);
}

// A member's tile-match game of the day is free, once: the membership counts it in the save under the
// day's date, no coin is taken, and the game after it is offered for coins again.
TEST_F(StorePurchaseRun, AMembersFreeTileMatchGameComesOnceADay) {
    auto run = Start("device");
    ASSERT_TRUE(Ready(*run));
    ASSERT_TRUE(WinTheFirstLevel(*run));
    vexa::StorageManager& storage = *run->GetGame().Framework().StorageManager();
    storage.Storage<vexa::CommonStorage>()->SetTileMatchFreeFirst(true);  // the first game ever was had
    ASSERT_TRUE(BuyTheWeeklyMembership(*run));
    MembershipMgr* membership = run->Subsystem<MembershipMgr>();
    ASSERT_NE(membership, nullptr);
    ASSERT_TRUE(membership->IsSubscribed());
    ASSERT_EQ(membership->GetFreeMatchCountToday(), 1);
    // Into the lobby, the map's walkthroughs behind the player, who closes what the chain shows.
    SkipMapWalkthroughs(*run);
    ASSERT_TRUE(VisitLobby(*run));

    auto* window = dynamic_cast<TileMatchWindow*>(
        run->GetGame().HostedServices().Get<LobbyHudFeatures>().OpenWindow(LobbyFeature::TileMatch));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Until(*run, [&] { return window->State() == vexa::WindowUI::WindowState::Opened; }));
    const auto shown = [&](const std::string& path) {
        const engine::Object* node = window->GetObject().Find(path);
        return node && node->ActiveInHierarchy();
    };
    EXPECT_FALSE(shown("Root/MiddleGroup/StartButton"));
    EXPECT_TRUE(shown("Root/MiddleGroup/FreeButton/SubSign")) << "the member's mark on the free game";
    EXPECT_FALSE(shown("Root/SubscribeUI")) << "a member is offered no membership";
    const int coins = Zarn(*run)->Currency()->Coin();
    PlayerTaps taps(&clock, 300);
    taps.TapAt(*run, *window, "Root/MiddleGroup/FreeButton");
    ASSERT_TRUE(window->IsGameStarted());
    EXPECT_EQ(Zarn(*run)->Currency()->Coin(), coins);
    EXPECT_EQ(membership->GetFreeMatchCountToday(), 0);
    std::int32_t used = 0;
    EXPECT_TRUE(storage.Storage<vexa::CommonStorage>()->MembershipFreeMatchHistory().TryGetValue(
        MembershipMgr::LocalDate(clock.UtcNowMs()), used));
    EXPECT_EQ(used, 1);

    // The time runs out; the player gives the continue up and takes the rewards.
    run->RunFrames(static_cast<int>(window->Duration() / 0.2f) + 10, 0.2f);
    auto* offer = RunWindow<TileMatchTapToPlayContinue>(*run);
    ASSERT_NE(offer, nullptr);
    ASSERT_TRUE(Until(*run, [&] { return offer->State() == vexa::WindowUI::WindowState::Opened; }));
    taps.TapAt(*run, *offer, "Content/CloseButton");
    TileMatchClaimRewardWindow* reward = nullptr;
    ASSERT_TRUE(Until(*run, [&] {
        reward = RunWindow<TileMatchClaimRewardWindow>(*run);
        return reward && reward->State() == vexa::WindowUI::WindowState::Opened;
    }));
    taps.TapAt(*run, *reward, "ContentGroup/Button");
    ASSERT_TRUE(Until(*run, [&] { return RunWindow<TileMatchClaimRewardWindow>(*run) == nullptr; }));
    EXPECT_TRUE(shown("Root/MiddleGroup/StartButton")) << "the next game of the day costs coins";
    EXPECT_FALSE(shown("Root/MiddleGroup/FreeButton"));
}

}  // namespace
}  // namespace game::testing
