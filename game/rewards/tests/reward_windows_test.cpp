/*
 * Checks the claim, tips and energy windows as a player meets them: open a window, fill it through
 * Init where it has one, press its buttons and run frames. Results are read from the window's
 * nodes, the wallet and the event list. The claim window shows and flies rewards that the caller
 * has already granted, so the balance must not change, while the energy window does spend and add.
 * Several tests press a button twice or run on after closing, because a reward or callback must
 * come just once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_input.h"
#include "engine/ui_text.h"
#include "game/rewards/buy_energy_window.h"
#include "game/rewards/claim_reward_window.h"
#include "game/rewards/common_reward_item_ui.h"
#include "game/rewards/common_reward_tips_window.h"
#include "game/rewards/earn_currency_ui.h"
#include "game/testing/reward_ui_test_fixture.h"
#include "game/testing/service_fakes.h"

namespace game {
namespace {

constexpr float kDt = 1.f / 60.f;

class RewardWindowsTest : public testing::RewardUiTest {
protected:
    // Coin and diamond counters are up for all tests here, so those rewards can fly; there is none
    // for energy. The list is cleared last, so it starts empty whatever the setup reported.
    RewardWindowsTest() {
        PutTarget(FlyTarget::LobbyCoin, {300.f, 1800.f, 0.f});
        PutTarget(FlyTarget::LobbyDiamond, {600.f, 1800.f, 0.f});
        wallet->SetCoin(500, vexa::ItemReason::REASON_DEBUG, false);
        wallet->SetDiamond(100, vexa::ItemReason::REASON_DEBUG, GetWay::Free, false);
        events.clear();
    }

    // Builds the record alone and leaves the wallet untouched. The id has to exist, since the
    // lookup's result is dereferenced unchecked.
    RewardData Grant(int reward_id, int count) {
        RewardData data;
        data.Config = *Reward(reward_id);
        data.Count = count;
        return data;
    }
    // Fires the button's event directly, without going through input. A failed ASSERT leaves just
    // this helper; the calling test carries on.
    static void Click(vexa::WindowUI& window, const std::string& path) {
        engine::Object* node = window.GetObject().Find(path);
        ASSERT_NE(node, nullptr) << path;
        auto* button = node->GetComponent<engine::Button>();
        ASSERT_NE(button, nullptr) << path;
        button->OnClick().Emit();
    }
    // The marker texts here and in SpriteName turn a missing part into a readable mismatch instead
    // of a null access.
    static std::string CellText(const CommonRewardItemUI& cell) {
        const engine::RichTextLabel* label = cell.CountText.Get();
        return label ? label->GetText() : "<no label>";
    }
    static std::string SpriteName(const engine::Image* image) {
        return image && image->GetSprite() ? image->GetSprite()->Name : "<none>";
    }
    int Prepares() const {
        int n = 0;
        // rfind with position 0 matches at the start alone, so this is a prefix test; the bool
        // adds 0 or 1.
        for (const auto& e : events) n += e.rfind("prepare", 0) == 0;
        return n;
    }
};

TEST_F(RewardWindowsTest, ClaimWithAGiftShowsThePictureAndFliesEveryRewardOnce) {
    int closed = 0;
    auto* window = ui->OpenWindow<ClaimRewardWindow>(vexa::UILayer::Common);
    ASSERT_NE(window, nullptr);
    // Passing a picture selects the gift layout; the cells must then be created in that layout's
    // own group.
    window->Init({Grant(2, 40), Grant(1, 15)}, ui->FindSprite("CommonAtlas", "gift"), [&] { ++closed; });
    ASSERT_TRUE(RunUntil([&] { return window->State() == vexa::WindowUI::WindowState::Opened; }, 200, kDt));

    engine::Object& self = window->GetObject();
    EXPECT_TRUE(self.Find("ContentGroup/GiftRewardGroup")->ActiveSelf());
    EXPECT_FALSE(self.Find("ContentGroup/RewardGroup")->ActiveSelf());
    EXPECT_EQ(SpriteName(self.Find("ContentGroup/GiftRewardGroup/GiftImage")->GetComponent<engine::Image>()),
              "gift");
    ASSERT_EQ(window->Items().size(), 2u);
    engine::Object* cells = self.Find("ContentGroup/GiftRewardGroup/RewardGroup");
    for (const auto& item : window->Items()) EXPECT_EQ(item->GetObject().Parent(), cells);
    EXPECT_EQ(CellText(*window->Items()[0]), "40");
    EXPECT_EQ(CellText(*window->Items()[1]), "15");

    // Two taps in a row: the second must neither fly again nor call back again.
    Click(*window, "ContentGroup/Button");
    Click(*window, "ContentGroup/Button");
    // No frame has run since the clicks, so the callback comes from within the first click.
    EXPECT_EQ(closed, 1);
    // One pair for each reward, in the order given to Init: 500 - 40 = 460 coins, then 100 - 15 =
    // 85 diamonds. A second claim would add more entries.
    EXPECT_EQ(events, (std::vector<std::string>{"prepare Coin 460", "changed Coin 500 0",
                                                "prepare Diamond 85", "changed Diamond 100 0"}));
    EXPECT_EQ(RootUIs<EarnCurrencyUI>().size(), 2u);
    engine::Ref<ClaimRewardWindow> alive(window);
    RunFrames(30, kDt);
    // Either outcome will do after half a second: the window is destroyed, or it still exists but
    // has left the Opened state.
    EXPECT_FALSE(alive && alive->State() == vexa::WindowUI::WindowState::Opened);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Prepares(), 2);
    // Nothing was granted by the window: the balance is what the caller left.
    EXPECT_EQ(wallet->Coin(), 500);
    EXPECT_EQ(wallet->Diamond(), 100);
}

TEST_F(RewardWindowsTest, TheClaimWindowPlaysItsOpeningSoundOnce) {
    // Init is not called, so the sound has to come from opening the window and not from filling
    // it.
    ui->OpenWindow<ClaimRewardWindow>(vexa::UILayer::Common);
    RunFrames(2, kDt);
    EXPECT_EQ(Plays("sfx_ui_open_reward_window"), 1);
}

TEST_F(RewardWindowsTest, ATapOnTheClaimButtonClaims) {
    // Unlike Click, this goes through the input component, so the button must also be reachable by
    // a real tap.
    auto& input = root.AddComponent<engine::UiInput>();
    int closed = 0;
    auto* window = ui->OpenWindow<ClaimRewardWindow>(vexa::UILayer::Common);
    ASSERT_NE(window, nullptr);
    window->Init(Grant(2, 40), [&] { ++closed; });
    ASSERT_TRUE(RunUntil([&] { return window->State() == vexa::WindowUI::WindowState::Opened; }, 200, kDt));
    // Walks up the parents and puts each name in front, which gives the full path from the topmost
    // object down to the button.
    std::string path = "ContentGroup/Button";
    for (const engine::Object* at = &window->GetObject(); at; at = at->Parent())
        path = at->Name() + "/" + path;
    input.TapNode(path);
    RunFrames(2, kDt);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Prepares(), 1);
}

TEST_F(RewardWindowsTest, ClaimWithoutAGiftListsTheCellsInTheRewardGroup) {
    auto* window = ui->OpenWindow<ClaimRewardWindow>(vexa::UILayer::Common);
    ASSERT_NE(window, nullptr);
    int closed = 0;
    window->Init(Grant(3, 2), [&] { ++closed; });
    ASSERT_TRUE(RunUntil([&] { return window->State() == vexa::WindowUI::WindowState::Opened; }, 200, kDt));
    engine::Object& self = window->GetObject();
    // Without a picture the two groups swap: the gift group is hidden and the plain one holds the
    // cells.
    EXPECT_FALSE(self.Find("ContentGroup/GiftRewardGroup")->ActiveSelf());
    EXPECT_TRUE(self.Find("ContentGroup/RewardGroup")->ActiveSelf());
    ASSERT_EQ(window->Items().size(), 1u);
    EXPECT_EQ(window->Items()[0]->GetObject().Parent(), self.Find("ContentGroup/RewardGroup/RewardGroup"));
    EXPECT_EQ(SpriteName(window->Items()[0]->IconImage.Get()), "reward_icon_energy");

    // Energy does not fly without the lobby's energy counter; the claim still closes and calls back once.
    Click(*window, "ContentGroup/Button");
    RunFrames(60, kDt);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(events.empty());
}

TEST_F(RewardWindowsTest, TipsShowAsManyRewardsAsTheyHaveCells) {
    struct Case {
        const char* name;
        int rewards;
        int shown;
    };
    // The window has five cells. Three rewards leave two of them hidden; of seven rewards the last
    // two are not shown.
    for (const Case& c : {Case{"fewer rewards than cells", 3, 3}, Case{"more rewards than cells", 7, 5}}) {
        SCOPED_TRACE(c.name);
        std::vector<RewardData> rewards;
        // Amounts of 10, 20, 30 and so on tell the cells apart, so the texts also prove the order.
        for (int i = 0; i < c.rewards; ++i) rewards.push_back(Grant(2, 10 * (i + 1)));
        auto* window = ui->OpenWindow<CommonRewardTipsWindow>(vexa::UILayer::Common);
        ASSERT_NE(window, nullptr);
        window->Init(rewards, {320.f, 640.f, 0.f});
        // Hidden cells are counted too, so the list's size says nothing about how many rewards are
        // shown.
        ASSERT_EQ(window->Items().size(), 5u);
        int shown = 0;
        for (size_t i = 0; i < window->Items().size(); ++i) {
            const CommonRewardItemUI& cell = *window->Items()[i];
            if (!cell.GetObject().ActiveSelf()) continue;
            ++shown;
            EXPECT_EQ(CellText(cell), std::to_string(10 * (i + 1)));
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(window->GetObject().Find("Root")->GetTransform().Position(),
                  (engine::Vector3{320.f, 640.f, 0.f}));
        // The rect for outside clicks belongs to the same Root that Init has just moved, so it
        // follows the tips' position.
        EXPECT_EQ(window->Property().CloseWhenClickOutsideWindowRect.Get(),
                  window->GetObject().Find("Root")->GetComponent<engine::RectTransform>());
    }
}

TEST_F(RewardWindowsTest, CellsShowTimedRewardsInHoursOrMinutesAndBareRecordsAsNumbers) {
    RewardData bare;
    bare.Count = 7;
    auto* window = ui->OpenWindow<CommonRewardTipsWindow>(vexa::UILayer::Common);
    ASSERT_NE(window, nullptr);
    // 7200 s is a whole 2 hours, while 5400 s is an hour and a half and so is shown as 90 minutes.
    // The 1500 coins stay a plain number, as their reward is not a timed one.
    window->Init({Grant(4, 7200), Grant(4, 5400), Grant(2, 1500), bare}, {});
    const auto& cells = window->Items();
    ASSERT_GE(cells.size(), 4u);
    EXPECT_EQ(CellText(*cells[0]), "2H");
    EXPECT_EQ(CellText(*cells[1]), "90M");
    EXPECT_EQ(CellText(*cells[2]), "1500");
    EXPECT_EQ(SpriteName(cells[2]->IconImage.Get()), "reward_icon_coin1");
    EXPECT_EQ(CellText(*cells[3]), "7");
    // A record without a config keeps an empty one in the cell but still shows its count.
    EXPECT_FALSE(cells[3]->Config.has_value());
}

class BuyEnergyTest : public RewardWindowsTest {
protected:
    BuyEnergyWindow* Open(int energy) {
        // Set before opening, because the window closes itself once the energy reaches its full 5.
        wallet->SetEnergy(energy, vexa::ItemReason::REASON_DEBUG, GetWay::Free, false);
        auto* window = ui->OpenWindow<BuyEnergyWindow>(vexa::UILayer::Common);
        EXPECT_NE(window, nullptr);
        if (!window) return nullptr;
        EXPECT_TRUE(
            RunUntil([&] { return window->State() == vexa::WindowUI::WindowState::Opened; }, 200, kDt));
        return window;
    }
    // Takes a Ref, so a window that has already been destroyed counts as closed instead of being
    // read.
    static bool IsOpen(const engine::Ref<BuyEnergyWindow>& window) {
        return window && window->State() == vexa::WindowUI::WindowState::Opened;
    }
};

TEST_F(BuyEnergyTest, BuyingFillsTheEnergyOnceAndCloses) {
    engine::Ref<BuyEnergyWindow> window = Open(2);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->GetObject()
                  .Find("BuyEnergy/UI/ButtonGroup/ButtonBuy/PriceText")
                  ->GetComponent<engine::RichTextLabel>()
                  ->GetText(),
              "30");
    EXPECT_FALSE(window->GetObject().Find("BuyEnergy/UI/ButtonGroup/ButtonVideo")->ActiveSelf());
    EXPECT_FALSE(window->GetObject().Find("BuyEnergy/UI/SubscribeUI")->ActiveSelf());
    Click(*window, "BuyEnergy/UI/ButtonGroup/ButtonBuy");
    // A second purchase would take another 30 diamonds and leave 40 instead of the 70 expected
    // below.
    Click(*window, "BuyEnergy/UI/ButtonGroup/ButtonBuy");
    RunFrames(30, kDt);
    EXPECT_EQ(wallet->Energy(), 5);
    EXPECT_EQ(wallet->Diamond(), 70);
    EXPECT_FALSE(IsOpen(window));
}

TEST_F(BuyEnergyTest, ATapWhileTheWindowOpensBuys) {
    wallet->SetEnergy(2, vexa::ItemReason::REASON_DEBUG, GetWay::Free, false);
    engine::Ref<BuyEnergyWindow> window(ui->OpenWindow<BuyEnergyWindow>(vexa::UILayer::Common));
    ASSERT_TRUE(window);
    RunFrames(2, kDt);
    // Confirms that the animation is still running; otherwise the click would test nothing new.
    ASSERT_EQ(window->State(), vexa::WindowUI::WindowState::OpenAnimation);
    Click(*window, "BuyEnergy/UI/ButtonGroup/ButtonBuy");
    RunFrames(30, kDt);
    EXPECT_EQ(wallet->Energy(), 5);
}

TEST_F(BuyEnergyTest, TooFewDiamondsOpenTheStoreAndKeepTheWindow) {
    int store_opened = 0;
    // Must outlive its installation, so it is declared first.
    testing::ScriptedStore store;
    store.OnOpenStoreForDiamonds = [&] { ++store_opened; };
    const auto installed = services.Install<StoreService>(store);
    // 10 diamonds do not cover the price of 30, so the purchase must leave both balances as they
    // are.
    wallet->SetDiamond(10, vexa::ItemReason::REASON_DEBUG, GetWay::Free, false);
    engine::Ref<BuyEnergyWindow> window = Open(1);
    ASSERT_TRUE(window);
    Click(*window, "BuyEnergy/UI/ButtonGroup/ButtonBuy");
    RunFrames(30, kDt);
    EXPECT_EQ(store_opened, 1);
    EXPECT_EQ(wallet->Energy(), 1);
    EXPECT_EQ(wallet->Diamond(), 10);
    EXPECT_TRUE(IsOpen(window));
}

TEST_F(BuyEnergyTest, ShowsTheRefillCountdownAndClosesItselfOnceFull) {
    engine::Ref<BuyEnergyWindow> window = Open(3);
    ASSERT_TRUE(window);
    // One energy takes 600 s to refill: 600 - 65 = 535 s, which is 8:55.
    storage.SetLastAddEnergyTime(static_cast<std::int64_t>(clock.UtcNowMs()) - 65'000);  // 8:55 to go
    RunFrames(15, kDt);                                                                  // past a window tick
    auto* time = window->GetObject().Find("BuyEnergy/UI/coin/Text2")->GetComponent<engine::RichTextLabel>();
    EXPECT_TRUE(time->GetObject().ActiveSelf());
    EXPECT_EQ(time->GetText(), "08:55");
    EXPECT_EQ(window->GetObject()
                  .Find("BuyEnergy/UI/coin/Image/Text")
                  ->GetComponent<engine::RichTextLabel>()
                  ->GetText(),
              "3");
    // Whatever fills the energy, the next window tick closes the window.
    wallet->AddEnergy(2, vexa::ItemReason::REASON_DEBUG, GetWay::Free, false);
    // 3 + 2 reaches the full 5, with no button pressed.
    RunFrames(30, kDt);
    EXPECT_FALSE(IsOpen(window));
}

TEST_F(BuyEnergyTest, AWatchedVideoAddsOneEnergyAndCloses) {
    std::function<void()> earn;
    testing::ScriptedAds ads;
    // Set before the window opens, so the video button is there to be clicked.
    ads.VideoReady = true;
    // Keeps the reward callback instead of running it, so the test decides when the video counts
    // as watched.
    ads.OnShowRewardedVideo = [&](std::function<void()> on_earned) { earn = on_earned; };
    const auto installed = services.Install<AdsService>(ads);
    engine::Ref<BuyEnergyWindow> window = Open(1);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->GetObject().Find("BuyEnergy/UI/ButtonGroup/ButtonVideo")->ActiveSelf());
    Click(*window, "BuyEnergy/UI/ButtonGroup/ButtonVideo");
    // Calling an empty std::function would throw, so the test stops here if no video was
    // requested.
    ASSERT_TRUE(earn);
    EXPECT_EQ(wallet->Energy(), 1);  // nothing until the reward is earned
    EXPECT_EQ(ads.Shown, std::vector<LogicRewardedVideoPlacement>{LogicRewardedVideoPlacement::AskForEnergy});
    earn();
    RunFrames(30, kDt);
    // 2 is still below the full 5, so it is the earned reward that closes the window and not the
    // check for full energy.
    EXPECT_EQ(wallet->Energy(), 2);
    EXPECT_FALSE(IsOpen(window));
}

}  // namespace
}  // namespace game
