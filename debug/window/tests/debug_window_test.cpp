/*
 * Checks the debug window's frame: the column of tab rows used as a picker, the panels behind the
 * rows, the content's scale and the ways to close it. Opening selects the first row; a refresh by
 * title, a tap or a drag then moves the selection, and the content's offset has to end on the
 * selected row. A panel is created when its tab is first selected, so tests select a tab before
 * touching its panel.
 */
#include "debug/window/debug_window.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "debug/window/tests/debug_window_fixture.h"
#include "engine/engine.h"
#include "engine/rect_transform.h"

namespace game {
namespace {

// The expected titles from top to bottom. Tests below address rows by position in this list, such
// as 2, 7 and the last one, 15, so inserting or moving a row shifts those numbers too.
constexpr const char* kRowOrder[] = {"大地图关卡", "锦标赛关卡", "局内关卡", "下载",    "多语言", "ABTest",
                                     "背包资源",   "账号信息",   "外围系统", "活动",    "广告",   "数据采集",
                                     "原生接口",   "测试工具",   "切换场景", "资源热更"};

// The window pointer stays null until a test opens the window, and the helpers use it unchecked,
// so opening comes first.
class DebugWindowFrameTest : public testing::DebugWindowTest {
protected:
    DebugTabUI& Tabs() { return window->TabUI(); }
    std::string Current() { return Tabs().CurrentTabItemUI ? Tabs().CurrentTabItemUI->ItemName() : "<none>"; }
    // A row has no panel until its tab has been selected, so a non-null pointer marks the tabs
    // visited so far.
    std::vector<std::string> BuiltPanels() {
        std::vector<std::string> out;
        for (DebugTabItemUI* item : Tabs().Items())
            if (item->TabPanel) out.push_back(item->ItemName());
        return out;
    }
    // Read afresh at each call, because the rows move with the content and an earlier point may
    // lie on another row.
    engine::Vector2 RowCentre(int index) {
        return Tabs().Items()[index]->GetObject().GetComponent<engine::RectTransform>()->WorldRect().Center();
    }
    // Starts on the currently selected row. A positive distance moves the selection towards later
    // rows, a negative one towards the first.
    void DragPicker(float dy) {
        const engine::Vector2 from = RowCentre(static_cast<int>(Tabs().CurrentTabItemUI->Index));
        clock.Advance(300);
        input->Drag(from, {from.x, from.y + dy}, 8);
        RunFrames(1, kFrame);
    }
    DebugWindow* window = nullptr;
};

TEST_F(DebugWindowFrameTest, TheRowsStandInTheirOrderAndTheFirstIsSelectedOnOpening) {
    window = &OpenDebugWindow();
    std::vector<std::string> rows;
    for (DebugTabItemUI* item : Tabs().Items()) rows.push_back(item->ItemName());
    EXPECT_EQ(rows, std::vector<std::string>(std::begin(kRowOrder), std::end(kRowOrder)));
    EXPECT_EQ(Current(), "大地图关卡");
    EXPECT_EQ(Tabs().Items()[0]->ImageColor(), DebugTabItemUI::kSelectedColor);
    EXPECT_EQ(Tabs().Items()[1]->ImageColor(), DebugTabItemUI::kUnselectedColor);
    // The selected row's offset and the content's offset must agree, otherwise the highlighted row
    // would not be the one the picker rests on.
    EXPECT_FLOAT_EQ(Tabs().ContentY(), Tabs().index_to_y(0));
    EXPECT_FLOAT_EQ(Tabs().SignX(), Tabs().SignOriginX());
}

TEST_F(DebugWindowFrameTest, ATitleNoRowCarriesSelectsTheFirstTab) {
    window = &OpenDebugWindow(DebugWindow::Tab_Ads);
    EXPECT_EQ(Current(), "广告");
    for (const std::string title : {"no such tab", ""}) {
        SCOPED_TRACE(title);
        // Goes back to another tab before each title, so the first tab being current afterwards
        // comes from the fallback and not from the previous round.
        window->Refresh(DebugWindow::Tab_Ads);
        EXPECT_EQ(window->Refresh(title), window);
        EXPECT_EQ(Current(), "大地图关卡");
    }
}

TEST_F(DebugWindowFrameTest, OpeningOnAnotherTabBuildsTheFirstPanelTooAndKeepsBoth) {
    window = &OpenDebugWindow(DebugWindow::Tab_Account);
    EXPECT_EQ(Current(), "账号信息");
    // The window opens on its first tab before the refresh moves it to the requested one, so two
    // panels exist, of which only the second is shown.
    EXPECT_EQ(BuiltPanels(), (std::vector<std::string>{"大地图关卡", "账号信息"}));
    DebugTabItemUI& level = *Tabs().Items()[0];
    DebugTabItemUI& account = *Tabs().Items()[7];
    EXPECT_FALSE(level.TabPanel->InShow());
    EXPECT_TRUE(account.TabPanel->InShow());

    // Leaving the tab and returning must find the same object; a rebuilt panel would lose widgets
    // added to it and leave pointers to them dangling.
    DebugTabPanel* built = account.TabPanel;
    window->Refresh(DebugWindow::Tab_Level);
    window->Refresh(DebugWindow::Tab_Account);
    EXPECT_EQ(account.TabPanel, built) << "a panel is built once, on the first selection of its tab";
}

TEST_F(DebugWindowFrameTest, ATapOnARowSelectsIt) {
    window = &OpenDebugWindow();
    clock.Advance(300);
    input->Tap(RowCentre(2));
    RunFrames(1, kFrame);
    EXPECT_EQ(Current(), "局内关卡");
    EXPECT_FLOAT_EQ(Tabs().ContentY(), Tabs().index_to_y(2));
}

TEST_F(DebugWindowFrameTest, DragsStopAtTheEndsAndSnapToTheNearestRow) {
    window = &OpenDebugWindow();
    // Distances are given in row heights so that the expected rows do not depend on the layout's
    // size. Forty rows is well beyond the sixteen there are.
    const float h = Tabs().ItemHeight();
    // Upwards by far more than the list: the content stops at its top bound and snaps to the last row.
    DragPicker(h * 40.f);
    EXPECT_EQ(Current(), "资源热更");
    EXPECT_FLOAT_EQ(Tabs().ContentY(), Tabs().index_to_y(15));
    DragPicker(-h * 40.f);
    EXPECT_EQ(Current(), "大地图关卡");

    // Two and a bit rows (the drag moves the list 1.2 times as far): the third row is nearest.
    DragPicker(h * 2.1f / 1.2f);
    // The list moved 2.1 rows, so row 2 is 0.1 away and row 3 is 0.9 away; the snap takes off the
    // remaining 0.1.
    EXPECT_EQ(Current(), "局内关卡");
    EXPECT_FLOAT_EQ(Tabs().ContentY(), Tabs().index_to_y(2));
    EXPECT_EQ(Tabs().Items()[3]->ImageColor(), DebugTabItemUI::kUnselectedColor)
        << "the highlight of the next-nearest row is cleared by the snap";
}

TEST_F(DebugWindowFrameTest, ADragThatStartedOnARowDoesNotAlsoSelectThatRowByTap) {
    window = &OpenDebugWindow();
    // Starts at row 2 so that the two outcomes differ: the drag moves the content by -2 rows to
    // row 0, whereas a tap counted on release would select row 2 again.
    window->Refresh(DebugWindow::Tab_Game);
    // A drag from row 2 back down to row 0's offset: the row pressed is not selected on release.
    DragPicker(-Tabs().ItemHeight() * 2.f / 1.2f);
    EXPECT_EQ(Current(), "大地图关卡");
}

// A position between two rows is shared by closeness, with weights adding up to 1. At 3.25 rows,
// row 3 gets 0.75 and row 4 gets 0.25; at 3.75 the nearer row is 4 and the farther is 3.
TEST_F(DebugWindowFrameTest, TheNearestRowsOfAContentPositionCarryTheirWeights) {
    window = &OpenDebugWindow();
    const DebugTabUI& tabs = Tabs();
    const float h = tabs.ItemHeight();
    const DebugTabUI::NearRows low = tabs.y_to_near_index(tabs.index_to_y(3) + 0.25f * h);
    EXPECT_EQ(low.near_index, 3);
    EXPECT_FLOAT_EQ(low.near_weight, 0.75f);
    EXPECT_EQ(low.far_index, 4);
    EXPECT_FLOAT_EQ(low.far_weight, 0.25f);
    const DebugTabUI::NearRows high = tabs.y_to_near_index(tabs.index_to_y(3) + 0.75f * h);
    EXPECT_EQ(high.near_index, 4);
    EXPECT_FLOAT_EQ(high.near_weight, 0.75f);
    EXPECT_EQ(high.far_index, 3);
    // A quarter row before the first, the farther neighbour is -1, so an index from here has to be
    // checked against the rows before it is used.
    const DebugTabUI::NearRows before = tabs.y_to_near_index(tabs.index_to_y(0) - 0.25f * h);
    EXPECT_EQ(before.near_index, 0);
    EXPECT_EQ(before.far_index, -1) << "indexes may lie outside the rows";
}

TEST_F(DebugWindowFrameTest, OnlyTheSelectedTabsWidgetsTick) {
    window = &OpenDebugWindow();
    int level_ticks = 0;
    int game_ticks = 0;
    // Available right after opening because the first tab is already selected; the other panel
    // exists only after the refresh below.
    DebugTabPanel* level = Tabs().Items()[0]->TabPanel;
    level->AddDebugText("level")->OnTick = [&](float) { ++level_ticks; };
    window->Refresh(DebugWindow::Tab_Game);
    Tabs().Items()[2]->TabPanel->AddDebugText("game")->OnTick = [&](float) { ++game_ticks; };
    RunFrames(30, kFrame);
    // The counter must stay at zero although this panel is built and has a tick callback: being
    // hidden is enough to stop it. The other count is only required to be positive, so the tick
    // rate is not pinned down.
    EXPECT_EQ(level_ticks, 0);
    EXPECT_GT(game_ticks, 0);
}

// The pair holds the screen width and the expected content scale; the height stays at 1920.
class DebugWindowScreenTest : public DebugWindowFrameTest,
                              public ::testing::WithParamInterface<std::pair<int, float>> {};

TEST_P(DebugWindowScreenTest, TheContentShowsAtNineTenthsOnScreensOfAtMostSixteenByTen) {
    // The size is set before the window opens, so the window already meets it when it is first
    // shown. The limit is inclusive: 1200 / 1920 = 0.625 is exactly 10 / 16 and already shrinks
    // the content.
    engine.GetScreen().width = GetParam().first;
    engine.GetScreen().height = 1920;
    window = &OpenDebugWindow();
    EXPECT_FLOAT_EQ(window->GetObject().Find("Content")->GetTransform().LocalScale().x, GetParam().second);
}

// 1080 wide is 16:9; 1200 is exactly 16:10; 1440 is 4:3.
INSTANTIATE_TEST_SUITE_P(Screens, DebugWindowScreenTest,
                         ::testing::Values(std::pair{1080, 1.f}, std::pair{1200, 0.9f},
                                           std::pair{1440, 0.9f}));

TEST_F(DebugWindowFrameTest, TheCloseButtonAndATapOutsideTheContentCloseTheWindow) {
    window = &OpenDebugWindow();
    TapAt(*window, "Content/CloseButton");
    // Closing may take several frames, so the test waits for it, up to 120 frames, instead of
    // looking right after the tap.
    EXPECT_TRUE(RunUntil([&] { return !IsOpen<DebugWindow>(); }, 120, kFrame));

    // Opened anew for the second way of closing, and the pointer is replaced since the first
    // window has been closed.
    window = &OpenDebugWindow();
    clock.Advance(300);
    // A point close to the screen's corner, which the content does not cover.
    input->Tap({2.f, 2.f});
    RunFrames(1, kFrame);
    EXPECT_TRUE(RunUntil([&] { return !IsOpen<DebugWindow>(); }, 120, kFrame));
}

}  // namespace
}  // namespace game
