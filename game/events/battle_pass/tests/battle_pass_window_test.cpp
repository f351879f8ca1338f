/*
 * Drives the battle pass windows and their dialogs through simulated taps and frames, and checks
 * the nodes, labels and stored state that result. A test puts progress, reward states or the
 * purchase flag into the pass's saved record, refreshes the pass, opens the window and runs frames
 * until animations and row creation have caught up. Purchases have two halves that the tests keep
 * apart: a tap makes the store note a started product, and a separate verified report changes the
 * pass. Progress is mostly set before the window opens, since the opening scroll position follows
 * from what is waiting then.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/rect_transform.h"
#include "engine/ui_scroll_rect.h"
#include "engine/ui_text.h"
#include "game/events/battle_pass/battle_pass_dialogs.h"
#include "game/events/battle_pass/battle_pass_panels.h"
#include "game/events/battle_pass/battle_pass_window.h"
#include "game/events/battle_pass/tests/battle_pass_fixture.h"
#include "game/model/services/lobby_services.h"
#include "game/rewards/claim_reward_window.h"

namespace game::testing {
namespace {

using Node = BattlePassWindowBase::RewardNodeUI;

// Ten tiers of 10 experience each after a free first one (totals 0, 10, .. 90), the final one also
// costing 10 per endless tier; festival tiers as in the pass tables.
std::string TenTierTables() {
    // Row id pays id of its free reward and 10 * id of its paid one, so a count seen in the window
    // tells which row it came from: tier 4 gives 4 free and 40 paid. Tier k is reached at 10 * (k
    // - 1), so tier 10 at 90 and the endless tiers 11 and 12 at 100 and 110.
    std::string rows;
    for (int id = 1; id <= 10; ++id) {
        rows += std::string(id > 1 ? "," : "") + R"({"Id": )" + std::to_string(id) + R"(, "Experience": )" +
                (id == 1 ? "0" : "10") + R"(, "RewardList": [1], "RewardCountList": [)" + std::to_string(id) +
                R"(], "BetterRewardList": [1], "BetterRewardCountList": [)" + std::to_string(10 * id) + "]";
        // The settings of the whole pass stand in the first row only, as they do in the pass
        // tables. The notice tier is 3 here, which is reached at 20 experience.
        if (id == 1)
            rows +=
                R"(, "AddExp": 10, "Duration": 86400, "OpenInterval": 3600, "ShopConfigID": [57, 58], "PopupLevelList": [3])";
        rows += "}";
    }
    // Swaps just the regular table and keeps the event tables. The end marker has to match the
    // line break and single space of kPassTables exactly: if it is not found, substr(end) throws
    // std::out_of_range. The tail begins with the closing bracket of the old array, so the new
    // rows need none of their own.
    std::string tables = kPassTables;
    const auto start = tables.find("\"BattlePassActivity\": [");
    const auto end = tables.find("],\n \"FestivalBattlePassActivity\"");
    return tables.substr(0, start) + "\"BattlePassActivity\": [" + rows + tables.substr(end);
}

// Runs the regular pass, already open at experience 0 and not bought, over the ten-tier table.
// Tests that need the festival, Christmas or special pass use EventPassWindow instead.
class PassWindow : public BattlePassTest {
protected:
    // The override replaces the one made in the fixture's constructor, and does so before the base
    // SetUp starts the framework. A failed assertion here is fatal, so the test body is then not
    // run.
    void SetUp() override {
        overrides["Config/Common/inneractivity"] = TenTierTables();
        BattlePassTest::SetUp();
        StartManager();
        ASSERT_TRUE(Pass().CheckOpen(false));
    }
    BattlePassWindow& Open() {
        Pass().OpenMainWindow();
        return *WaitOpen<BattlePassWindow>();
    }
    // The path must name an existing node that has a RectTransform, as neither lookup is checked.
    // The reference is mutable, which ScrollTo needs to move the content.
    static engine::RectTransform& Rect(const vexa::WindowUI& window, const std::string& path) {
        return *window.GetObject().Find(path)->GetComponent<engine::RectTransform>();
    }
    static std::string Label(const engine::Object& node, const std::string& path) {
        const engine::Object* found = node.Find(path);
        const auto* text = found ? found->GetComponent<engine::RichTextLabel>() : nullptr;
        return text ? text->GetText() : "<none>";
    }
    // Lists the zero-based indexes of the slots that hold a node by now; index i belongs to tier i
    // + 1. A slot stays empty until its row is made, so the result grows as frames run.
    static std::vector<int> MadeRows(const BattlePassWindowBase& window) {
        std::vector<int> rows;
        for (std::size_t i = 0; i < window.NodeUIs().size(); ++i)
            if (window.NodeUIs()[i].Get()) rows.push_back(static_cast<int>(i));
        return rows;
    }
    // Reads the node's own active flag and not that of its parents. A missing node counts as not
    // shown, so an expected false does not prove that the path exists.
    static bool Shown(const engine::Object& node, const std::string& path) {
        const engine::Object* found = node.Find(path);
        return found && found->ActiveSelf();
    }
    // Scrolls the track so that its content stands at the focus position of tier f.
    static void ScrollTo(BattlePassWindowBase& window, int f) {
        // The position is written straight to the content and the scroll event is then emitted by
        // hand, so that the window's listeners run at once. The emitted value is a fixed pair of
        // zeros and not the real scroll position; the place to scroll to is carried by the
        // content's anchored position alone.
        auto& content = Rect(window, "Root/Scroll View/Viewport/Content");
        content.SetAnchoredPosition({BattlePassWindowBase::ContentX(f), content.AnchoredPosition().y});
        window.GetObject()
            .Find("Root/Scroll View")
            ->GetComponent<engine::ScrollRect>()
            ->OnValueChanged()
            .Emit({0.f, 0.f});
    }
};

// With 55 experience and rows 0 to 2 claimed, tier 4 is the first that still has a reward, so the
// content starts at -666.5 - 600 = -1266.5. The claims have to be made before the window opens for
// this to hold. The label shows tier 7, the one in progress, and not the tier the track is
// scrolled to.
TEST_F(PassWindow, TheTrackIsLaidOutByTheTiersAndOpensAtTheFirstTierWithAClaim) {
    SetProgress(Pass(), 55);  // tiers 1..6 reached, tier 7 in progress at 5/10
    std::vector<RewardData> rewards;
    bool all = false;
    for (int row = 0; row < 3; ++row)
        ASSERT_TRUE(Pass().TryClaimReward(Pass().config_list()[row], rewards, all, true));
    BattlePassWindow& window = Open();  // the first waiting tier is 4
    const int n = 10;
    EXPECT_FLOAT_EQ(Rect(window, "Root/Scroll View/Viewport/Content").Width(), 200.f * n + 300.f);
    EXPECT_FLOAT_EQ(Rect(window, "Root/Scroll View/Viewport/Content/Progress/Bg").Width(), 200.f * n - 400.f);
    // The 0.5 is the part of tier 7 already earned, 5 of 10, and 7 is that tier's number: 200 *
    // 5.5 = 1100 out of a background of 1600.
    EXPECT_FLOAT_EQ(Rect(window, "Root/Scroll View/Viewport/Content/Progress/Bar").Width(),
                    200.f * (0.5f + 7 - 2));
    EXPECT_FLOAT_EQ(Rect(window, "Root/Scroll View/Viewport/Content").AnchoredPosition().x,
                    -666.5f - 200.f * 3);
    EXPECT_EQ(window.CurIndex(), 3);
    EXPECT_EQ(Label(window.GetObject(), "Root/Current/Text"), "7");
    EXPECT_EQ(Label(window.GetObject(), "Root/Progress/Text"), "5/10");
    EXPECT_FLOAT_EQ(window.FinalProgress(), 0.5f * 215.f);

    // Rows f - 1 .. min(f + 5, n - 2), a tenth of a second apart; the last row never.
    EXPECT_EQ(MadeRows(window), (std::vector<int>{3, 4, 5, 6, 7, 8}))
        << "six rows are due within the opening animation";
    // Positions follow the row index and not the order in which the nodes were made: row 3, the
    // first one here, stands at 200 * 3 + 120 = 720. Its label reads 4, since the free count of
    // each row equals its Id.
    for (int i : MadeRows(window)) {
        SCOPED_TRACE(i);
        const engine::Vector3 at = window.NodeUIs()[i].Get()->GetObject().GetTransform().LocalPosition();
        EXPECT_FLOAT_EQ(at.x, 200.f * i + 120.f);
        EXPECT_FLOAT_EQ(at.y, -40.f);
        EXPECT_EQ(Label(window.NodeUIs()[i].Get()->GetObject(), "Count/NoGetBg/Text"), std::to_string(i + 1));
    }
    // Tier 10 has no slot node in this window; a separate final box stands for it at the end of
    // the track, at x = 2000 for ten tiers.
    ASSERT_NE(window.FinalUI(), nullptr);
    EXPECT_FLOAT_EQ(window.FinalUI()->GetObject().GetTransform().LocalPosition().x, 200.f * n);
    EXPECT_FLOAT_EQ(window.FinalUI()->GetObject().GetTransform().LocalPosition().y, -72.f);
    // FinalProgress holds the target of 107.5 as soon as the window is open, while the drawn width
    // only grows towards it. Hence the extra frames and the tolerance.
    RunFrames(120, kFrame);
    EXPECT_NEAR(Rect(window, "Root/Progress/Fill").Width(), 0.5f * 215.f, 0.5f)
        << "the fill grows to its target";
}

// Nothing is claimed, so the track opens at tier 1 and makes rows 0 to min(1 + 5, 8) = 6. A scroll
// sets FinalIndex at once, and CurIndex then walks towards it by one step per frame, making
// missing rows on its way. The 20 frames are more than enough for the eight steps left from 1 to
// 9.
TEST_F(PassWindow, NodesAppearOnePerFrameAsTheTrackScrollsAndTheRegularWindowNeverMakesTheLastRow) {
    BattlePassWindow& window = Open();
    RunFrames(60, kFrame);
    EXPECT_EQ(MadeRows(window), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    ScrollTo(window, 10);
    EXPECT_EQ(window.FinalIndex(), 9);
    RunFrames(1, kFrame);
    EXPECT_EQ(window.CurIndex(), 1) << "one step per frame";
    RunFrames(20, kFrame);
    EXPECT_EQ(window.CurIndex(), 9);
    EXPECT_EQ(MadeRows(window), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8})) << "row 9 is clamped to row 8";
}

// The pass is bought first, because paid rewards stay locked otherwise. Every row is then marked
// claimed on both tracks, except the paid reward of tier 10. At 100 experience tiers 10 (at 90)
// and 11 (at 100) are reached, which gives the two waiting ids.
TEST_F(PassWindow, PendingEndlessRewardsOpenTheTrackAtItsEndWithNoNodes) {
    ReportPurchase(57);
    for (const BattlePassTier& tier : Pass().config_list()) {
        Record(Pass()).SubStatusDict().Set(tier.Id, 2);
        Record(Pass()).SubStatusDict2().Set(tier.Id, 2);
    }
    Record(Pass()).SubStatusDict2().Set(10, 0);
    // This comes after the status writes because it also refreshes the pass, which works out the
    // waiting ids from the record. It also replaces whatever experience the purchase may have
    // added.
    SetProgress(Pass(), 100);
    ASSERT_EQ(Pass().canGetIdList, (std::vector<int>{10, 11}));
    BattlePassWindow& window = Open();
    EXPECT_FLOAT_EQ(Rect(window, "Root/Scroll View/Viewport/Content").AnchoredPosition().x,
                    -666.5f - 200.f * 9);
    RunFrames(3, kFrame);
    EXPECT_TRUE(MadeRows(window).empty());
    ScrollTo(window, 8);
    RunFrames(3, kFrame);
    EXPECT_EQ(MadeRows(window), (std::vector<int>{7, 8})) << "scrolled back, the rows appear one per frame";
    EXPECT_TRUE(Shown(window.FinalUI()->GetObject(), "Wait"));

    // The balance is read before the tap, as the tap itself claims. One claim collects both
    // waiting tiers: tier 10 pays 100 and endless tier 11 pays the same row's 100 again, 200 in
    // all.
    const int before = Diamonds();
    Tap(window,
        "Root/Scroll View/Viewport/Content/Root/" + window.FinalUI()->GetObject().Name() + "/Wait/GetBtn");
    EXPECT_TRUE(Shown(window.FinalUI()->GetObject(), "Open"));
    RunFrames(30, kFrame);
    EXPECT_EQ(Diamonds(), before + 2 * 100) << "the final row's first paid reward, once per endless tier";
    EXPECT_NE(WaitOpen<ClaimRewardWindow>(), nullptr);
    EXPECT_TRUE(Pass().canGetRewardList.empty());
}

// 1040 experience is the 90 of tier 10 plus 95 endless tiers of 10 each, which is beyond level
// 100. The assertion on the level makes sure that the 99 in the label comes from the display limit
// and not from a low level.
TEST_F(PassWindow, TierHundredAndAboveShowsNinetyNine) {
    SetProgress(Pass(), 90 + 10 * 95);
    ASSERT_GE(Pass().level, 100);
    BattlePassWindow& window = Open();
    EXPECT_EQ(Label(window.GetObject(), "Root/Current/Text"), "99");
    EXPECT_EQ(Label(window.GetObject(), "Root/Progress/Text"), "10/10");
}

// At 10 experience tiers 1 and 2 are reached, but the pass is not bought: the free reward of tier
// 1 can be claimed, and its paid one shows the lock. Tapping the locked reward only explains it
// through the tip.
TEST_F(PassWindow, ClaimsGoThroughTheNodesAndTheTipTogglesAndHidesOnScroll) {
    SetProgress(Pass(), 10);
    BattlePassWindow& window = Open();
    RunFrames(30, kFrame);
    Node& first = *window.NodeUIs()[0].Get();
    const std::string node_path = "Root/Scroll View/Viewport/Content/Root/" + first.GetObject().Name();
    EXPECT_TRUE(Shown(first.GetObject(), "Normal/Get"));
    EXPECT_TRUE(Shown(first.GetObject(), "Better/Lock"));
    EXPECT_FALSE(Shown(first.GetObject(), "Better/Get"));
    const int before = Diamonds();
    Tap(window, node_path + "/Normal/Get");
    EXPECT_EQ(Diamonds(), before + 1);
    EXPECT_TRUE(Shown(first.GetObject(), "Normal/Mask"));
    EXPECT_EQ(first.SubStatus(), ActivitySubStatus::Claimed);
    EXPECT_NE(WaitOpen<ClaimRewardWindow>(), nullptr);
    // The reward window is closed and given time to go before the tip is tried on the pass window.
    ui->FindWindow<ClaimRewardWindow>(std::string())->Close();
    RunFrames(60, kFrame);

    const std::string better = node_path + "/Better";
    Tap(window, better);
    EXPECT_TRUE(Shown(window.GetObject(), "Root/Tips"));
    EXPECT_EQ(Label(window.GetObject(), "Root/Tips/Text"), "UI_Happy_passport_better_tips");
    Tap(window, better);
    EXPECT_FALSE(Shown(window.GetObject(), "Root/Tips")) << "the same reward again hides the tip";
    // The third tap brings the tip back, so that the scroll has something to hide.
    Tap(window, better);
    ScrollTo(window, 3);
    EXPECT_FALSE(Shown(window.GetObject(), "Root/Tips")) << "scrolling hides it";
}

// Purchases are emitted directly here, since ReportPurchase fills in only the product's Id and
// this test also needs its ProductType.
TEST_F(PassWindow, OnlyThePassProductsAndExperienceBundlesRefreshTheWindow) {
    SetProgress(Pass(), 10);
    BattlePassWindow& window = Open();
    RunFrames(30, kFrame);
    Node& first = *window.NodeUIs()[0].Get();
    vexa::ShopConfig other;
    other.Id = 1;
    store.verified.Emit(VerifiedPurchase{other, "t-other"});
    EXPECT_TRUE(Shown(window.GetObject(), "Root/BuyBg"));
    // Writing the flag behind the window's back makes the record and the view disagree, so a
    // refresh becomes visible: the lock can only go when the window reads the record again. The
    // first report must leave it; the one with ProductType 22 must remove it, although it carries
    // the same transaction name.
    Record(Pass()).SetIsPurchase(true);  // as if bought, but no pass product reported
    store.verified.Emit(VerifiedPurchase{other, "t-other"});
    EXPECT_TRUE(Shown(first.GetObject(), "Better/Lock")) << "another product leaves the window untouched";
    other.ProductType = 22;
    store.verified.Emit(VerifiedPurchase{other, "t-other"});
    EXPECT_FALSE(Shown(window.GetObject(), "Root/BuyBg"));
    EXPECT_FALSE(Shown(first.GetObject(), "Better/Lock"));
    EXPECT_TRUE(Shown(first.GetObject(), "Better/Get"));
}

// The ways out of the window, by its state.
TEST_F(PassWindow, LeavingAsksWhatThePassStillHolds) {
    struct Case {
        const char* name;
        bool ended, waiting, bought, passed_notice_tier;
        const char* first;  // "warning", "final notice", "notice", "closed"
    };
    // In the ended cases a waiting reward brings the warning, and otherwise an unbought pass
    // brings the notice. In the running cases the notice needs both a passed notice tier and an
    // unbought pass. The window closes at once in the cases left over.
    const Case cases[] = {
        {"ended with a reward waiting", true, true, true, false, "warning"},
        {"ended, nothing waits, unbought", true, false, false, false, "final notice"},
        {"ended, bought and all claimed", true, false, true, false, "closed"},
        {"running, a notice tier passed, unbought", false, false, false, true, "notice"},
        {"running, a notice tier passed, bought", false, false, true, true, "closed"},
        {"running, no notice tier", false, false, false, false, "closed"},
    };
    // The cases share one pass and one record, so each writes all the state it depends on.
    // Clearing the popup list lets a notice tier count again after an earlier case has used it.
    // The refresh must follow these direct writes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 30 experience reaches tier 4 and so passes the notice tier 3, which begins at 20; 0
        // stays on tier 1.
        Record(Pass()).SetProgress(c.passed_notice_tier ? 30 : 0);
        Record(Pass()).SetIsPurchase(c.bought);
        Record(Pass()).PopupStatusList().Clear();
        for (const BattlePassTier& tier : Pass().config_list()) {
            Record(Pass()).SubStatusDict().Set(tier.Id, c.waiting ? 0 : 2);
            Record(Pass()).SubStatusDict2().Set(tier.Id, c.waiting ? 0 : 2);
        }
        Pass().RefreshProgress();
        BattlePassWindow& window = Open();
        // The end is played through the window's end view alone. The clock does not move, so the
        // same run can serve the cases that follow.
        if (c.ended) window.SetEndNodeActive(true);
        Tap(window, "Root/CloseButton");
        RunFrames(40, kFrame);
        const std::string first = c.first;
        // A dialog opens over the pass window and leaves it open until the player has answered. In
        // the closed cases none of the three may remain.
        EXPECT_EQ(IsOpen<BattlePassWarning>(), first == "warning");
        EXPECT_EQ(IsOpen<BattlePassBuyNoticeWIndow>(), first == "final notice" || first == "notice");
        EXPECT_EQ(IsOpen<BattlePassWindow>(), first != "closed");
        if (first == "warning") {
            Tap(*Window<BattlePassWarning>(), "Root/BottomGroup/ContinueButton");
            RunFrames(40, kFrame);
            EXPECT_TRUE(IsOpen<BattlePassWindow>()) << "continue stays in the window";
            Tap(window, "Root/CloseButton");
            RunFrames(40, kFrame);
            Tap(*WaitOpen<BattlePassWarning>(), "Root/BottomGroup/ExitButton");
        } else if (first == "final notice") {
            // Declining the final notice does not leave yet: the warning follows and has to be
            // answered as well. The notice of a running pass lets the player out directly.
            Tap(*Window<BattlePassBuyNoticeWIndow>(), "Root/CloseButton");
            Tap(*WaitOpen<BattlePassWarning>(), "Root/BottomGroup/ExitButton");
        } else if (first == "notice") {
            Tap(*Window<BattlePassBuyNoticeWIndow>(), "Root/CloseButton");
        }
        RunFrames(60, kFrame);
        EXPECT_FALSE(IsOpen<BattlePassWindow>()) << "every way out ends outside the window";
        EXPECT_FALSE(IsOpen<BattlePassBuyNoticeWIndow>());
        EXPECT_FALSE(IsOpen<BattlePassWarning>());
    }
}

// The pass lasts 86400 seconds, so advancing the clock by a day ends it, and recalculating the
// remaining time moves it to NeedNotice.
TEST_F(PassWindow, AWindowOfAnEndedPassStaysOpenOnceItsEndViewShows) {
    clock.Advance(kDay);
    Pass().CalculateRemainingSeconds();
    ASSERT_EQ(Pass().ReopenBattlePassState(), ReopenBPState::NeedNotice);
    // The window is taken from the call itself and not waited for, because the end view has to be
    // on before frames run. Without it the window of an ended pass closes by itself, as the second
    // half shows.
    auto* window = dynamic_cast<BattlePassWindow*>(Pass().OpenMainWindow());
    ASSERT_NE(window, nullptr);
    window->SetEndNodeActive(true);
    RunFrames(120, kFrame);
    EXPECT_TRUE(IsOpen<BattlePassWindow>());
    EXPECT_FALSE(Shown(window->GetObject(), "Root/GoToButton"));

    Pass().SetReopenBattlePassState(ReopenBPState::CanReOpen);
    window->SetEndNodeActive(false);
    RunFrames(30, kFrame);
    EXPECT_FALSE(IsOpen<BattlePassWindow>()) << "without the end view an ended pass's window closes itself";
}

// WaitOpen returns while the opening animation still plays, so the first tap lands too early and
// is ignored. After 40 frames the animation is over and the same tap closes the page.
TEST_F(PassWindow, TheHelpPageClosesOnATapOnlyAfterItsOpeningAnimation) {
    BattlePassWindow& window = Open();
    Tap(window, "Root/InfoButton");
    auto* help = WaitOpen<BattlePassHelpWindow>();
    ASSERT_NE(help, nullptr);
    Tap(*help, "");
    EXPECT_NE(Window<BattlePassHelpWindow>(), nullptr);
    EXPECT_FALSE(help->AnimationFinished());
    RunFrames(40, kFrame);
    ASSERT_TRUE(help->AnimationFinished());
    Tap(*help, "");
    RunFrames(30, kFrame);
    EXPECT_FALSE(IsOpen<BattlePassHelpWindow>());
}

// ---- the purchase dialog ----

TEST_F(PassWindow, TheDialogShowsBothProductsAndTheBonusExperience) {
    // The discounts agree with the struck prices: 4.99 is half of 9.98, and 60 percent off 24.97
    // leaves about 9.99. The 300 is the experience that the second product adds once it is
    // verified.
    BattlePassWindow& window = Open();
    Tap(window, "Root/BuyBg/BuyButton");
    auto* dialog = WaitOpen<BattlePassBuyWindow>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Label(dialog->GetObject(), "Root/Item1/Discount/Text"), "-50%");
    EXPECT_EQ(Label(dialog->GetObject(), "Root/Item1/Flag/Text"), "$ 9.98");
    EXPECT_EQ(Label(dialog->GetObject(), "Root/Item1/NormalBtn/Text"), "$4.99");
    EXPECT_EQ(Label(dialog->GetObject(), "Root/Item2/Discount/Text"), "-60%");
    EXPECT_EQ(Label(dialog->GetObject(), "Root/Item2/Flag/Text"), "$ 24.97");
    EXPECT_EQ(Label(dialog->GetObject(), "Root/Item2/Node/Text"), "300");
    EXPECT_EQ(dialog->AddExp(), 300);
    EXPECT_FALSE(Shown(dialog->GetObject(), "Root/NotPurchasable"));
}

// Starting a purchase buys nothing: the pass is bought only when the store reports it verified.
TEST_F(PassWindow, ThePassIsBoughtOnlyWhenTheStoreReportsAVerifiedPurchase) {
    BattlePassWindow& window = Open();
    Tap(window, "Root/BuyBg/BuyButton");
    // The tap only records product 58 as started, with the activity's name in its analytics
    // parameter. The record and the buy button must stay as they were until the report further
    // down, which adds the 300 experience and refreshes the open window.
    Tap(*WaitOpen<BattlePassBuyWindow>(), "Root/Item2/BetterBtn");
    ASSERT_EQ(store.started, std::vector<int>{58});
    EXPECT_EQ(store.last_param.Placement, "Activity");
    ASSERT_TRUE(store.last_param.Activity.has_value());
    EXPECT_EQ(store.last_param.Activity->ActivityName, "BattlePassActivity");
    RunFrames(40, kFrame);
    EXPECT_FALSE(IsOpen<BattlePassBuyWindow>()) << "the dialog closes without waiting";
    EXPECT_TRUE(IsOpen<BattlePassWindow>());
    EXPECT_FALSE(Record(Pass()).IsPurchase());
    EXPECT_EQ(Record(Pass()).Progress(), 0);
    EXPECT_TRUE(Shown(window.GetObject(), "Root/BuyBg"));

    ReportPurchase(58);
    EXPECT_TRUE(Record(Pass()).IsPurchase());
    EXPECT_EQ(Record(Pass()).Progress(), 300);
    EXPECT_FALSE(Shown(window.GetObject(), "Root/BuyBg"));
}

TEST_F(PassWindow, WithoutAStoreTheDialogSaysNothingCanBeBought) {
    // The reporting store is taken out before the plain service goes in. The plain store is
    // declared before its installation, so it is destroyed after it and outlives its own
    // registration.
    store_installation.Remove();
    StoreService no_store;
    auto installation = services.Install<StoreService>(no_store);
    BattlePassWindow& window = Open();
    Tap(window, "Root/BuyBg/BuyButton");
    auto* dialog = WaitOpen<BattlePassBuyWindow>();
    EXPECT_TRUE(Shown(dialog->GetObject(), "Root/NotPurchasable"));
    Tap(*dialog, "Root/Item1/NormalBtn");
    EXPECT_TRUE(log.Contains("not purchasable"));
    EXPECT_FALSE(Record(Pass()).IsPurchase());
}

TEST_F(PassWindow, TheNoticeListsThePaidRewardsOfThePassedTiers) {
    struct Case {
        int progress, icons;
        float width;
    };
    // Each tier here has one paid reward, so icons count tiers: 40 experience reaches tier 5 and
    // gives five. 500 is past every tier, yet gives nine, as the final row is not listed. The
    // width is 110 for each icon after the first: 4 * 110 = 440, 8 * 110 = 880, and 0 for a single
    // icon.
    for (const Case& c : {Case{0, 1, 0.f}, Case{40, 5, 440.f}, Case{500, 9, 880.f}}) {
        SCOPED_TRACE(c.progress);
        SetProgress(Pass(), c.progress);
        auto* notice = ui->OpenWindow<BattlePassBuyNoticeWIndow>(vexa::UILayer::Common);
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->IconCount(), c.icons);
        EXPECT_FLOAT_EQ(Rect(*notice, "Root/ScrollView/Viewport/Content").Width(), c.width);
        notice->Close();
        RunFrames(40, kFrame);
    }
}

// The pass window is opened first, as the purchase has to lead back to it. The two counters show
// that the notice closes after the purchase has started without running either of its callbacks.
TEST_F(PassWindow, BuyingFromTheNoticeStartsThePurchaseAndReturnsToThePassWindowNeverContinuing) {
    Open();
    auto* notice = ui->OpenWindow<BattlePassBuyNoticeWIndow>(vexa::UILayer::Common);
    int exits = 0, continues = 0;
    notice->Init([&] { ++exits; }, [&] { ++continues; }, false);
    WaitOpen<BattlePassBuyNoticeWIndow>();
    Tap(*notice, "Root/BuyBg/BuyButton");
    Tap(*WaitOpen<BattlePassBuyWindow>(), "Root/Item1/NormalBtn");
    RunFrames(40, kFrame);
    EXPECT_EQ(store.started, std::vector<int>{57});
    EXPECT_FALSE(IsOpen<BattlePassBuyNoticeWIndow>());
    EXPECT_TRUE(IsOpen<BattlePassWindow>());
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(continues, 0);
}

// ---- the event sets ----

class EventPassWindow : public BattlePassTest {
protected:
    // Uses the short pass tables, where the festival pass has three tiers reached at 0, 10 and 20.
    // The festival mode is switched on before CheckOpen, so that the run can open.
    void SetUp() override {
        BattlePassTest::SetUp();
        StartManager();
        modes.Festival = true;
        ASSERT_TRUE(Festival().CheckOpen(false));
    }
};

// Opening at tier 1 of three makes rows 0 to min(6, 1) = 1, so row 2 is missing at first. Unlike
// the regular window, this one has no final box and gives the last row a node once the track is
// scrolled there. The background is 200 * 3 - 200 = 400 wide.
TEST_F(EventPassWindow, TheLastRowGetsANodeAndTheBarsUseTheEventWidths) {
    Festival().OpenMainWindow();
    auto* window = WaitOpen<FestivalBattlePassWindow>();
    ASSERT_NE(window, nullptr);
    const int n = 3;
    auto rect = [&](const char* path) {
        return window->GetObject().Find(path)->GetComponent<engine::RectTransform>();
    };
    EXPECT_FLOAT_EQ(rect("Root/Scroll View/Viewport/Content/Progress/Bg")->Width(), 200.f * n - 200.f);
    EXPECT_EQ(window->FinalUI(), nullptr) << "no final box";
    RunFrames(30, kFrame);
    EXPECT_EQ(window->NodeUIs()[2].Get(), nullptr) << "not among the nodes made at opening";
    auto& content = *rect("Root/Scroll View/Viewport/Content");
    // Tier 10 lies far past the three tiers, so the position has to be limited to the last row.
    content.SetAnchoredPosition({BattlePassWindowBase::ContentX(10), 0.f});
    window->GetObject()
        .Find("Root/Scroll View")
        ->GetComponent<engine::ScrollRect>()
        ->OnValueChanged()
        .Emit({0.f, 0.f});
    RunFrames(20, kFrame);
    EXPECT_NE(window->NodeUIs()[2].Get(), nullptr) << "scrolled to its end, the last row appears";

    // The record says bought before any festival product is reported, so the buy button vanishes
    // only on a refresh. Product 58 must not cause one; product 77, the festival table's own,
    // must.
    Record(Festival()).SetIsPurchase(true);
    ReportPurchase(58);  // the regular pass's better product
    EXPECT_TRUE(window->GetObject().Find("Root/BuyBg")->ActiveSelf());
    ReportPurchase(77);
    EXPECT_FALSE(window->GetObject().Find("Root/BuyBg")->ActiveSelf());
}

TEST_F(EventPassWindow, TheEventDialogSellsOneProduct) {
    Festival().OpenMainWindow();
    auto* window = WaitOpen<FestivalBattlePassWindow>();
    Tap(*window, "Root/BuyBg/BuyButton");
    auto* dialog = WaitOpen<FestivalBattlePassBuyWindow>();
    ASSERT_NE(dialog, nullptr);
    // The second offer is absent from this dialog altogether, not merely hidden.
    EXPECT_EQ(dialog->GetObject().Find("Root/Item2"), nullptr);
    Tap(*dialog, "Root/Item1/NormalBtn");
    EXPECT_EQ(store.started, std::vector<int>{77});
    ASSERT_TRUE(store.last_param.Activity.has_value());
    EXPECT_EQ(store.last_param.Activity->ActivityName, "FestivalBattlePassActivity");
}

// An ended special run blocks the next one until its end has been shown. Opening the main window
// is what moves the state from NeedNotice to HasNotice, and from then on CheckOpen succeeds again.
TEST_F(EventPassWindow, TheSpecialWindowIsTheNoticeOfAnEndedSpecialRun) {
    modes.Festival = false;
    modes.Special = true;
    ASSERT_TRUE(Special().CheckOpen(false));
    Special().CloseActiviy(InnerActivity::ActivityStatus::TimeEnd);
    ASSERT_EQ(Special().ReopenSpecialBattlePassState(), ReopenBPState::NeedNotice);
    EXPECT_FALSE(Special().CheckOpen(false)) << "the ended run waits for its notice";
    Special().OpenMainWindow();
    ASSERT_NE(WaitOpen<SpecialBattlePassWindow>(), nullptr);
    EXPECT_EQ(Special().ReopenSpecialBattlePassState(), ReopenBPState::HasNotice);
    EXPECT_TRUE(Special().CheckOpen(false));
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

TEST_F(PassWindow, TheLobbyColumnGetsThePassesOwnEntryButtonWithItsFlyTarget) {
    engine::Object& left = ui_root.CreateChild("Left");
    engine::Object& right = ui_root.CreateChild("Right");
    // The entry is searched for by its component, so its place among the column's other buttons
    // does not matter.
    services.Get<LobbyActivities>().RefreshActivityColumns(*ui, left, right);
    BattlePassActivityEntry* entry = nullptr;
    for (int i = 0; i < left.ChildCount(); ++i)
        if (auto* found = left.Child(i)->GetComponent<BattlePassActivityEntry>()) entry = found;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Activity(), &Pass());
    ASSERT_NE(entry->FlyRT(), nullptr);
    EXPECT_EQ(entry->FlyRT()->Name(), "FlyRT");
    // The lobby's flight finds the entry by the pass's name and lands on its FlyRT.
    LobbyActivityState& state = services.Get<LobbyActivityState>();
    EXPECT_EQ(state.FindActivityEntry(left, "BattlePassActivity"), &entry->GetObject());
    // The lobby hands back the transform to land on, while the entry hands back the node, so the
    // two are compared through the transform's owner.
    engine::RectTransform* landing = state.EntryFlyTarget(entry->GetObject());
    ASSERT_NE(landing, nullptr);
    EXPECT_EQ(&landing->GetObject(), entry->FlyRT());
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

TEST_F(PassWindow, TheCounterPanelShowsReadsAndPulsesItsCount) {
    // A minimal template with just the nodes the test touches; it has to be registered before
    // CreateUI asks for it. CoinStar carries no inactive mark here, so the check right after
    // creation shows that the panel hides it by itself.
    template_overrides["Prefab/UI/Test/PassCounter"] = R"({"name": "PassCounter",
        "components": [{"type": "RectTransform", "properties": {"size": [200, 80]}}],
        "children": [{"name": "Root", "components": [{"type": "RectTransform"}], "children": [
            {"name": "Text", "components": [{"type": "RectTransform"}, {"type": "RichTextLabel"}]},
            {"name": "target", "components": [{"type": "RectTransform"}]},
            {"name": "CoinStar", "components": [{"type": "RectTransform"}]}]}]})";
    auto* panel = ui->CreateUI<BattlePassGameUI>("Test/PassCounter",
                                                 layers[static_cast<int>(vexa::UILayer::Common)], nullptr);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(Shown(panel->GetObject(), "Root/CoinStar"));
    EXPECT_EQ(panel->GetCount(), 0) << "an empty label reads as 0";
    panel->Refresh(42);
    EXPECT_EQ(Label(panel->GetObject(), "Root/Text"), "42");
    EXPECT_EQ(panel->GetCount(), 42);
    EXPECT_EQ(panel->GetTarget(), panel->GetObject().Find("Root/target"));
    // The pulse is sampled twice: after 5 frames the scale is above 1, and after 30 more it is
    // exactly 1 again, so repeated pulses cannot leave the panel enlarged.
    panel->PlayScaleAnim();
    EXPECT_TRUE(Shown(panel->GetObject(), "Root/CoinStar"));
    RunFrames(5, kFrame);
    EXPECT_GT(panel->GetObject().GetTransform().LocalScale().x, 1.f) << "it swells";
    RunFrames(30, kFrame);
    EXPECT_FLOAT_EQ(panel->GetObject().GetTransform().LocalScale().x, 1.f) << "and settles back";
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// The three calls share one counter, and its final value of 1 shows that the two refused calls
// never run their callback. The accepted call marks the end as noticed at once, before the window
// has been closed, which is why the later call is refused.
TEST_F(PassWindow, TheLobbyShowsAnEndedPassOnceWithItsEndView) {
    LobbyActivities& lobby = services.Get<LobbyActivities>();
    int closed = 0;
    EXPECT_FALSE(lobby.TryPopupEndedWindow("BattlePassActivity", [&](bool) { ++closed; })) << "still running";
    clock.Advance(kDay);
    Pass().CalculateRemainingSeconds();
    ASSERT_EQ(Pass().ReopenBattlePassState(), ReopenBPState::NeedNotice);
    EXPECT_TRUE(lobby.TryPopupEndedWindow("BattlePassActivity", [&](bool) { ++closed; }));
    EXPECT_EQ(Pass().ReopenBattlePassState(), ReopenBPState::HasNotice);
    BattlePassWindow* window = WaitOpen<BattlePassWindow>();
    ASSERT_NE(window, nullptr);
    RunFrames(60, kFrame);
    EXPECT_TRUE(IsOpen<BattlePassWindow>()) << "the end view keeps it open at zero time";
    EXPECT_TRUE(window->EndNodeActive());
    EXPECT_FALSE(lobby.TryPopupEndedWindow("BattlePassActivity", [&](bool) { ++closed; })) << "shown once";

    Tap(*window, "Root/CloseButton");  // the first tier's free reward still waits: the warning first
    Tap(*WaitOpen<BattlePassWarning>(), "Root/BottomGroup/ExitButton");
    RunFrames(60, kFrame);
    EXPECT_EQ(closed, 1) << "the chain goes on once the window has closed";
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

TEST_F(EventPassWindow, TheChristmasNoticeCountsThePassedTiersByTheirProgressIds) {
    modes.Festival = false;
    modes.Christmas = true;
    ASSERT_TRUE(Christmas().CheckOpen(false));
    // The Christmas tiers are reached at 5, 10 and 15, so 10 experience passes two and leaves the
    // pass on the third. The table row has Id 13 and ProgressId 3, and curConfig gives 3. The
    // notice therefore lists two icons; counting by the raw row Ids would not give that.
    SetProgress(Christmas(), 10);
    ASSERT_EQ(Christmas().curConfig->Id, 3) << "on the third Christmas tier, whatever the rows' Ids";
    auto* notice = ui->OpenWindow<ChristmasBattlePassBuyNoticeWIndow>(vexa::UILayer::Common);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->IconCount(), 2);
}

TEST_F(PassWindow, ATapOutsideADialogClosesItWithoutRunningItsActions) {
    Open();
    auto* warning = ui->OpenWindow<BattlePassWarning>(vexa::UILayer::Common);
    int exits = 0, continues = 0;
    warning->Init([&] { ++exits; }, [&] { ++continues; }, "UI_Happy_passport_give_up_tips");
    WaitOpen<BattlePassWarning>();
    const auto* root = warning->GetObject().Find("Root")->GetComponent<engine::RectTransform>();
    // The tap goes to screen coordinates, as there is no node to aim at. The dialog's top edge is
    // half a height above its centre, so a full height above the centre is half a height outside
    // it.
    const auto rect = root->WorldRect();
    input->Tap({rect.Center().x, rect.Center().y + rect.height});  // just above the dialog
    RunFrames(60, kFrame);
    EXPECT_FALSE(IsOpen<BattlePassWarning>());
    EXPECT_TRUE(IsOpen<BattlePassWindow>());
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(continues, 0);
}

}  // namespace
}  // namespace game::testing
