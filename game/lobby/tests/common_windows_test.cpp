/*
 * Opens small lobby windows through the fixture and checks what they show and grant, then drives a
 * scroll controller over a view built in code. A test that taps a window starts the lobby, opens
 * the window, fills it with Init where it takes data and waits for the opening to finish before
 * the tap. The scroll tests share the content, cells and controller that Build leaves in the
 * fixture, so Build follows StartLobby and comes before the first ScrollTo.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/rect_transform.h"
#include "engine/ui_button.h"
#include "engine/ui_scroll_rect.h"
#include "game/lobby/common_notice_windows.h"
#include "game/lobby/lobby_piece_windows.h"
#include "game/lobby/scroll_view_controller_ui.h"
#include "game/lobby/tests/lobby_windows_fixture.h"

namespace game::testing {
namespace {

using CommonWindowsTest = LobbyWindowsTest;

TEST_F(CommonWindowsTest, TheLevelNoticeNamesTheLevelByItsRoundOrById) {
    StartLobby();
    struct Case {
        int level_id;
        const char* text;
    };
    // 1032 and 1011 are named by round and place, while 987654 stands for an id with no such name
    // and is printed as it is.
    for (const Case& c : {Case{1032, "Level 3-2"}, Case{1011, "Level 1-1"}, Case{987654, "Level 987654"}}) {
        SCOPED_TRACE(c.level_id);
        auto* notice = OpenWindow<LevelNoticeUI>();
        ASSERT_NE(notice, nullptr);
        notice->Init(c.level_id);
        EXPECT_EQ(Text(*notice, "Notice3/Text1"), c.text);
        // The text is set by Init and can be read at once, but the tap has to wait for the
        // opening. Waiting for the close as well lets the next case open its own notice.
        ASSERT_TRUE(WaitOpened(notice));
        TapAt(*notice, "Notice3/Button");
        ASSERT_TRUE(WaitClosed<LevelNoticeUI>());
    }
}

TEST_F(CommonWindowsTest, TheLevelNoticeServiceOpensTheNotice) {
    StartLobby();
    LobbyPieceWindows pieces(*framework);
    const auto installed = pieces.Install(services);
    EXPECT_TRUE(services.Get<LevelNoticeWindow>().Open(1032));
    auto* notice = Window<LevelNoticeUI>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(Text(*notice, "Notice3/Text1"), "Level 3-2");
}

TEST_F(CommonWindowsTest, ARewardNoticeWithATargetFliesItsIconsRunsItsActionOnceAndCloses) {
    StartLobby();
    engine::Object& target = ui_root.CreateChild("Target");
    target.AddComponent<engine::RectTransform>();
    struct Case {
        const char* name;
        bool target;
        int flights;
    };
    for (const Case& c : {Case{"with a target", true, 5}, Case{"without a target", false, 0}}) {
        SCOPED_TRACE(c.name);
        // Without the clear, the five sounds of the first case would still be counted in the
        // second, which expects none.
        played.clear();
        auto* notice = OpenWindow<RewardNoticeUI>();
        ASSERT_NE(notice, nullptr);
        // The action captures this counter by reference, so the notice has to be done with it
        // before the loop body ends.
        int ran = 0;
        notice->Init(
            nullptr, 5, "Candies", [&] { ++ran; }, c.target ? &target : nullptr);
        EXPECT_EQ(Text(*notice, "Notice4/TextNumber"), "X5");
        EXPECT_EQ(Text(*notice, "Notice4/Title"), "Candies");
        ASSERT_TRUE(WaitOpened(notice));
        auto* ok = notice->GetObject().Find("Notice4/Button")->GetComponent<engine::Button>();
        TapAt(*notice, "Notice4/Button");
        EXPECT_FALSE(ok->Enabled()) << "a second press cannot run the action again";
        EXPECT_EQ(ran, 1);
        ASSERT_TRUE(WaitClosed<RewardNoticeUI>());
        // The icons outlive the notice: these frames let the flights land, one sound for each, and
        // show that neither a flight nor the close runs the action again.
        Frames(180);
        EXPECT_EQ(Plays("sfx_collect"), c.flights > 0 ? c.flights : 0);
        EXPECT_EQ(ran, 1);
    }
}

TEST_F(CommonWindowsTest, TheUnlimitedEnergyWindowGrantsOneHourOnce) {
    StartLobby();
    auto* window = OpenWindow<RewardInfinityEnergyWindow>();
    ASSERT_TRUE(WaitOpened(window));
    // Zero before the tap shows that opening the window grants nothing by itself.
    EXPECT_EQ(Wallet().GetUnlimitedEnergyTime(), 0);
    TapAt(*window, "Root/Button");
    // Counted from the tap; the fixture's tap moves the clock on past the button's debounce.
    EXPECT_NEAR(Wallet().GetUnlimitedEnergyTime(), 3'600'000, 300);
    EXPECT_GT(Wallet().GetUnlimitedEnergyTime(), 3'599'000);
    ASSERT_TRUE(WaitClosed<RewardInfinityEnergyWindow>());
}

TEST_F(CommonWindowsTest, TheTipBubbleSitsBesideItsNodeAndClosesOnATapOutside) {
    StartLobby();
    engine::Object& anchor = ui_root.CreateChild("Anchor");
    anchor.AddComponent<engine::RectTransform>().SetAnchoredPosition({100.f, 50.f});
    auto* tip = OpenWindow<TipWindow>();
    ASSERT_NE(tip, nullptr);
    tip->Init("&key.UI_hourlybonus_title", &anchor, 20, -30);
    // The bubble shows the key with its "&key." prefix taken off.
    EXPECT_EQ(Text(*tip, "Input/Image/Text2"), "UI_hourlybonus_title");
    engine::Object* bubble = tip->GetObject().Find("Input/Image");
    // Anchor and bubble have different parents, so the anchor's world position is first brought
    // into the space of the bubble's parent. The offset of 20 and -30 from Init is added there,
    // not in world space.
    const engine::Transform& parent = bubble->Parent()->GetTransform();
    engine::Vector3 expected = parent.InverseTransformPoint(anchor.GetTransform().Position());
    expected.x += 20.f;
    expected.y -= 30.f;
    EXPECT_NEAR(bubble->GetTransform().LocalPosition().x, expected.x, 0.01f);
    EXPECT_NEAR(bubble->GetTransform().LocalPosition().y, expected.y, 0.01f);
    ASSERT_TRUE(WaitOpened(tip));
    TapAt(*tip, "Input/Image");
    Frames(10);
    EXPECT_NE(Window<TipWindow>(), nullptr) << "a tap on the bubble keeps it";
    // The next tap goes straight to the input at a screen point instead of through TapAt, which
    // moves the clock itself, so the time between the two taps is added by hand.
    clock.Advance(300);
    input->Tap({5.f, 5.f});
    ASSERT_TRUE(WaitClosed<TipWindow>());
}

// A horizontal scroll view of five 200-wide cells in code, with the controller on it.
class ScrollControllerTest : public LobbyWindowsTest {
protected:
    // Lays cells 0 to 4 at x = 0, 200, 400, 600 and 800 in a content 1000 wide, seen through a
    // view 400 wide. The controller is created on the existing view object, and the cells are
    // handed to it in order, so a position in `cells` is also the index ScrollTo takes.
    void Build() {
        engine::Object& view = ui_root.CreateChild("ScrollView");
        auto& view_rt = view.AddComponent<engine::RectTransform>();
        view_rt.SetSizeDelta({400.f, 200.f});
        engine::Object& content = view.CreateChild("Content");
        content_rt = &content.AddComponent<engine::RectTransform>();
        content_rt->SetSizeDelta({1000.f, 200.f});
        auto& scroll = view.AddComponent<engine::ScrollRect>();
        scroll.SetContent(content_rt);
        scroll.SetHorizontal(true);
        scroll.SetVertical(false);
        for (int i = 0; i < 5; ++i) {
            engine::Object& cell = content.CreateChild("Cell" + std::to_string(i));
            auto& rt = cell.AddComponent<engine::RectTransform>();
            rt.SetSizeDelta({200.f, 200.f});
            rt.SetAnchoredPosition({200.f * static_cast<float>(i), 0.f});
            cells.push_back(&rt);
        }
        controller = vexa::BaseUI::Create<ScrollViewControllerUI>(view, *ui, false, nullptr);
        ASSERT_NE(controller, nullptr);
        view.SetActive(true);
        for (auto* cell : cells) controller->AddCell(cell);
    }
    engine::RectTransform* content_rt = nullptr;
    // Points at components that live on the objects under ui_root; the fixture does not own them
    // through this list.
    std::vector<engine::RectTransform*> cells;
    ScrollViewControllerUI* controller = nullptr;
};

TEST_F(ScrollControllerTest, ScrollingWithNoSmoothingReachesTheCellAtOnceAndStopsAfterATenth) {
    StartLobby();
    Build();
    controller->ScrollTo(3, 0.f, 0);
    EXPECT_EQ(controller->TargetIndex(), 3);
    Frames(1);
    // The goal puts cell 3's pivot (its centre) where the content's origin was: 600 to the left.
    EXPECT_NEAR(content_rt->AnchoredPosition().x, -600.f + 100.f, 0.5f);
    RunFrames(4, 0.025f);
    EXPECT_EQ(controller->TargetIndex(), 3) << "still easing within the 0.1 s";
    // Two more steps bring these runs from 4 x 0.025 = 0.1 s to 0.15 s, clearly past the limit.
    // TargetIndex reads -1 when there is no goal.
    RunFrames(2, 0.025f);
    EXPECT_EQ(controller->TargetIndex(), -1) << "dropped once the 0.1 s of scrolling have passed";
    const float settled = content_rt->AnchoredPosition().x;
    Frames(5);
    EXPECT_FLOAT_EQ(content_rt->AnchoredPosition().x, settled);
}

TEST_F(ScrollControllerTest, ACellOutsideTheListOrAnIndexOutOfRangeChangesNothing) {
    StartLobby();
    Build();
    engine::Object& stranger = ui_root.CreateChild("Stranger");
    auto& stranger_rt = stranger.AddComponent<engine::RectTransform>();
    // The stranger has a RectTransform like the cells but was not passed to AddCell. The valid
    // indices are 0 to 4, so 7 and -1 miss the list at either end.
    controller->ScrollTo(&stranger_rt, 0.f, 0);
    controller->ScrollTo(7, 0.f, 0);
    controller->ScrollTo(-1, 0.f, 0);
    EXPECT_EQ(controller->TargetIndex(), -1);
    Frames(3);
    EXPECT_FLOAT_EQ(content_rt->AnchoredPosition().x, 0.f);
    // A good request after the refused ones shows that they left the controller usable, and that a
    // cell pointer is turned into its index.
    controller->ScrollTo(cells[1], 0.f, 0);
    EXPECT_EQ(controller->TargetIndex(), 1);
}

}  // namespace
}  // namespace game::testing
